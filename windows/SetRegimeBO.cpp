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

}  // namespace

TFormSetRegimeBO::~TFormSetRegimeBO() {
  if (FormSetRegimeBO == this) FormSetRegimeBO = nullptr;
}

void TFormSetRegimeBO::AdvGlowButton1Click(TObject*) { RegimeEditResult = 0; }
void TFormSetRegimeBO::CancelBtnClick(TObject*) { RegimeEditResult = 1; }

AnsiString EditRegimeBO(const AnsiString& Text, TWinControl* Caller) {
  const std::optional<Int64> typed = ParseInteger(Text);
  if (!typed || *typed < INT32_MIN || *typed > INT32_MAX) {
    ShowMessageDialogFor(MessagesForm, "Значение \""_a + Text + "\" не является целым числом: режим БО не изменен"_a,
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
    RegimeEditResult = -1;
    // Closed by the window manager (or the program ending) counts as "Отмена": the result stays -1.
    if (Application) editor->WaitFor([] { return RegimeEditResult != -1; });
    if (RegimeEditResult == 0) {
      const int boxes = (editor->ActiveReg->GetChecked() ? kActiveBit : 0) |
                        (editor->ChkUseOBEH->GetChecked() ? kOBEHBit : 0) |
                        (editor->ChkUseCalendar->GetChecked() ? kCalendarBit : 0);
      result = IntToStr((word & ~kShownBits) | boxes);
    }
  }
  editor->Close();
  return result;
}

RK4T_PUBLISHED(TFormSetRegimeBO)
