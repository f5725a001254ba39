// The single-line edit: key scripts against text, caret and selection; clipboard, undo, limits,
// read-only, Cyrillic; the edit messages; EN_CHANGE to the parent; mouse selection.
#include "EditFixture.h"
#include "platform/forms/MaskEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"

using namespace edittest;

namespace {

class EditTest : public FormsTest {
 protected:
  TEdit* MakeEdit() {
    form = NewForm();
    auto* e = new TEdit(form);
    e->SetParent(form);
    e->SetBounds(10, 10, 200, 21);
    form->Show();
    e->SetFocus();
    Pump();
    return e;
  }
  TForm* form = nullptr;
};

struct KeyCase {
  const char* start;
  int selStart, selLength;
  const char* script;
  const char* text;
  int wantStart, wantLength;
};

TEST_F(EditTest, KeyScriptsGiveTextCaretAndSelection) {
  const KeyCase cases[] = {
      {"", 0, 0, "hello", "hello", 5, 0},
      {"hello", 5, 0, "{Left}{Left}X", "helXlo", 4, 0},
      {"hello", 0, 0, "{End}!", "hello!", 6, 0},
      {"hello", 5, 0, "{Home}>", ">hello", 1, 0},
      {"hello", 5, 0, "{S+Left}{S+Left}", "hello", 3, 2},
      {"hello", 5, 0, "{S+Home}", "hello", 0, 5},
      {"hello", 5, 0, "{S+Home}x", "x", 1, 0},
      {"hello", 2, 0, "{Del}", "helo", 2, 0},
      {"hello", 2, 0, "{Back}", "hllo", 1, 0},
      {"hello", 0, 0, "{Back}", "hello", 0, 0},
      {"hello", 5, 0, "{Del}", "hello", 5, 0},
      {"one two three", 13, 0, "{C+Left}", "one two three", 8, 0},
      {"one two three", 13, 0, "{C+Left}{C+Left}", "one two three", 4, 0},
      {"one two three", 0, 0, "{C+Right}", "one two three", 4, 0},
      {"one two three", 0, 0, "{C+S+Right}{C+S+Right}", "one two three", 0, 8},
      {"hello", 1, 3, "{Left}", "hello", 1, 0},   // a selection collapses to its start
      {"hello", 1, 3, "{Right}", "hello", 4, 0},  // ... or its end
      {"hello", 0, 5, "{Del}", "", 0, 0},
      {"hello", 0, 0, "{C+a}", "hello", 0, 5},
      {"ab", 2, 0, "{Enter}", "ab", 2, 0},  // a single line takes no line break
  };
  TEdit* e = MakeEdit();
  for (const KeyCase& c : cases) {
    e->SetText(c.start);
    e->SetSelStart(c.selStart);
    e->SetSelLength(c.selLength);
    Play(c.script);
    EXPECT_EQ(e->GetText(), c.text) << c.start << " + " << c.script;
    EXPECT_EQ(e->GetSelStart(), c.wantStart) << c.start << " + " << c.script;
    EXPECT_EQ(e->GetSelLength(), c.wantLength) << c.start << " + " << c.script;
  }
}

TEST_F(EditTest, ClipboardRoundTripUndoAndForeignText) {
  TEdit* e = MakeEdit();
  Play("alpha beta");
  Play("{C+S+Left}{C+c}");  // copies "beta"
  Play("{End} {C+v}");
  EXPECT_EQ(e->GetText(), "alpha beta beta");
  Play("{C+S+Left}{C+x}");
  EXPECT_EQ(e->GetText(), "alpha beta ");
  Play("{Home}{S+Ins}");  // Shift+Ins pastes
  EXPECT_EQ(e->GetText(), "betaalpha beta ");
  Play("{C+z}");  // one level: the paste goes
  EXPECT_EQ(e->GetText(), "alpha beta ");
  Play("{C+z}");  // undo of the undo brings it back
  EXPECT_EQ(e->GetText(), "betaalpha beta ");
  e->SelectAll();
  Play("{S+Del}");  // Shift+Del cuts
  EXPECT_EQ(e->GetText(), "");
  Play("{C+Ins}");  // nothing selected: the clipboard keeps the cut text
  Play("{C+v}");
  EXPECT_EQ(e->GetText(), "betaalpha beta ");

  // Another program's UTF-8 text arrives in the code page; ours leaves as UTF-8; line breaks end
  // a paste into one line.
  winsys::Headless()->SetForeignClipboard("Привет\nмир");
  e->Clear();
  Play("{C+v}");
  EXPECT_EQ(e->GetText(), "Привет"_a);
  e->SelectAll();
  Play("{C+c}");
  EXPECT_EQ(winsys::Headless()->GetClipboardText().value_or(""), "Привет");
}

// Every clipboard key goes through WM_COPY, WM_CUT or WM_PASTE, so a control that refuses the
// message refuses the key as well; plain and masked edits alike.
TEST_F(EditTest, ClipboardKeysGoThroughTheClipboardMessages) {
  struct Case {
    const char* keys;
    UINT message;
  } cases[] = {{"{C+v}", WM_PASTE}, {"{S+Ins}", WM_PASTE}, {"{C+x}", WM_CUT},
               {"{S+Del}", WM_CUT},  {"{C+c}", WM_COPY},   {"{C+Ins}", WM_COPY}};
  TEdit* plain = MakeEdit();
  auto* masked = new TMaskEdit(form);
  masked->SetParent(form);
  masked->SetBounds(10, 40, 200, 21);
  masked->SetEditMask("000;1;_");
  for (TCustomEdit* e : {static_cast<TCustomEdit*>(plain), static_cast<TCustomEdit*>(masked)}) {
    std::vector<UINT> seen;
    TWndMethod previous = e->WindowProc;
    e->WindowProc = [&](TMessage& m) {
      if (m.Msg == WM_PASTE || m.Msg == WM_CUT || m.Msg == WM_COPY) {
        seen.push_back(m.Msg);  // refused
        return;
      }
      previous(m);
    };
    e->SetText("123");
    e->SetFocus();
    Pump();
    SetClipboardText("9");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.keys);
      seen.clear();
      e->SelectAll();
      Play(c.keys);
      EXPECT_EQ(seen, std::vector<UINT>{c.message});
      EXPECT_EQ(e->GetText(), "123");
      EXPECT_EQ(ClipboardText(), "9");
    }
    e->WindowProc = previous;
  }
}

