/*
 * Shows a message window and holds the caller until it is answered, by running a message loop
 * inside the call. ShowMessageDialogFor picks a form, disables the other windows through
 * TInputBlock, lays the form out with Prepare and loops until a button handler stores a result
 * through Answer. Calls can nest, because handlers run by the loop may open further messages. The
 * block counts and the list of waiting dialogs are shared by all these calls and carry no lock.
 */
#include "console/MessageForm.h"

#include <algorithm>
#include <map>
#include <vector>

TMessagesForm* MessagesForm = nullptr;

// Dialogs made for a single call are destroyed while the shared one lives on, so the global is
// cleared only by the form it points to.
TMessagesForm::~TMessagesForm() {
  if (MessagesForm == this) MessagesForm = nullptr;
}
// When set, it replaces the window completely: its return value is the answer and no form is
// touched.
TMessageDialogHook MessageDialogHook;

namespace {

constexpr int kMinWidth = 220;
constexpr int kButtonTop = 55;
constexpr int kCascade = 24;  // offset of a dialog opened over a waiting one

// How many live blocks hold each window disabled.
std::map<TWinControl*, int>& BlockCounts() {
  static std::map<TWinControl*, int> counts;
  return counts;
}

// The dialogs waiting now, oldest first.
std::vector<TMessagesForm*>& WaitingDialogs() {
  static std::vector<TMessagesForm*> dialogs;
  return dialogs;
}

}  // namespace

const std::vector<TMessagesForm*>& WaitingMessageDialogs() { return WaitingDialogs(); }

// Nulls and repeats are dropped, so one block counts a window once. With two nested blocks on a
// window its count goes 1, 2, 1, 0: it is disabled at the first step and enabled only at the last.
TInputBlock::TInputBlock(const std::vector<TWinControl*>& Windows) {
  for (TWinControl* w : Windows) {
    if (!w || std::find(FWindows.begin(), FWindows.end(), w) != FWindows.end()) continue;
    FWindows.push_back(w);
    if (BlockCounts()[w]++ == 0) w->SetEnabled(false);
  }
}

// The pointers are plain ones, so a blocked window has to outlive the block.
TInputBlock::~TInputBlock() {
  for (TWinControl* w : FWindows) {
    auto it = BlockCounts().find(w);
    if (it == BlockCounts().end()) continue;
    if (--it->second == 0) {
      BlockCounts().erase(it);
      w->SetEnabled(true);
    }
  }
}

// Storing the result is what ends the waiting loop. Hiding every icon and button matters as well,
// since Prepare only switches on those its kind needs.
void TMessagesForm::Answer(int Result) {
  MsgAnswer = Result;
  for (TControl* c : {static_cast<TControl*>(ImgErrorIcon), static_cast<TControl*>(ImgInfoIcon),
                      static_cast<TControl*>(ImgQestionIcon), static_cast<TControl*>(ImgWarningIcon),
                      static_cast<TControl*>(BtnOk), static_cast<TControl*>(BtnYes), static_cast<TControl*>(BtnNo)})
    c->SetVisible(false);
  Close();
}

void TMessagesForm::BtnOkClick(TObject*) { Answer(MsgResultOk); }
void TMessagesForm::BtnYesClick(TObject*) { Answer(MsgResultYes); }
void TMessagesForm::BtnNoClick(TObject*) { Answer(MsgResultNo); }

