// The masked edit at the keyboard: typing into masks, literals, deleting, Esc, validation on exit,
// pasting, and the multi-line masked edit a grid hosts.
#include "EditFixture.h"
#include "platform/forms/MaskEdit.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"

using namespace edittest;

namespace {

class MaskEditTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    saved = FormatSettings;
    FormatSettings.DateSeparator = '.';
    FormatSettings.TimeSeparator = ':';
  }
  void TearDown() override {
    FormatSettings = saved;
    FormsTest::TearDown();
  }
  TMaskEdit* Make(const char* mask) {
    form = NewForm();
    auto* e = new TMaskEdit(form);
    e->SetParent(form);
    e->SetBounds(10, 10, 150, 21);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(50);
    e->SetEditMask(mask);
    form->Show();
    e->SetFocus();
    e->SetSelStart(0);
    Pump();
    return e;
  }
  TFormatSettings saved;
  TForm* form = nullptr;
  TEdit* other = nullptr;
};

TEST_F(MaskEditTest, TypingFillsTheMask) {
  struct Case {
    const char* mask;
    const char* script;
    const char* editText;
    const char* text;
    int caret;
  } cases[] = {
      {"00/00/0000;1;_", "12052024", "12.05.2024", "12.05.2024", 10},
      {"00/00/0000;1;_", "1x2", "12.__.____", "12.  .    ", 3},     // refused characters change nothing
      // The separator that ends a field closes it early: a number moves right with leading zeros.
      {"00/00/0000;1;_", "1.", "01.__.____", "01.  .    ", 3},
      {"00/00/0000;1;_", "1.5.2024", "01.05.2024", "01.05.2024", 10},
      {"00/00/0000;1;_", "12.5.", "12.05.____", "12.05.    ", 6},
      {"00:00;1;_", "9:5", "09:5_", "09:5 ", 4},
      {"00/00/0000;1;_", ".", "__.__.____", "  .  .    ", 0},     // an empty field refuses it
      {"00:00;1;_", "1.", "1_:__", "1 :  ", 1},                  // as does a separator of another field
      {"LLL-000;1;_", "ab-1", "ab_-1__", "ab -1  ", 5},           // text stays where it was typed
      {"00/00/0000;1;_", "12.05", "12.05.____", "12.05.    ", 6},    // the literal at the caret steps over it
      {"00:00;1;_", "1234{Back}{Back}", "12:__", "12:  ", 3},          // Backspace blanks and skips literals
      {"00:00;1;_", "1234{Home}{Del}", "_2:34", " 2:34", 0},
      {"00:00;1;_", "1234{Home}{S+End}{Del}", "__:__", "  :  ", 0},
      {">LL-000;0;_", "ab123", "AB-123", "AB123", 6},
      {"LLL;1;_", "Мир", "Мир", "Мир", 3},
      {"000;1;_", "12345", "123", "123", 3},                           // typing past the end is refused
      // A blank the mask would take as typed input gives way to '_': a typed "1" stays a "1".
      {"000;1;1", "1", "1__", "1  ", 1},
      {"000;1;1", "121", "121", "121", 3},
      {"000;1;a", "1", "1aa", "1  ", 1},                               // a blank no position takes stays
  };
  for (const Case& c : cases) {
    TMaskEdit* e = Make(c.mask);
    Play(c.script);
    EXPECT_EQ(e->GetEditText(), AnsiString(Utf8ToAnsi(c.editText))) << c.mask << " + " << c.script;
    EXPECT_EQ(e->GetText(), AnsiString(Utf8ToAnsi(c.text))) << c.mask << " + " << c.script;
    EXPECT_EQ(e->GetSelStart(), c.caret) << c.mask << " + " << c.script;
    e->SetModified(false);  // no validation on the way out
  }
}

TEST_F(MaskEditTest, LeavingWithAGapRaisesAndEscRestores) {
  TMaskEdit* e = Make("00:00;1;_");
  e->SetText("10:30");
  other->SetFocus();
  e->SetFocus();
  e->SetSelStart(0);
  Play("{S+End}{Del}4");
  EXPECT_EQ(e->GetEditText(), "4_:__");
  try {
    other->SetFocus();
    ADD_FAILURE() << "no error";
  } catch (const EDBEditError& ex) {
    EXPECT_EQ(ex.Message(), "Invalid input value. Use escape key to abandon changes");
  }
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->GetSelStart(), 1);  // on the first missing digit
  Play("{Esc}");
  EXPECT_EQ(e->GetText(), "10:30");
  EXPECT_NO_THROW(other->SetFocus());
  EXPECT_TRUE(other->Focused());

  // Complete values leave without a word.
  e->SetFocus();
  Play("{Home}0945");
  EXPECT_NO_THROW(other->SetFocus());
  EXPECT_EQ(e->GetText(), "09:45");
}