TEST_F(EditTest, TypingUndoesAsOneStepAndUndoAfterDeleteRestores) {
  TEdit* e = MakeEdit();
  Play("abc def");
  EXPECT_TRUE(e->CanUndo());
  Play("{C+z}");
  EXPECT_EQ(e->GetText(), "");
  e->SetText("keep this");
  EXPECT_FALSE(e->CanUndo());  // a new text starts a new history
  e->SetSelStart(4);
  Play("{S+End}{Del}");
  EXPECT_EQ(e->GetText(), "keep");
  e->Perform(WM_UNDO);
  EXPECT_EQ(e->GetText(), "keep this");
  EXPECT_EQ(e->GetSelStart(), 4);
  EXPECT_EQ(e->GetSelLength(), 5);
}

// A run of deletions is one undo step, as a run of typing is; a caret move or a change of
// direction starts a new one.
TEST_F(EditTest, RunsOfDeletionsUndoAsOneStep) {
  struct Case {
    const char* start;
    int caret;
    const char* script;
    const char* edited;
    const char* undone;
  } cases[] = {
      {"abcdef", 6, "{Back}{Back}{Back}", "abc", "abcdef"},
      {"abcdef", 0, "{Del}{Del}{Del}", "def", "abcdef"},
      {"abcdef", 3, "{Back}{Back}{Del}", "aef", "adef"},         // Delete after Backspace: its own step
      {"abcdef", 6, "{Back}{Left}{Back}", "abce", "abcde"},      // a caret move ends the run
      {"abcdef", 6, "{Back}{Back}xy{Back}", "abcdx", "abcdxy"},  // typing between: three steps
      {"abcdef", 6, "xy{Back}{Back}{Back}", "abcde", "abcdefxy"},
  };
  TEdit* e = MakeEdit();
  for (const Case& c : cases) {
    e->SetText(c.start);
    e->SetSelStart(c.caret);
    Play(c.script);
    EXPECT_EQ(e->GetText(), c.edited) << c.start << " + " << c.script;
    Play("{C+z}");
    EXPECT_EQ(e->GetText(), c.undone) << c.start << " + " << c.script;
  }
  // Undone Backspaces come back selected, and a second Ctrl+Z deletes them again.
  e->SetText("abcdef");
  e->SetSelStart(6);
  Play("{Back}{Back}{Back}{C+z}");
  EXPECT_EQ(e->GetSelStart(), 3);
  EXPECT_EQ(e->GetSelLength(), 3);
  Play("{C+z}");
  EXPECT_EQ(e->GetText(), "abc");
}