void TMessagesForm::Prepare(const AnsiString& Text, const AnsiString& Caption, int Kind) {
  MsgText->SetCaption(Text);
  SetCaption(Caption);
  // A label 100 wide would give 200 and is raised to 220; one 300 wide gives 400.
  int width = std::max(MsgText->Width() + 100, kMinWidth);
  SetWidth(width);
  // The buttons stay below a text of more than two lines.
  const int top = std::max(kButtonTop, MsgText->Top() + MsgText->Height() + 12);
  SetClientHeight(top + 39);

  // An unknown kind falls through to the information icon and, below, to the single OK button.
  TImage* icon = Kind == MsgKindError      ? ImgErrorIcon
                 : Kind == MsgKindQuestion ? ImgQestionIcon
                 : Kind == MsgKindWarning  ? ImgWarningIcon
                                           : ImgInfoIcon;
  icon->SetVisible(true);
  if (Kind == MsgKindQuestion) {
    // At the minimum width of 220 Yes starts at 28 and No at 116.
    BtnYes->SetBounds((width - 163) / 2, top, BtnYes->Width(), BtnYes->Height());
    BtnNo->SetBounds(BtnYes->Left() + 88, top, BtnNo->Width(), BtnNo->Height());
    BtnYes->SetVisible(true);
    BtnNo->SetVisible(true);
    SetActiveControl(BtnYes);
  } else {
    BtnOk->SetBounds((width - 75) / 2, top, BtnOk->Width(), BtnOk->Height());
    BtnOk->SetVisible(true);
    SetActiveControl(BtnOk);
  }
}

// Registers a dialog as waiting for exactly as long as its call's loop runs, however it ends.
struct TMessageWait {
  TMessagesForm* dialog;
  explicit TMessageWait(TMessagesForm* d) : dialog(d) {
    // -1 means not answered yet. Without this reset a reused form would still hold its last answer
    // and the loop would end at once.
    dialog->MsgAnswer = -1;
    dialog->FWaiting = true;
    WaitingDialogs().push_back(dialog);
  }
  ~TMessageWait() {
    dialog->FWaiting = false;
    auto& list = WaitingDialogs();
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
    // Still -1 only if an exception left the loop; the window is closed so that it does not stay
    // up with nobody waiting for it.
    if (dialog->MsgAnswer == -1) dialog->Close();
  }
  TMessageWait(const TMessageWait&) = delete;
  TMessageWait& operator=(const TMessageWait&) = delete;
};

int ShowMessageDialog(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind,
                      TWinControl* Owner) {
  return ShowMessageDialogFor(Dialog, Text, Caption, Kind, Owner, nullptr);
}

int ShowMessageDialogFor(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind,
                         TWinControl* Owner, TWinControl* CallingWindow) {
  if (MessageDialogHook) return MessageDialogHook(Text, Caption, Kind);
  // A dialog that is waiting already keeps its own call; this one gets a dialog of its own.
  std::unique_ptr<TMessagesForm> extra;
  if (!Dialog || Dialog->Waiting()) {
    // Created without an owner, so the unique_ptr alone deletes it. It is declared before the
    // block and the wait record and so outlives both, whose destructors may still use the form.
    extra.reset(CreateForm<TMessagesForm>(nullptr));
    Dialog = extra.get();
  }
  std::vector<TMessagesForm*>& waiting = WaitingDialogs();
  std::vector<TWinControl*> blocked{Owner, CallingWindow};
  blocked.insert(blocked.end(), waiting.begin(), waiting.end());
  TInputBlock block(blocked);

  Dialog->Prepare(Text, Caption, Kind);
  if (!waiting.empty()) {
    const TMessagesForm* top = waiting.back();
    // Each further dialog sits 24 pixels right of and below the newest waiting one: 100, 124, 148.
    Dialog->SetPosition(poDesigned);
    Dialog->SetBounds(top->Left() + kCascade, top->Top() + kCascade, Dialog->Width(), Dialog->Height());
  }
  // Registered only now: earlier, this dialog would have been in the list of windows to block and
  // would have disabled itself.
  TMessageWait record(Dialog);
  Dialog->Show();
  if (TWinControl* first = Dialog->ActiveControl()) first->SetFocus();

  while (Dialog->MsgAnswer == -1) {
    if (!Application || Application->Terminated()) {
      // Termination counts as No or OK, so a caller never takes it for consent.
      Dialog->Answer(Kind == MsgKindQuestion ? MsgResultNo : MsgResultOk);
      break;
    }
    Application->HandleMessage();
  }
  return Dialog->MsgAnswer;
}

RK4T_PUBLISHED(TMessagesForm)
