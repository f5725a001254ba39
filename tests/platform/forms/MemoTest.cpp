// The memo: Lines as a view of the text, typing across lines, caret movement, WantReturns and
// WantTabs, scrolling to appended lines, painting only what shows.
#include <cstdint>
#include <functional>
#include <vector>

#include "EditFixture.h"
#include "platform/forms/Memo.h"

using namespace edittest;

namespace {

class MemoTest : public FormsTest {
 protected:
  TMemo* Make() {
    form = NewForm();
    auto* m = new TMemo(form);
    m->SetParent(form);
    m->SetBounds(10, 10, 200, 100);
    form->Show();
    m->SetFocus();
    Pump();
    return m;
  }
  TForm* form = nullptr;
};

TEST_F(MemoTest, LinesAndTextAgree) {
  TMemo* m = Make();
  TStrings* l = m->Lines();
  EXPECT_EQ(l->Count(), 0);
  l->Add("one");
  l->Add("two");
  EXPECT_EQ(m->GetText(), "one\r\ntwo\r\n");
  EXPECT_EQ(l->Count(), 2);
  l->Insert(1, "one and a half");
  l->Put(0, "zero");
  EXPECT_EQ(l->Text(), "zero\r\none and a half\r\ntwo\r\n");
  l->Delete(1);
  EXPECT_EQ(l->Count(), 2);
  m->SetText("a\r\nb");  // no final break: the last line still counts
  EXPECT_EQ(l->Count(), 2);
  l->Add("c");
  EXPECT_EQ(m->GetText(), "a\r\nb\r\nc");
  l->Add("multi\r\nline");
  EXPECT_EQ(l->Count(), 5);
  EXPECT_THROW(l->Get(5), EStringListError);
  EXPECT_THROW(l->Delete(-1), EStringListError);
  l->Clear();
  EXPECT_EQ(m->GetText(), "");
}

TEST_F(MemoTest, KeyScriptsAcrossLines) {
  TMemo* m = Make();
  struct Case {
    const char* start;
    int caret;
    const char* script;
    const char* text;
    int selStart, selLength;
  } cases[] = {
      {"", 0, "ab{Enter}cd", "ab\r\ncd", 6, 0},
      {"ab\r\ncd", 6, "{Up}", "ab\r\ncd", 2, 0},
      {"ab\r\ncd", 4, "{Back}", "abcd", 2, 0},        // Backspace joins lines
      {"ab\r\ncd", 2, "{Del}", "abcd", 2, 0},
      {"ab\r\ncd", 2, "{Right}", "ab\r\ncd", 4, 0},   // the break is one step
      {"ab\r\ncd", 4, "{Left}", "ab\r\ncd", 2, 0},
      {"ab\r\ncd", 0, "{S+Down}", "ab\r\ncd", 0, 4},
      {"ab\r\ncd", 0, "{C+End}", "ab\r\ncd", 6, 0},
      {"long line\r\nx", 9, "{Down}", "long line\r\nx", 12, 0},  // to the end of a shorter line
      {"a", 1, "\t", "a", 1, 0},                      // WantTabs off: Tab is no character
  };
  for (const Case& c : cases) {
    m->SetText(c.start);
    m->SetSelStart(c.caret);
    m->SetFocus();
    Play(c.script);
    EXPECT_EQ(m->GetText(), c.text) << c.start << " + " << c.script;
    EXPECT_EQ(m->GetSelStart(), c.selStart) << c.start << " + " << c.script;
    EXPECT_EQ(m->GetSelLength(), c.selLength) << c.start << " + " << c.script;
  }
  m->SetWantTabs(true);
  m->SetText("");
  Play("a{Tab}b");
  EXPECT_EQ(m->GetText(), "a\tb");
  m->SetWantReturns(false);
  Play("{Enter}");
  EXPECT_EQ(m->GetText(), "a\tb");  // Enter goes to the form
  Play("{C+Enter}");
  EXPECT_EQ(m->GetText(), "a\tb\r\n");  // Ctrl+Enter still breaks
}

TEST_F(MemoTest, AppendingScrollsToTheNewLineAndPaintsOnlyWhatShows) {
  TMemo* m = Make();
  m->SetScrollBars(ssVertical);
  Pump();
  for (int i = 0; i < 1000; ++i) m->Lines()->Add("line " + std::to_string(i));
  int vis = m->ClientHeight() / m->LineHeight();
  EXPECT_GE(m->FirstVisibleLine(), 1000 - vis);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(m->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nMax, 1000);  // 1000 lines and the empty one after the last break
  EXPECT_EQ(si.nPos, m->FirstVisibleLine());
  // The caret line's position lies inside the window.
  LRESULT p = SendMessage(m->Handle(), EM_POSFROMCHAR, m->Lines()->Text().size() - 10, 0);
  EXPECT_GE(short(HIWORD(p)), 0);
  EXPECT_LT(short(HIWORD(p)), m->ClientHeight());
  SendMessage(m->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(m->FirstVisibleLine(), 0);
  EXPECT_EQ(SendMessage(m->Handle(), EM_GETLINECOUNT, 0, 0), 1001);
  EXPECT_EQ(SendMessage(m->Handle(), EM_LINEINDEX, 2, 0), 16);
}

// A memo that counts its paints.
class CountingMemo : public TMemo {
 public:
  using TMemo::TMemo;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    TMemo::Paint();
  }
};

// Each line added at the bottom notifies its change once (EN_CHANGE to the parent, reflected back)
// and is painted by one paint, however many lines came before: the window system and the controls
// keep the windows and controls they looked up last, and must not lose a window due again.
TEST_F(MemoTest, EachAddedLineNotifiesOnceAndIsPaintedOnce) {
  form = NewForm();
  auto* m = new CountingMemo(form);
  m->SetParent(form);
  m->SetBounds(10, 10, 200, 100);
  m->SetScrollBars(ssVertical);
  form->Show();
  m->SetFocus();
  Pump();
  int changes = 0;
  m->OnChange = [&](TObject*) { ++changes; };
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    m->paints = 0;
    m->Lines()->Add("line " + std::to_string(i));
    EXPECT_EQ(changes, i + 1);
    Pump();
    EXPECT_EQ(m->paints, 1);
  }
  // Lines added between paints: one paint for all of them.
  m->paints = 0;
  for (int i = 0; i < 5; ++i) m->Lines()->Add("more");
  EXPECT_EQ(changes, 35);
  Pump();
  EXPECT_EQ(m->paints, 1);
}