// A masked edit takes Esc to put back the user's change (its exit check says so) and only with
// nothing to take back lets the form's Cancel button have it; a plain edit leaves Esc to the form,
// so a dialog closes at once.
TEST_F(EditTest, EscRestoresAChangedMaskedEditBeforeTheCancelButton) {
  TForm* f = NewForm();
  auto* plain = new TEdit(f);
  plain->SetParent(f);
  plain->SetBounds(10, 10, 150, 21);
  auto* masked = new TMaskEdit(f);
  masked->SetParent(f);
  masked->SetBounds(10, 40, 150, 21);
  masked->SetEditMask("00:00;1;_");
  auto* cancel = new TButton(f);
  cancel->SetParent(f);
  cancel->SetBounds(10, 80, 75, 25);
  cancel->SetCancel(true);
  int pressed = 0;
  cancel->OnClick = [&](TObject*) { ++pressed; };
  plain->SetText("first");
  masked->SetText("10:30");
  f->Show();

  masked->SetFocus();
  Pump();
  Play("{Esc}");  // unchanged: the form has it
  EXPECT_EQ(pressed, 1);
  Play("{Home}0945");
  Play("{Esc}");
  EXPECT_EQ(masked->GetText(), "10:30");
  EXPECT_EQ(masked->GetSelLength(), masked->GetTextLen());
  EXPECT_EQ(pressed, 1) << "the first Esc after a change stays in the edit";
  Play("{Esc}");
  EXPECT_EQ(pressed, 2);
  Play("{C+z}");  // the restore itself can be undone
  EXPECT_EQ(masked->GetText(), "09:45");

  plain->SetFocus();
  Pump();
  Play("{End}xy{Esc}");
  EXPECT_EQ(pressed, 3);
  EXPECT_EQ(plain->GetText(), "firstxy");
}

