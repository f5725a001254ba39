/*
 * Turns the decimal text of a 16-bit word into three check boxes and back, for a caller that waits
 * for the text of its cell. EditRegimeBO fills the one shared form and waits in the program's
 * loop, while the two button handlers only store a code in RegimeEditResult, which ends that wait.
 * The form must therefore exist before the call.
 */
#include "windows/SetRegimeBO.h"

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/UnitLink.h"
#include "platform/forms/Application.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"

TFormSetRegimeBO* FormSetRegimeBO = nullptr;
int RegimeEditResult = -1;

namespace {

constexpr int kActiveBit = 0x100, kOBEHBit = 0x200, kCalendarBit = 0x400;
constexpr int kShownBits = kActiveBit | kOBEHBit | kCalendarBit;
constexpr Int64 kWordMax = 65535;

}  // namespace

TFormSetRegimeBO::~TFormSetRegimeBO() {
  if (FormSetRegimeBO == this) FormSetRegimeBO = nullptr;
}

void TFormSetRegimeBO::AdvGlowButton1Click(TObject*) { RegimeEditResult = 0; }
void TFormSetRegimeBO::CancelBtnClick(TObject*) { RegimeEditResult = 1; }

AnsiString EditRegimeBO(const AnsiString& Text, TWinControl* Caller) {
  const std::optional<Int64> typed = ParseInteger(Text);
  // The unit's word is 16 bits unsigned: the boxes of another number would show its low bits.
  if (!typed || *typed < 0 || *typed > kWordMax) {
    const AnsiString why = typed ? " вне допустимого диапазона 0..65535"_a : " не является целым числом"_a;
    ShowMessageDialogFor(MessagesForm, "Значение \""_a + Text + "\"" + why + ": режим БО не изменен"_a,
                         "Сообщение системы"_a, MsgKindWarning, MessageOwner(), Caller);
    return Text;
  }
  const auto word = static_cast<Integer>(*typed);
  TFormSetRegimeBO* editor = FormSetRegimeBO;
  editor->Show();
  editor->ActiveReg->SetChecked((word & kActiveBit) != 0);
  editor->ChkUseOBEH->SetChecked((word & kOBEHBit) != 0);
  editor->ChkUseCalendar->SetChecked((word & kCalendarBit) != 0);
  AnsiString result = Text;
  {
    TInputBlock block({Caller});
    // A code left by an earlier edit would end the wait at once, so it is reset first.
    RegimeEditResult = -1;
    // Closed by the window manager (or the program ending) counts as "Отмена": the result stays -1.
    if (Application) editor->WaitFor([] { return RegimeEditResult != -1; });
    if (RegimeEditResult == 0) {
      const int boxes = (editor->ActiveReg->GetChecked() ? kActiveBit : 0) |
                        (editor->ChkUseOBEH->GetChecked() ? kOBEHBit : 0) |
                        (editor->ChkUseCalendar->GetChecked() ? kCalendarBit : 0);
      // Bits without a box pass through: 1793 is 0x701, and with the 0x200 box cleared 0x701 &
      // ~0x700 leaves 1, which with 0x500 gives 1281.
      result = IntToStr((word & ~kShownBits) | boxes);
    }
  }
  editor->Close();
  return result;
}

RK4T_PUBLISHED(TFormSetRegimeBO)
