#pragma once
// The console's message dialog: reports (information, error, warning: one button "OK") and yes/no
// questions ("Да", "Нет"), each with its 40 x 40 icon.
//
// Rules a user can check:
// - The dialog is as wide as its text + 100 pixels, at least 220; a line longer than 120
//   characters wraps at its last blank within them (a word longer than that is broken), and a text
//   is shown to 30 lines at most (DialogText), so no message grows past the screen; "OK" is centred,
//   "Да" and "Нет" stand side by side 88 pixels apart, centred together. A text of more than two
//   lines makes the dialog taller so that the buttons stay below it.
// - It has no close box and no key of its own; the first button has the focus, so Enter or Space
//   presses it.
// - A call waits in the program's message loop: timers, the serial link and the windows it does not
//   disable go on. The owner (and the calling window) take no input until the call returns.
// - Every call shows its message in the one dialog window and returns its own button. A call made
//   while another waits (an answer that comes during a question) puts its message, icon and
//   buttons in the window in place of the older one's; once answered, the window shows the older
//   call's message again and goes on waiting for it. A window disabled by two calls is enabled
//   again only when both have returned.
// - When the program ends while a dialog waits, or the window manager closes it (its close button,
//   Alt+F4), the wait ends: a question answers "Нет", any other kind "OK".
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/controls/AdvGlowButton.h"

enum TMsgKind { MsgKindInfo = 0, MsgKindError = 1, MsgKindQuestion = 2, MsgKindWarning = 3 };
enum TMsgResult { MsgResultOk = 0, MsgResultYes = 1, MsgResultNo = 2 };

struct TMessageWait;

class TMessagesForm : public TForm {
  RK4T_CLASS(TMessagesForm, TForm)
 public:
  explicit TMessagesForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TMessagesForm() override;

  TImage* ImgErrorIcon = nullptr;
  TImage* ImgInfoIcon = nullptr;
  TImage* ImgQestionIcon = nullptr;
  TImage* ImgWarningIcon = nullptr;
  TLabel* MsgText = nullptr;
  TAdvGlowButton* BtnOk = nullptr;
  TAdvGlowButton* BtnYes = nullptr;
  TAdvGlowButton* BtnNo = nullptr;
  RK4T_FIELD(ImgErrorIcon);
  RK4T_FIELD(ImgInfoIcon);
  RK4T_FIELD(ImgQestionIcon);
  RK4T_FIELD(ImgWarningIcon);
  RK4T_FIELD(MsgText);
  RK4T_FIELD(BtnOk);
  RK4T_FIELD(BtnYes);
  RK4T_FIELD(BtnNo);

  // -1 while a call waits, then the pressed button's result.
  int MsgAnswer = -1;

  void BtnOkClick(TObject* Sender);
  void BtnYesClick(TObject* Sender);
  void BtnNoClick(TObject* Sender);
  RK4T_HANDLER(BtnOkClick);
  RK4T_HANDLER(BtnYesClick);
  RK4T_HANDLER(BtnNoClick);

  // Whether a call is waiting on this dialog.
  bool Waiting() const { return !FCalls.empty(); }
  // Lays the dialog out for text and kind, as a call shows it: only that kind's icon and buttons.
  void Prepare(const AnsiString& Text, const AnsiString& Caption, int Kind);

 private:
  friend struct TMessageWait;
  // The newest waiting call takes Result.
  void Answer(int Result);
  // The calls waiting on this dialog, oldest first; the window shows the newest.
  std::vector<TMessageWait*> FCalls;
};

extern TMessagesForm* MessagesForm;

// Shows text in dialog and waits for a button; owner takes no input meanwhile. Returns
// MsgResultOk, MsgResultYes or MsgResultNo.
int ShowMessageDialog(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind,
                      TWinControl* Owner);
// The same for a service window's message: CallingWindow takes no input either.
int ShowMessageDialogFor(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind,
                         TWinControl* Owner, TWinControl* CallingWindow);

// The dialogs waiting now, oldest first.
const std::vector<TMessagesForm*>& WaitingMessageDialogs();

inline constexpr std::size_t kDialogLineChars = 120;
inline constexpr int kDialogLines = 30;
// Text as the dialog shows it: lines wrapped at LineChars, the first Lines of them, an ellipsis
// (0x85) where lines were left out.
AnsiString DialogText(std::string_view Text, std::size_t LineChars = kDialogLineChars, int Lines = kDialogLines);

// Tests and the fuzz targets answer dialogs through this hook: when set, it is asked instead of
// showing a dialog and its answer is returned at once.
using TMessageDialogHook = std::function<int(const AnsiString& Text, const AnsiString& Caption, int Kind)>;
extern TMessageDialogHook MessageDialogHook;

// Disables windows for as long as it lives; a window disabled by several at once is enabled again
// when the last of them ends. Dialogs and other waits of the console use it.
class TInputBlock {
 public:
  explicit TInputBlock(const std::vector<TWinControl*>& Windows);
  ~TInputBlock();
  TInputBlock(const TInputBlock&) = delete;
  TInputBlock& operator=(const TInputBlock&) = delete;

 private:
  std::vector<TWinControl*> FWindows;
};