TEST_F(EditTest, MaxLengthReadOnlyPasswordAndCharCase) {
  TEdit* e = MakeEdit();
  e->SetMaxLength(5);
  Play("1234567");
  EXPECT_EQ(e->GetText(), "12345");
  winsys::Headless()->SetForeignClipboard("abcdef");
  Play("{Home}{S+Right}{S+Right}{C+v}");  // two selected: two pasted characters fit
  EXPECT_EQ(e->GetText(), "ab345");
  e->SetMaxLength(0);

  e->SetReadOnly(true);
  Play("{End}zz{Back}{C+x}{C+v}");
  EXPECT_EQ(e->GetText(), "ab345");
  Play("{S+Home}{C+c}");  // read-only still copies
  EXPECT_EQ(winsys::Headless()->GetClipboardText().value_or(""), "ab345");
  e->SetReadOnly(false);

  e->SetPasswordChar('*');
  e->SelectAll();
  winsys::Headless()->SetForeignClipboard("unchanged");
  Play("{C+c}{C+x}");  // a password never reaches the clipboard
  EXPECT_EQ(winsys::Headless()->GetClipboardText().value_or(""), "unchanged");
  EXPECT_EQ(e->GetText(), "ab345");
  EXPECT_EQ(e->Perform(EM_GETPASSWORDCHAR), '*');
  e->Perform(EM_SETPASSWORDCHAR, 0);
  EXPECT_EQ(e->GetPasswordChar(), 0);

  e->SetText("");
  e->SetCharCase(ecUpperCase);
  Play("abc");
  winsys::TextEvent("жёлтый");
  Pump();
  EXPECT_EQ(e->GetText(), "ABCЖЁЛТЫЙ"_a);
  e->SetCharCase(ecLowerCase);
  EXPECT_EQ(e->GetText(), "abcжёлтый"_a);
}

TEST_F(EditTest, CyrillicTypedFromTextEventsIsOneByteACharacter) {
  TEdit* e = MakeEdit();
  winsys::TextEvent("Порт");
  Pump();
  Play("{Left}{Back}");
  EXPECT_EQ(e->GetText(), "Пот"_a);
  EXPECT_EQ(e->GetTextLen(), 3);
  EXPECT_EQ(e->GetSelStart(), 2);
}

// A letter the code page lacks, held in the 8-bit text: measured and drawn as the letter, copied to
// other programs as itself, never split by a limit, a case change, a password or a mask.
TEST_F(EditTest, AHeldLetterIsOneCharacterOfItsOwnWidth) {
  TEdit* e = MakeEdit();
  const AnsiString name = *OsNameToAnsi("M\xC3\xBCller");  // "Müller": "ü" in bytes 1 to 3
  e->SetText(name);
  Pump();
  // The caret's places around the letter are as far apart as the letter is wide when drawn.
  SIZE drawn{};
  HDC dc = GetDC(e->Handle());
  SelectObject(dc, e->GetFont()->Handle());
  GetTextExtentPoint32A(dc, name.data() + 1, 3, &drawn);
  ReleaseDC(e->Handle(), dc);
  EXPECT_GT(drawn.cx, 0);
  EXPECT_EQ(e->PosFromChar(4).x - e->PosFromChar(1).x, drawn.cx);
  // A position inside it is its start.
  SendMessage(e->Handle(), EM_SETSEL, 2, 3);
  EXPECT_EQ(e->GetSelStart(), 1);
  EXPECT_EQ(e->GetSelLength(), 0);

  // Copied: other programs get the letter.
  SendMessage(e->Handle(), EM_SETSEL, 0, 4);
  Play("{C+c}");
  EXPECT_EQ(winsys::Headless()->GetClipboardText().value_or(""), "M\xC3\xBC");
  // Pasted back, it is the same bytes.
  Play("{End}{C+v}");
  EXPECT_EQ(e->GetText(), name + name.substr(0, 4));

  // A limit that leaves room for part of it takes none of it.
  e->SetText("ab");
  e->SetMaxLength(4);
  Play("{End}");
  winsys::TextEvent("\xC3\xBC");
  Pump();
  EXPECT_EQ(e->GetText(), "ab");
  e->SetMaxLength(5);
  winsys::TextEvent("\xC3\xBC");
  Pump();
  EXPECT_EQ(AnsiToOsName(e->GetText()), "ab\xC3\xBC");
  e->SetMaxLength(0);

  // Upper case: "ü" becomes "Ü", held; the bytes that hold it stay as they were.
  e->SetText(name);
  e->SetCharCase(ecUpperCase);
  EXPECT_EQ(AnsiToOsName(e->GetText()), "M\xC3\x9CLLER");
  e->SetCharCase(ecNormal);

  // A password shows one character for it.
  e->SetText(name);
  e->SetPasswordChar('*');
  EXPECT_EQ(e->PosFromChar(4).x - e->PosFromChar(1).x, e->PosFromChar(1).x - e->PosFromChar(0).x);
  e->SetPasswordChar(0);

  // A masked edit's position holds one byte: the letter typed beeps, pasted is left out.
  auto* m = new TMaskEdit(form);
  m->SetParent(form);
  m->SetBounds(10, 40, 200, 21);
  m->SetEditMask("cccc;1;_");
  m->SetFocus();
  Pump();
  const int beeps = winsys::Headless()->Beeps();
  Play("{Home}a");
  winsys::TextEvent("\xC3\xBC");
  Pump();
  EXPECT_EQ(winsys::Headless()->Beeps(), beeps + 1);
  winsys::Headless()->SetForeignClipboard("\xC3\xBC" "b");
  Play("{C+v}");
  EXPECT_EQ(m->GetEditText(), "ab__");
  EXPECT_TRUE(HeldCharsWhole(m->GetEditText()));
}