// A line added at the bottom moves the lines that show and paints only itself, as a line monitor
// adds them; whatever changed, the memo then looks as a paint of the whole memo draws it.
TEST_F(MemoTest, ChangedLinesLookAsAWholePaintDrawsThemAndAnAddedLinePaintsAlone) {
  TMemo* m = Make();
  m->SetScrollBars(ssVertical);
  Pump();
  for (int i = 0; i < 40; ++i) m->Lines()->Add("line " + std::to_string(i));
  Pump();
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool oneLine;  // paints the added line alone
  };
  const Change changes[] = {
      {"a line added", [&] { m->Lines()->Add("added"); }, true},
      {"a long line added", [&] { m->Lines()->Add(std::string(80, 'w') + " wrapped"); }, false},
      {"a line inserted above", [&] { m->Lines()->Insert(35, "inserted"); }, false},
      {"a line deleted", [&] { m->Lines()->Delete(30); }, false},
      {"a line added while text is selected", [&] {
         m->SetSelStart(int(m->Perform(EM_LINEINDEX, 38, 0)));
         m->SetSelLength(4);
         Pump();
         m->Lines()->Add("after a selection");
       }, false},
      {"a line added at the top of the text", [&] {
         SendMessage(m->Handle(), WM_VSCROLL, SB_TOP, 0);
         Pump();
         m->Lines()->Add("scrolled back down");
       }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    if (c.oneLine) {
      RECT due;
      GetUpdateRect(m->Handle(), &due, FALSE);
      // Its row and the empty one after it, with what is left of the client below a whole row.
      EXPECT_LT(due.Height(), 3 * m->LineHeight());
      EXPECT_LT(3 * m->LineHeight(), m->ClientHeight());
    }
    Pump();
    const std::vector<std::uint32_t> shown = ClientPixels(m);
    m->Invalidate();
    Pump();
    EXPECT_TRUE(shown == ClientPixels(m));
  }
}

}  // namespace