// Leaving with a gap says so once, whichever way the user leaves, and the caret waits on the gap.
TEST_F(MaskEditTest, LeavingWithAGapSaysSoOnce) {
  const char* ways[] = {"Tab", "click", "code"};
  for (const char* way : ways) {
    TMaskEdit* e = Make("00:00;1;_");
    std::vector<AnsiString> shown;
    app->OnException = [&](TObject*, Exception* ex) { shown.push_back(ex->Message()); };
    Play("4");
    std::string w = way;
    if (w == "Tab") {
      Play("{Tab}");
    } else if (w == "click") {
      Click(other);
    } else {
      try {
        other->SetFocus();
      } catch (const EDBEditError& ex) {
        shown.push_back(ex.Message());
      }
    }
    ASSERT_EQ(shown.size(), 1u) << way;
    EXPECT_EQ(shown[0], "Invalid input value. Use escape key to abandon changes") << way;
    EXPECT_TRUE(e->Focused()) << way;
    EXPECT_EQ(form->ActiveControl(), e) << way;
    EXPECT_EQ(e->GetSelStart(), 1) << way;
    e->SetModified(false);
    app->OnException = nullptr;
  }
}

TEST_F(MaskEditTest, PasteGoesThroughTheMaskAndMaskChangesKeepTheValue) {
  TMaskEdit* e = Make("000-000;0;_");
  winsys::Headless()->SetForeignClipboard("12a3-45");
  Play("{C+v}");
  EXPECT_EQ(e->GetEditText(), "123-45_");
  e->SetModified(false);
  e->SetEditMask("");
  EXPECT_EQ(e->GetText(), "12345");
  e->SetEditMask("00-00-00;1;_");
  EXPECT_EQ(e->GetEditText(), "12-45-__");
  e->SetModified(false);
}

// The in-place editor of a grid: a masked edit made multi-line by its own CreateParams.
class GridCellEdit : public TCustomMaskEdit {
  RK4T_CLASS(GridCellEdit, TCustomMaskEdit)
 public:
  using TCustomMaskEdit::TCustomMaskEdit;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN;
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  }
};
RK4T_PUBLISHED(GridCellEdit)

TEST_F(MaskEditTest, MultiLineMaskedEditForAGridCell) {
  TForm* f = NewForm();
  auto* e = new GridCellEdit(f);
  e->SetParent(f);
  e->SetBounds(0, 0, 120, 40);
  f->Show();
  e->SetFocus();
  HWND h = e->Handle();
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & ES_MULTILINE);
  Play("first{Enter}second");
  EXPECT_EQ(e->GetText(), "first\r\nsecond");
  EXPECT_EQ(SendMessage(h, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(SendMessage(h, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);  // the caret's line
  RECT rc{2, 2, 118, 38};
  SendMessage(h, EM_SETRECTNP, 0, LPARAM(&rc));
  LRESULT p0 = SendMessage(h, EM_POSFROMCHAR, 0, 0);
  LRESULT p7 = SendMessage(h, EM_POSFROMCHAR, 7, 0);  // "second" starts at 7
  EXPECT_EQ(short(LOWORD(p0)), 2);
  EXPECT_EQ(short(LOWORD(p7)), 2);
  EXPECT_GT(short(HIWORD(p7)), short(HIWORD(p0)));
  LRESULT c = SendMessage(h, EM_CHARFROMPOS, 0, MAKELPARAM(3, HIWORD(p7) + 2));
  EXPECT_EQ(LOWORD(c), 7);
  EXPECT_EQ(HIWORD(c), 1);
  Play("{C+Home}{S+Down}");
  EXPECT_EQ(e->GetSelText(), "first\r\n");
  // Password characters through the message.
  SendMessage(h, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(e->GetPasswordChar(), '#');
}

}  // namespace