TEST_F(EditTest, EditMessagesAnswerAsTheWidgetsExpect) {
  TEdit* e = MakeEdit();
  HWND h = e->Handle();
  SetWindowText(h, "0123456789");
  EXPECT_EQ(e->GetText(), "0123456789");
  EXPECT_EQ(GetWindowTextLength(h), 10);
  char buf[5];
  EXPECT_EQ(GetWindowText(h, buf, 5), 4);
  EXPECT_STREQ(buf, "0123");

  SendMessage(h, EM_SETSEL, 2, 5);
  DWORD s = 0, en = 0;
  LRESULT r = SendMessage(h, EM_GETSEL, WPARAM(&s), LPARAM(&en));
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(en, 5u);
  EXPECT_EQ(LOWORD(r), 2);
  EXPECT_EQ(HIWORD(r), 5);
  SendMessage(h, EM_SETSEL, 0, -1);
  EXPECT_EQ(e->GetSelLength(), 10);
  SendMessage(h, EM_SETSEL, 3, 3);
  SendMessage(h, EM_REPLACESEL, 1, LPARAM("abc"));
  EXPECT_EQ(e->GetText(), "012abc3456789");
  EXPECT_EQ(SendMessage(h, EM_CANUNDO, 0, 0), 1);
  EXPECT_EQ(SendMessage(h, EM_GETMODIFY, 0, 0), 1);
  SendMessage(h, EM_SETMODIFY, 0, 0);
  EXPECT_FALSE(e->GetModified());
  SendMessage(h, EM_UNDO, 0, 0);
  EXPECT_EQ(e->GetText(), "0123456789");

  // Positions: x grows with the index, the line is 0, the text's end has no position.
  LRESULT p0 = SendMessage(h, EM_POSFROMCHAR, 0, 0);
  LRESULT p5 = SendMessage(h, EM_POSFROMCHAR, 5, 0);
  EXPECT_LT(short(LOWORD(p0)), short(LOWORD(p5)));
  EXPECT_EQ(HIWORD(p0), HIWORD(p5));
  EXPECT_EQ(SendMessage(h, EM_POSFROMCHAR, 10, 0), -1);
  EXPECT_EQ(SendMessage(h, EM_LINEFROMCHAR, 7, 0), 0);
  // Back from the position to the character.
  LRESULT c = SendMessage(h, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(p5) + 1, HIWORD(p5) + 2));
  EXPECT_EQ(LOWORD(c), 5);

  // The formatting rectangle moves the text.
  RECT rc{20, 2, 150, 17};
  SendMessage(h, EM_SETRECTNP, 0, LPARAM(&rc));
  RECT got{};
  SendMessage(h, EM_GETRECT, 0, LPARAM(&got));
  EXPECT_EQ(TRect(got), TRect(rc));
  EXPECT_EQ(short(LOWORD(SendMessage(h, EM_POSFROMCHAR, 0, 0))), 20);
  SendMessage(h, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(6, 0));  // margins replace the rectangle
  EXPECT_EQ(short(LOWORD(SendMessage(h, EM_POSFROMCHAR, 0, 0))), 6);

  SendMessage(h, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(e->GetMaxLength(), 3);
  SendMessage(h, EM_SETREADONLY, 1, 0);
  EXPECT_TRUE(e->GetReadOnly());
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY);

  // WM_CLEAR, WM_CUT, WM_COPY, WM_PASTE.
  SendMessage(h, EM_SETREADONLY, 0, 0);
  SendMessage(h, EM_LIMITTEXT, 0, 0);
  SendMessage(h, EM_SETSEL, 0, 2);
  SendMessage(h, WM_CUT, 0, 0);
  EXPECT_EQ(e->GetText(), "23456789");
  SendMessage(h, EM_SETSEL, 8, 8);
  SendMessage(h, WM_PASTE, 0, 0);
  EXPECT_EQ(e->GetText(), "2345678901");
  SendMessage(h, EM_SETSEL, 0, 1);
  SendMessage(h, WM_CLEAR, 0, 0);
  EXPECT_EQ(e->GetText(), "345678901");
}

