#include "link/MessageForm.h"

#include <algorithm>
#include <map>
#include <vector>

TMessagesForm* MessagesForm = nullptr;

TMessagesForm::~TMessagesForm() {
  if (MessagesForm == this) MessagesForm = nullptr;
}
TMessageDialogHook MessageDialogHook;

namespace {

constexpr int kMinWidth = 220;
constexpr int kButtonTop = 55;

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

AnsiString DialogText(std::string_view Text, std::size_t LineChars, int Lines) {
  AnsiString out;
  std::size_t at = 0;
  for (int line = 0; line < Lines; ++line) {
    const std::size_t end = std::min(Text.find('\n', at), Text.size());
    std::size_t cut = end, next = end + 1;
    if (end - at > LineChars) {
      // At the last blank that keeps the line within LineChars; a word longer than that is broken.
      const std::size_t blank = Text.substr(at, LineChars + 1).rfind(' ');
      const bool atBlank = blank != std::string_view::npos && blank > 0;
      cut = at + (atBlank ? blank : LineChars);
      next = atBlank ? cut + 1 : cut;
    }
    if (line > 0) out += '\n';
    out.append(Text.substr(at, cut - at));
    if (next > Text.size() || (cut != end && next == Text.size())) return out;
    at = next;
  }
  out += '\x85';  // lines past the last one shown
  return out;
}

TInputBlock::TInputBlock(const std::vector<TWinControl*>& Windows) {
  for (TWinControl* w : Windows) {
    if (!w || std::find(FWindows.begin(), FWindows.end(), w) != FWindows.end()) continue;
    FWindows.push_back(w);
    if (BlockCounts()[w]++ == 0) w->SetEnabled(false);
  }
}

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

// One call waiting on a dialog, for exactly as long as its loop runs, however it ends.
struct TMessageWait {
  TMessagesForm* dialog;
  AnsiString text, caption;
  int kind;
  int answer = -1;
  TMessageWait(TMessagesForm* d, const AnsiString& t, const AnsiString& c, int k)
      : dialog(d), text(t), caption(c), kind(k) {
    dialog->FCalls.push_back(this);
    if (dialog->FCalls.size() == 1) WaitingDialogs().push_back(dialog);
    dialog->MsgAnswer = -1;
    dialog->Prepare(text, caption, kind);
  }
  ~TMessageWait() {
    auto& calls = dialog->FCalls;
    calls.erase(std::remove(calls.begin(), calls.end(), this), calls.end());
    if (!calls.empty()) {
      // The older call's message comes back, and it waits on.
      TMessageWait* older = calls.back();
      dialog->MsgAnswer = -1;
      dialog->Prepare(older->text, older->caption, older->kind);
      if (TWinControl* first = dialog->ActiveControl(); first && dialog->Visible()) first->SetFocus();
      return;
    }
    auto& list = WaitingDialogs();
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
    dialog->Prepare(AnsiString(), AnsiString(), -1);
    dialog->Close();
  }
  TMessageWait(const TMessageWait&) = delete;
  TMessageWait& operator=(const TMessageWait&) = delete;
};

void TMessagesForm::Answer(int Result) {
  MsgAnswer = Result;
  if (!FCalls.empty()) FCalls.back()->answer = Result;
}

void TMessagesForm::BtnOkClick(TObject*) { Answer(MsgResultOk); }
void TMessagesForm::BtnYesClick(TObject*) { Answer(MsgResultYes); }
void TMessagesForm::BtnNoClick(TObject*) { Answer(MsgResultNo); }

void TMessagesForm::Prepare(const AnsiString& Text, const AnsiString& Caption, int Kind) {
  for (TControl* c : {static_cast<TControl*>(ImgErrorIcon), static_cast<TControl*>(ImgInfoIcon),
                      static_cast<TControl*>(ImgQestionIcon), static_cast<TControl*>(ImgWarningIcon),
                      static_cast<TControl*>(BtnOk), static_cast<TControl*>(BtnYes), static_cast<TControl*>(BtnNo)})
    c->SetVisible(false);
  if (Kind < 0) return;  // put away between calls
  MsgText->SetCaption(DialogText(Text));
  SetCaption(Caption);
  int width = std::max(MsgText->Width() + 100, kMinWidth);
  SetWidth(width);
  // The buttons stay below a text of more than two lines.
  const int top = std::max(kButtonTop, MsgText->Top() + MsgText->Height() + 12);
  SetClientHeight(top + 39);

  TImage* icon = Kind == MsgKindError      ? ImgErrorIcon
                 : Kind == MsgKindQuestion ? ImgQestionIcon
                 : Kind == MsgKindWarning  ? ImgWarningIcon
                                           : ImgInfoIcon;
  icon->SetVisible(true);
  if (Kind == MsgKindQuestion) {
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

namespace {

// Shows the message in the dialog and waits for its answer; the dialog is put away (or shows an
// older call's message again) when it returns.
int WaitForAnswer(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind) {
  TMessageWait call(Dialog, Text, Caption, Kind);
  Dialog->Show();
  if (TWinControl* first = Dialog->ActiveControl()) first->SetFocus();
  // Closed by the window manager or the program ending: a question counts as "Нет", a report as OK.
  const int closed = Kind == MsgKindQuestion ? MsgResultNo : MsgResultOk;
  if (Dialog->FormState().Contains(fsWaited)) {
    // An older call's wait holds the window: this call's loop takes a close request as its own.
    while (call.answer == -1) {
      if (!Application || Application->Terminated()) {
        call.answer = closed;
        break;
      }
      Application->HandleMessage();
      if (Dialog->ModalResult() != mrNone) {
        Dialog->SetModalResult(mrNone);
        if (call.answer == -1) call.answer = closed;
      }
    }
  } else if (Application) {
    Dialog->WaitFor([&call] { return call.answer != -1; });
    if (call.answer == -1) call.answer = closed;
  } else {
    call.answer = closed;
  }
  Dialog->MsgAnswer = call.answer;
  return call.answer;
}

}  // namespace

int ShowMessageDialog(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind,
                      TWinControl* Owner) {
  return ShowMessageDialogFor(Dialog, Text, Caption, Kind, Owner, nullptr);
}

int ShowMessageDialogFor(TMessagesForm* Dialog, const AnsiString& Text, const AnsiString& Caption, int Kind,
                         TWinControl* Owner, TWinControl* CallingWindow) {
  if (MessageDialogHook) return MessageDialogHook(Text, Caption, Kind);
  std::unique_ptr<TMessagesForm> own;
  if (!Dialog) {
    own.reset(CreateForm<TMessagesForm>(nullptr));
    Dialog = own.get();
  }
  // The window that has the keyboard now gets it back once the windows are enabled again: the
  // service window that asked, not whichever window the desktop picks when the dialog goes.
  const HWND before = GetActiveWindow();
  int answer;
  {
    TInputBlock block({Owner, CallingWindow});
    answer = WaitForAnswer(Dialog, Text, Caption, Kind);
  }
  if (before && before != GetActiveWindow() && IsWindowVisible(before) && IsWindowEnabled(before))
    SetActiveWindow(before);
  return answer;
}

RK4T_PUBLISHED(TMessagesForm)
