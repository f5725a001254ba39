#pragma once
// TApplication: the message loop, nested message processing, the forms' creation order and the
// exception display.
#include <functional>
#include <new>

#include "platform/classes/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/WinSys.h"

class TControl;
struct THintInfo;
class THintWindow;

using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplication : public TComponent {
  RK4T_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize();
  AnsiString GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& Value);

  // Creates a form owned by the application. Reference refers to the new form while its constructor
  // runs; the first form created becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    T* instance;
    try {
      instance = ::new (memory) T(this);
    } catch (...) {
      Reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    Reference = instance;
    if (!FMainForm) {
      FMainForm = instance;
      instance->FreeNotification(this);
    }
    if (FormCreatedHook) FormCreatedHook(instance);
  }
  TComponent* GetMainForm() const { return FMainForm; }
  bool GetShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }

  // Shows the main form and handles messages until the application terminates. Meanwhile SIGTERM
  // and SIGINT (a logout, a service stop, Ctrl+C) close the main form as its close button does, its
  // close handlers run, and the program ends whatever they answer; a second signal ends it at once.
  void Run();
  // Handles one message, waiting for one (and running OnIdle first) when none is pending.
  void HandleMessage();
  // A control's own window timer that only changes how the control looks (an animation, blinking):
  // its ticks alone run no idle pass. Off again before the timer or the window goes.
  static void SetLooksOnlyTimer(HWND Window, UINT_PTR Id, bool LooksOnly);
  // Handles every message that is pending, without waiting.
  void ProcessMessages();
  void Terminate();
  // Minimises every visible top-level window of the program; Restore brings them back.
  void Minimize();
  void Restore();
  bool Terminated() const { return FTerminate; }

  // Called inside a catch block: gives the exception being handled to OnException or ShowException.
  // EAbort goes to neither; an exception from outside the class library goes as an Exception with
  // its what() text, anything else as "Unknown exception".
  void HandleException(TObject* Sender);
  void ShowException(Exception* E);
  // The text ShowException displays: the message with a full stop added unless it ends in one.
  static AnsiString ExceptionText(const Exception& E);

  HWND Handle();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TMessageEvent OnMessage;

  // ---- hints (Hints.cpp) ---------------------------------------------------------------------
  // The hint of the control under the mouse shows after HintPause (HintShortPause while another
  // hint was just showing) and hides after HintHidePause; the control may change what shows
  // through CM_HINTSHOW, and OnShowHint after it.
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  int GetHintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int GetHintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  int GetHintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  TColor GetHintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  // The long part of the hint of the control under the mouse; OnHint fires when it changes.
  AnsiString GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  // Hides the hint and forgets the control it belongs to.
  void CancelHint();
  // Hides a showing hint; the control keeps it until the mouse leaves.
  void HideHint();
  // Shows the hint of the control under CursorPos (screen) now.
  void ActivateHint(const TPoint& CursorPos);
  // Where the mouse is now: starts, moves or cancels the hint (called for mouse messages and idle).
  void HintMouseMessage(TControl* Control, const TPoint& ScreenPos);
  THintWindow* HintWindow() const { return FHintWindow; }
  TControl* HintControl() const { return FHintControl; }
  TNotifyEvent OnHint;
  std::function<void(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo)> OnShowHint;

  // How the main form is shown and how an exception is displayed; the form and dialog layers set
  // these. Without them Run does not show the main form and exceptions go to standard error.
  static inline std::function<void(TComponent* MainForm)> ShowMainFormHook;
  static inline std::function<void(TComponent* MainForm)> CloseMainFormHook;
  static inline std::function<void(const AnsiString& Title, const AnsiString& Text)> ExceptionDisplayHook;
  // Called by CreateForm once the form object is whole (the form layer reads its resource there).
  static inline std::function<void(TComponent* Form)> FormCreatedHook;
  // Sees each message before it is translated and dispatched; true when it handled the message
  // (the controls' key and dialog-key handling, the hint machinery).
  static inline std::function<bool(MSG& Msg)> PreTranslateHook;
  // Runs when the queue is empty, before OnIdle (the actions' OnUpdate, the hint's mouse check),
  // once after each batch of messages that may have changed the program's state: not after a batch
  // of paints and of timers that only change how a control looks (SetLooksOnlyTimer), which an idle
  // program's animations bring several times a second.
  static inline std::function<void()> IdleHook;
  static inline std::function<void()> HintIdleHook;

 protected:
  // A main form that is freed is no longer the main form: the next form made becomes it.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool ProcessMessage(MSG& Msg);
  void Idle();

  AnsiString FTitle;
  TComponent* FMainForm = nullptr;
  bool FShowMainForm = true;
  bool FTerminate = false;
  bool FIdlePassDue = true;  // a message since the last idle pass may have changed state
  bool FShowingException = false;
  bool FHandleException = false;
  HWND FHandle = nullptr;

  // Hint state.
  void StartHintTimer(int Interval, bool Show);
  void StopHintTimer();
  void HintTimerExpired();
  bool FShowHint = true;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  AnsiString FHint;
  TControl* FHintControl = nullptr;
  THintWindow* FHintWindow = nullptr;
  TComponent* FHintTimer = nullptr;
  bool FHintTimerShows = true;
  bool FHintActive = false;
  bool FHintShown = false;
  RECT FHintCursorRect;
  friend class THintWindow;
  friend void HintControlGone(TControl* Control);
};

extern TApplication* Application;