class ChangeLog : public TForm {
  RK4T_CLASS(ChangeLog, TForm)
 public:
  using TForm::TForm;
  std::vector<std::pair<HWND, int>> commands;

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_COMMAND) commands.emplace_back(reinterpret_cast<HWND>(M.LParam), HIWORD(M.WParam));
    TForm::Dispatch(M);
  }
};
RK4T_PUBLISHED(ChangeLog)

TEST_F(EditTest, EveryChangeNotifiesTheParentAndFiresOnChangeOnce) {
  auto* f = NewForm<ChangeLog>();
  auto* e = new TEdit(f);
  e->SetParent(f);
  f->Show();
  e->SetFocus();
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  Play("ab{Back}");
  e->SetText("new");
  e->SetText("new");  // no change, no notification
  EXPECT_EQ(changes, 4);
  int en = 0;
  for (auto& [h, code] : f->commands)
    if (h == e->Handle() && code == int(EN_CHANGE)) ++en;
  EXPECT_EQ(en, 4);
  Play("{Left}{S+Home}");  // moving the caret changes nothing
  EXPECT_EQ(changes, 4);
}

TEST_F(EditTest, MouseClickDragAndDoubleClickSelect) {
  TEdit* e = MakeEdit();
  e->SetText("first second third");
  HWND h = e->Handle();
  auto xOf = [&](int i) { return int(short(LOWORD(SendMessage(h, EM_POSFROMCHAR, i, 0)))); };
  int y = 8;
  winsys::headless::Click(h, POINT{xOf(6) + 1, y});
  EXPECT_EQ(e->GetSelStart(), 6);
  EXPECT_EQ(e->GetSelLength(), 0);
  winsys::headless::MouseDown(h, POINT{xOf(2) + 1, y});
  winsys::headless::MouseMove(h, POINT{xOf(9) + 1, y});
  winsys::headless::MouseUp(h, POINT{xOf(9) + 1, y});
  EXPECT_EQ(e->GetSelStart(), 2);
  EXPECT_EQ(e->GetSelLength(), 7);
  winsys::headless::DoubleClick(h, POINT{xOf(8) + 1, y});
  EXPECT_EQ(e->GetSelText(), "second ");
  Play("{S+Right}");  // Shift+Right extends from the anchor
  EXPECT_EQ(e->GetSelText(), "second t");
}

