/*
 * Runs the program's message loop: takes messages from the queue, offers them to the hooks,
 * dispatches them, and does idle work when none is pending. Run repeats HandleMessage, which tries
 * ProcessMessage and falls back to Idle; ProcessMessages drains the queue through the same
 * ProcessMessage. FIdlePassDue tells Idle that a message may have changed state, and FTerminate
 * tells Run that a quit message was taken. Exceptions that reach HandleMessage go to
 * HandleException, except ELoopStalled, which leaves the loop.
 */
#include "platform/forms/Application.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"

TApplication* Application = nullptr;

namespace {

LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CLOSE) {
    if (Application) Application->Terminate();
    // Returning here keeps the message from DefWindowProc, which would destroy the window at once.
    return 0;
  }
  // The program gained or lost the keyboard to another program: said through the queue, where the
  // menu loops' message hooks see it.
  if (msg == WM_ACTIVATEAPP) PostMessage(hwnd, wParam ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::vector<std::pair<HWND, UINT_PTR>>& LooksOnlyTimers() {
  static std::vector<std::pair<HWND, UINT_PTR>> timers;
  return timers;
}

// Paints and looks-only timers change nothing the actions' updates read.
bool ChangesNoState(const MSG& Msg) {
  if (Msg.message == WM_PAINT) return true;
  if (Msg.message != WM_TIMER) return false;
  const auto& timers = LooksOnlyTimers();
  // Window and id must both match: listing timer 1 of one window leaves timer 1 of another an
  // ordinary state-changing message.
  return std::find(timers.begin(), timers.end(), std::make_pair(Msg.hwnd, static_cast<UINT_PTR>(Msg.wParam))) !=
         timers.end();
}

}  // namespace

void TApplication::SetLooksOnlyTimer(HWND Window, UINT_PTR Id, bool LooksOnly) {
  auto& timers = LooksOnlyTimers();
  const auto key = std::make_pair(Window, Id);
  const auto it = std::find(timers.begin(), timers.end(), key);
  // A pair is stored at most once, so repeated calls with the same value change nothing and one
  // call with false removes it.
  if (LooksOnly && it == timers.end()) timers.push_back(key);
  if (!LooksOnly && it != timers.end()) timers.erase(it);
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  if (!Application) Application = this;
}

TApplication::~TApplication() {
  Destroying();
  // Owned components go before the window and the global pointer, so both are still there while
  // their destructors run.
  DestroyComponents();
  if (IsWindow(FHandle)) DestroyWindow(FHandle);
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() { Handle(); }

HWND TApplication::Handle() {
  // IsWindow instead of a null test: if the window has been destroyed, the next call makes a new
  // one. The static initialiser registers the window class just once for the process.
  if (!IsWindow(FHandle)) {
    static const bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = AppWndProc;
      wc.lpszClassName = "TApplication";
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, "TApplication", FTitle.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 0, 0,
                             nullptr, nullptr, nullptr, nullptr);
  }
  return FHandle;
}

void TApplication::SetTitle(const AnsiString& Value) {
  FTitle = Value;
  if (IsWindow(FHandle)) SetWindowText(FHandle, FTitle.c_str());
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    // The flag outlasts the message: when a nested ProcessMessages takes the quit message, Run
    // still sees it and ends.
    FTerminate = true;
    return true;
  }
  // Set here but not cleared: one key press among ten paints makes the idle pass due, while ten
  // paints alone leave the flag as it was.
  if (!ChangesNoState(Msg)) FIdlePassDue = true;
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (!handled && PreTranslateHook) handled = PreTranslateHook(Msg);
  if (!handled) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

void TApplication::Idle() {
  bool done = true;
  if (FIdlePassDue && IdleHook) {
    // Cleared before the call, so that a message handled inside the hook can make another pass
    // due.
    FIdlePassDue = false;
    IdleHook();
  }
  if (OnIdle) OnIdle(this, done);
  // When OnIdle sets Done to false there is no wait, and Run comes straight back here while the
  // queue stays empty.
  if (done) WaitMessage();
}

void TApplication::HandleMessage() {
  try {
    MSG msg;
    if (!ProcessMessage(msg)) Idle();
  } catch (const ELoopStalled&) {
    // Has to be caught ahead of the catch-all, which would display it and let the loop go on.
    throw;
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::Run() {
  if (!FMainForm) return;
  winsys::HandleTerminationSignals([this] {
    try {
      if (FMainForm && CloseMainFormHook) CloseMainFormHook(FMainForm);
    } catch (...) {
      HandleException(this);
    }
    Terminate();
  });
  // Removes the signal handler, which captures this, on each way out of Run, an exception
  // included.
  struct TSignalsBack {
    ~TSignalsBack() { winsys::HandleTerminationSignals(nullptr); }
  } signalsBack;
  if (FShowMainForm && ShowMainFormHook) ShowMainFormHook(FMainForm);
  do {
    HandleMessage();
  } while (!FTerminate);
}

void TApplication::Terminate() { PostQuitMessage(0); }

namespace {
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  // The handles are collected first because showing or minimising a window can change the Z-order
  // that GetWindow walks.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
  return all;
}
}  // namespace

void TApplication::Minimize() {
  for (HWND h : TopLevelWindows())
    if (IsWindowVisible(h) && !IsIconic(h)) ShowWindow(h, SW_MINIMIZE);
}

void TApplication::Restore() {
  for (HWND h : TopLevelWindows())
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
}

AnsiString TApplication::ExceptionText(const Exception& E) {
  AnsiString text = E.Message();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  auto handle = [&](Exception& e) {
    if (OnException) OnException(Sender, &e);
    else ShowException(&e);
  };
  try {
    // Rethrowing lets the catch clauses sort the exception by type, from the most specific to the
    // catch-all. The wrapped exceptions below are locals, so a handler must not keep the pointer
    // it gets.
    std::rethrow_exception(current);
  } catch (EAbort&) {
    // The silent exception: it only unwinds the operation.
  } catch (Exception& e) {
    handle(e);
  } catch (const std::exception& e) {
    // Another library's exception: its own text, which is UTF-8 or plain ASCII as a rule.
    const char* what = e.what();
    std::string_view text = what ? what : "";
    Exception wrapped(IsValidUtf8(text) ? Utf8ToAnsi(text) : AnsiString(text));
    handle(wrapped);
  } catch (...) {
    Exception wrapped(AnsiString("Unknown exception"));
    handle(wrapped);
  }
}

void TApplication::ShowException(Exception* E) {
  if (!E) return;
  AnsiString text = ExceptionText(*E);
  // An exception raised while another is on display (its box runs a loop) goes to standard error:
  // a fault that repeats on every message must not open boxes without end.
  if (ExceptionDisplayHook && !FShowingException) {
    FShowingException = true;
    try {
      ExceptionDisplayHook(FTitle, text);
    } catch (...) {
      // Without this reset, a display that throws would send all later exceptions to standard
      // error.
      FShowingException = false;
      throw;
    }
    FShowingException = false;
    return;
  }
  std::fprintf(stderr, "%s: %s\n", AnsiToOsName(FTitle).c_str(), AnsiToOsName(text).c_str());
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

RK4T_PUBLISHED(TApplication)
