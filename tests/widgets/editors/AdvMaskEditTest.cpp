// The enhanced mask edit: a full mask fires OnMaskComplete once per key release and tabs on, the
// focus colours, Flat off, Esc with and without CanUndo and a mask, and the label.
#include "EditorsFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/editors/AdvMaskEdit.h"

namespace {

// Fixture for a date mask with a plain edit after it. Both controls are built anew for each test,
// so handlers, colours and AutoTab changed in one test don't reach the next.
class AdvMaskEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    FormatSettings = TFormatSettings::Russian();  // the date separator is "."
    mask = Make<TAdvMaskEdit>(60, 20, 120);
    // The slashes in the mask show as the date separator, so with "." set above the digits
    // 12122026 read back as 12.12.2026.
    mask->SetEditMask("!99/99/0000;1;_");
    // Made after the mask, so it is the next tab stop; tests read its focus as proof that the mask
    // tabbed on.
    other = Make<TEdit>(60, 100);
  }
  TAdvMaskEdit* mask = nullptr;
  TEdit* other = nullptr;
  // Each character pressed and released, as a user types.
  static void Keys(const std::string& digits) {
    for (char c : digits) {
      // The character doubles as the key code, which holds for the digits 0 to 9.
      winsys::KeyEvent(c, true, false);
      edittest::PumpAll();
      winsys::TextEvent(std::string(1, c));
      edittest::PumpAll();
      winsys::KeyEvent(c, false, false);
      edittest::PumpAll();
    }
  }
};

TEST_F(AdvMaskEditTest, ACompletedDateFiresOncePerKeyReleaseAndTabsOn) {
  std::vector<AnsiString> completed;
  mask->OnMaskComplete = [&](TObject*, AnsiString v, bool&) { completed.push_back(v); };
  // With AutoTab off the focus stays after the eighth digit, so the later End key still reaches
  // the full mask.
  mask->SetAutoTab(false);
  mask->SetFocus();
  Pump();
  Keys("1212202");
  EXPECT_TRUE(completed.empty());
  Keys("6");
  EXPECT_EQ(completed, (std::vector<AnsiString>{"12.12.2026"}));
  EXPECT_TRUE(mask->Focused());
  edittest::Press(VK_END);  // another key released at the end
  EXPECT_EQ(completed.size(), 2u);

  mask->SetAutoTab(true);
  mask->SetFocus();
  Pump();
  // Back to blanks, with the separators in place, so that seven digits leave one gap and the
  // eighth fills it.
  mask->SetEditText("__.__.____");
  mask->SetSelStart(0);
  Keys("0101203");
  EXPECT_TRUE(mask->Focused());
  Keys("0");
  EXPECT_TRUE(other->Focused()) << "the full mask moves on";

  // A handler that refuses keeps the focus.
  mask->OnMaskComplete = [&](TObject*, AnsiString, bool& accept) { accept = false; };
  mask->SetFocus();
  Pump();
  // Position 9 is the last of the ten characters. Overtyping it leaves the mask full, and AutoTab
  // is still on, so only the refusal holds the focus.
  mask->SetSelStart(9);
  Keys("1");
  EXPECT_TRUE(mask->Focused());
}

TEST_F(AdvMaskEditTest, FocusColoursEscAndFlat) {
  mask->GetFont()->SetColor(clRed);
  mask->SetColorEx(clYellow);
  mask->SetFocusColor(clAqua);
  mask->SetCanUndo(true);
  mask->SetEditText("01.02.2003");
  mask->SetFocus();
  Pump();
  EXPECT_EQ(mask->GetColor(), clAqua);
  EXPECT_EQ(mask->GetFont()->GetColor(), clBlack) << "FocusFontColor left at black";
  mask->SetSelStart(0);
  // The mask checks for digits, not for a real day, so 99 is accepted.
  Keys("99");
  EXPECT_EQ(mask->GetEditText(), "99.02.2003");
  edittest::Play("{Esc}");
  EXPECT_EQ(mask->GetEditText(), "01.02.2003") << "CanUndo brings the text at focus back";
  other->SetFocus();
  Pump();
  EXPECT_EQ(mask->GetColor(), clYellow);
  EXPECT_EQ(mask->GetFont()->GetColor(), clRed);

  mask->SetFlat(true);
  EXPECT_EQ(mask->GetColor(), form->GetColor());
  EXPECT_EQ(mask->GetBorderStyle(), bsNone);
  mask->SetFlat(false);
  EXPECT_EQ(mask->GetColor(), clWindow) << "the window colour, whatever it was";
  EXPECT_EQ(mask->GetBorderStyle(), bsSingle);
}

TEST_F(AdvMaskEditTest, EscWithAndWithoutCanUndoAndAMask) {
  // A cancel button shows whether Esc went on to the form.
  auto* cancel = Make<TButton>(200, 100);
  cancel->SetCancel(true);
  int cancels = 0;
  cancel->OnClick = [&](TObject*) { ++cancels; };
  struct Case {
    const char* name;
    const char* editMask;
    bool canUndo;
    const char* typed;  // over the first characters, after the focus came
    const char* after;  // edit text after Esc
    // False only where a mask without CanUndo has a change to take back: that Esc is used up
    // restoring the text.
    bool formGetsEsc;
  } cases[] = {
      {"CanUndo, changed", "!99/99/0000;1;_", true, "99", "01.02.2003", true},
      {"CanUndo, unchanged", "!99/99/0000;1;_", true, "", "01.02.2003", true},
      {"masked, changed", "!99/99/0000;1;_", false, "99", "01.02.2003", false},
      {"masked, unchanged", "!99/99/0000;1;_", false, "", "01.02.2003", true},
      {"no mask, CanUndo, changed", "", true, "99", "01.02.2003", true},
      {"no mask, changed", "", false, "99", "9901.02.2003", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mask->SetEditMask(c.editMask);
    mask->SetCanUndo(c.canUndo);
    // Leaving first makes the next SetFocus a fresh entry, so the text set in between is the one
    // CanUndo restores.
    other->SetFocus();
    Pump();
    mask->SetEditText("01.02.2003");
    mask->SetFocus();
    Pump();
    mask->SetSelStart(0);
    // With nothing selected, unmasked typing inserts: "99" before "01.02.2003" gives
    // "9901.02.2003", while a mask overtypes.
    mask->SetSelLength(0);
    Keys(c.typed);
    // The count runs on through the cases, so each compares with its own start.
    int before = cancels;
    edittest::Play("{Esc}");
    Pump();
    EXPECT_EQ(mask->GetEditText(), c.after);
    EXPECT_EQ(cancels > before, c.formGetsEsc);
  }
}

TEST_F(AdvMaskEditTest, LabelTopCenterAndReturnIsTab) {
  mask->SetLabelCaption("Date");
  mask->SetLabelPosition(lpTopCenter);
  TLabel* l = mask->EditLabel();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Top(), mask->Top() - l->Height() - 4);
  // Centred on the edit: a label 30 wide over an edit 120 wide starts 45 to the right of its left
  // edge.
  EXPECT_EQ(l->Left(), mask->Left() + (mask->Width() - l->Width()) / 2);
  mask->SetFocus();
  Pump();
  // No property is set for this, so Enter moves on by default.
  edittest::Play("{Enter}");
  EXPECT_TRUE(other->Focused()) << "Enter acts as Tab";
}

}  // namespace