TEST_F(EditTest, TabbingInSelectsAllAndHorizontalScrollFollowsTheCaret) {
  TEdit* e = MakeEdit();
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetTop(40);
  e->SetText("short");
  other->SetFocus();
  Play("{S+Tab}");
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->GetSelLength(), 5);

  // A long text: the end of it stays visible as the caret reaches it.
  e->SetText(std::string(200, 'w'));
  Play("{End}");
  HWND h = e->Handle();
  RECT rc{};
  GetClientRect(h, &rc);
  LRESULT p = SendMessage(h, EM_POSFROMCHAR, 199, 0);
  EXPECT_GT(short(LOWORD(p)), 0);
  EXPECT_LT(short(LOWORD(p)), rc.right);
  Play("{Home}");
  EXPECT_EQ(short(LOWORD(SendMessage(h, EM_POSFROMCHAR, 0, 0))), 1);
}

TEST_F(EditTest, PaintsTextSelectionAndBorder) {
  TEdit* e = MakeEdit();
  e->SetText("MMMM");
  e->SelectAll();
  Pump();
  cairo_surface_t* s = winsys::WindowSurface(form->Handle());
  ASSERT_NE(s, nullptr);
  cairo_surface_flush(s);
  TPoint o = e->ClientToScreen(TPoint(0, 0));
  RECT wr{};
  GetWindowRect(form->Handle(), &wr);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  auto at = [&](int x, int y) {
    uint32_t v = *reinterpret_cast<uint32_t*>(px + (y - wr.top) * stride + (x - wr.left) * 4);
    return COLORREF(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  };
  // Inside the selection the highlight colour shows; behind the text the window colour.
  int hl = 0;
  for (int x = o.x + 2; x < o.x + 20; ++x)
    if (at(x, o.y + 2) == ColorToRGB(clHighlight)) ++hl;
  EXPECT_GT(hl, 5);
  EXPECT_EQ(at(o.x + 150, o.y + 8), ColorToRGB(clWindow));
}

// An edit that answers the colour message with a transparent background: its own erase paints the
// background (here a yellow fill), not its Color; the others keep Color.
class SeeThroughEdit : public TEdit {
 public:
  using TEdit::TEdit;
  bool seeThrough = true;
  int colorMessages = 0;

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CN_CTLCOLOREDIT || Message.Msg == CN_CTLCOLORSTATIC) {
      ++colorMessages;
      TEdit::Dispatch(Message);
      if (seeThrough) SetBkMode(reinterpret_cast<HDC>(Message.WParam), TRANSPARENT);
      return;
    }
    if (Message.Msg == WM_ERASEBKGND) {
      RECT r = GetClientRect();
      HBRUSH b = CreateSolidBrush(RGB(255, 255, 0));
      FillRect(reinterpret_cast<HDC>(Message.WParam), &r, b);
      DeleteObject(b);
      Message.Result = 1;
      return;
    }
    TEdit::Dispatch(Message);
  }
};

TEST_F(EditTest, AColourMessageLeftTransparentHasTheEraseDrawTheBackground) {
  form = NewForm();
  for (bool readOnly : {false, true}) {
    for (bool seeThrough : {true, false}) {
      SCOPED_TRACE(std::string(readOnly ? "read-only" : "editable") + (seeThrough ? ", transparent" : ", opaque"));
      auto* e = new SeeThroughEdit(form);
      e->seeThrough = seeThrough;
      e->SetParent(form);
      e->SetBounds(10, 10, 200, 21);
      e->SetReadOnly(readOnly);
      e->SetText("MMMM");
      form->Show();
      Pump();
      e->Invalidate();
      Pump();
      winsys::Flush();
      HDC dc = GetDC(e->Handle());
      const COLORREF behind = GetPixel(dc, 150, 8);
      ReleaseDC(e->Handle(), dc);
      EXPECT_GT(e->colorMessages, 0);
      EXPECT_EQ(behind, seeThrough ? RGB(255, 255, 0) : ColorToRGB(e->GetColor()));
      delete e;
    }
  }
}

}  // namespace