namespace {

// Right-aligned and centred lines of a multi-line edit: each line for itself, and the caret and
// clicks agree with where the text is drawn.
TEST_F(MemoTest, RightAndCentredLinesAlignEachLine) {
  TMemo* m = Make();
  m->SetText("ab\r\nxxab");
  auto x = [&](int index) { return int(short(LOWORD(m->Perform(EM_POSFROMCHAR, WPARAM(index))))); };
  const int line1 = 4;  // "ab" CR LF
  int wide = x(line1 + 2) - x(line1);  // the width of "xx"
  ASSERT_GT(wide, 0);
  m->SetAlignment(taRightJustify);
  EXPECT_EQ(x(0), x(line1 + 2));  // both lines end in "ab" at the right edge
  EXPECT_GT(x(line1), m->GetEditRect().left + 100);
  EXPECT_EQ(m->CharFromPos(TPoint(x(line1 + 2) + 1, m->PosFromChar(line1).y + 2)), line1 + 2);
  m->SetAlignment(taCenter);
  EXPECT_NEAR(x(0) - x(line1), wide / 2, 1);
  m->SetAlignment(taLeftJustify);
  EXPECT_EQ(x(0), x(line1));
}

TEST_F(MemoTest, WordWrapBreaksLongLinesIntoRowsAtSpaces) {
  TMemo* m = Make();
  m->SetWidth(120);
  HWND h = m->Handle();
  m->SetText("alpha beta gamma delta epsilon zeta eta theta\r\nshort");
  auto yOf = [&](int i) { return int(short(HIWORD(SendMessage(h, EM_POSFROMCHAR, i, 0)))); };
  auto xOf = [&](int i) { return int(short(LOWORD(SendMessage(h, EM_POSFROMCHAR, i, 0)))); };
  int lh = m->LineHeight();
  EXPECT_EQ(m->Lines()->Count(), 2);  // rows are no lines
  int theta = 40;                      // "theta" starts at 40
  EXPECT_GT(yOf(theta), yOf(0));
  EXPECT_EQ(xOf(theta) < 60, true);    // a wrapped word starts near the left edge
  // Every row starts at a word: the character before a row's first one is a space.
  int rowsSeen = 0;
  for (int i = 1; i < 45; ++i)
    if (yOf(i) > yOf(i - 1)) {
      ++rowsSeen;
      EXPECT_EQ(m->Lines()->Get(0)[size_t(i - 1)], ' ') << i;
    }
  EXPECT_GE(rowsSeen, 2);
  int shortLine = int(SendMessage(h, EM_LINEINDEX, 1, 0));
  EXPECT_EQ(yOf(shortLine), yOf(theta) + lh);
  // Down goes a row at a time within the long line.
  m->SetSelStart(0);
  m->SetFocus();
  Play("{Down}");
  EXPECT_EQ(m->Perform(EM_LINEFROMCHAR, WPARAM(-1)), 0);
  EXPECT_EQ(yOf(m->GetSelStart()), yOf(0) + lh);
  // Typing at the start re-wraps; turning wrapping off puts the line back on one row.
  Play("XXXXXXXXXX ");
  EXPECT_GT(yOf(int(SendMessage(h, EM_LINEINDEX, 1, 0))), yOf(0) + lh * rowsSeen);
  m->SetWordWrap(false);
  Pump();
  h = m->Handle();
  EXPECT_EQ(yOf(50), yOf(0));
  EXPECT_EQ(yOf(int(SendMessage(m->Handle(), EM_LINEINDEX, 1, 0))), yOf(0) + lh);
}

// Wrapped rows are kept per line and only the lines an edit touched are measured again: after
// every kind of edit (lines added, removed, replaced, joined and split) each line starts on the
// row where a memo given the same text afresh starts it.
TEST_F(MemoTest, WrappedRowsFollowEveryEditAsAFreshMemoLaysThemOut) {
  TMemo* m = Make();
  m->SetWidth(120);
  auto* fresh = new TMemo(form);
  fresh->SetParent(form);
  fresh->SetBounds(10, 120, 120, 100);
  Pump();
  const std::string longLine = "alpha beta gamma delta epsilon zeta eta theta";
  m->SetText("one\r\n" + longLine + "\r\nthree");
  struct Edit {
    const char* what;
    std::function<void()> apply;
  };
  const Edit edits[] = {
      {"a long line added", [&] { m->Lines()->Add(longLine); }},
      {"a short line inserted first", [&] { m->Lines()->Insert(0, "zero"); }},
      {"a long line inserted in the middle", [&] { m->Lines()->Insert(2, longLine + " " + longLine); }},
      {"a line replaced by a short one", [&] { m->Lines()->Put(3, "short"); }},
      {"a line deleted", [&] { m->Lines()->Delete(1); }},
      {"two lines joined", [&] {
         const int end = int(m->Perform(EM_LINEINDEX, 0, 0)) + int(m->Lines()->Get(0).size());
         m->SetSelStart(end);
         m->SetSelLength(2);
         m->SetSelText("");
       }},
      {"a line split in two", [&] {
         m->SetSelStart(int(m->Perform(EM_LINEINDEX, 1, 0)) + 10);
         m->SetSelLength(0);
         m->SetSelText("\r\n");
       }},
      {"three lines typed over two", [&] {
         m->SetSelStart(int(m->Perform(EM_LINEINDEX, 0, 0)));
         m->SetSelLength(int(m->Perform(EM_LINEINDEX, 2, 0)));
         m->SetSelText(longLine + "\r\nx\r\n");
       }},
  };
  for (const Edit& e : edits) {
    e.apply();
    Pump();
    fresh->SetText(m->GetText());
    Pump();
    ASSERT_EQ(fresh->Lines()->Count(), m->Lines()->Count()) << e.what;
    for (int line = 0; line < m->Lines()->Count(); ++line) {
      // Below the first line's row: the two may be scrolled differently.
      auto rowOf = [line](TMemo* memo) {
        auto y = [memo](int l) {
          const LRESULT at = memo->Perform(EM_LINEINDEX, WPARAM(l), 0);
          return int(short(HIWORD(memo->Perform(EM_POSFROMCHAR, WPARAM(at), 0))));
        };
        return y(line) - y(0);
      };
      EXPECT_EQ(rowOf(m), rowOf(fresh)) << e.what << ", line " << line;
    }
  }
}

}  // namespace
