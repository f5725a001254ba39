#pragma once
// Unicode windows under the 8-bit class library: a control's window is made from a wide class
// "<class>.UnicodeClass" and trapped, so that its text and typed characters stay UTF-16 while the
// library's key and message handling above it stays 8-bit.
//
// Behaviour a user can check:
// - Characters beyond the code page typed into a trapped control go in as they are; OnKeyPress sees
//   255 for one above U+00FF, and a handler that clears it stops it as any other key.
// - The 8-bit Text of the control is the wide text converted; setting it replaces the wide text.
// - A wide text set before the window exists shows once it is made; the text outlives the window
//   being made anew.
// - An input method's result of several characters arrives as that many characters, in order.
// - The trap is found through the window property "WinControlTrap.UnicodeClass.<process id>".
#include "platform/forms/Controls.h"

// Keeps a control's wide text while it has no Unicode window; the control owns it.
class TWideCaptionHolder : public TComponent {
  RK4T_CLASS(TWideCaptionHolder, TComponent)
 public:
  explicit TWideCaptionHolder(TComponent* AOwner) : TComponent(AOwner) {}
  WideString Caption;
};

// The name of the window property that holds a window's trap in this process.
AnsiString UniTrapPropName();

// Makes the control's window from the wide twin of Params' class (registered on first use) and
// gives the window wide messages; the control's CreateWindowFromParams returns it. Raises EOSError
// when the class cannot be registered.
HWND CreateUniWindowHandle(TWinControl* Control, const TCreateParams& Params, const char* SystemClassName);
// Once the window is the control's: traps it and shows the kept wide text (or Params' caption).
void AttachUniWindowHandle(TWinControl* Control, const TCreateParams& Params);
// At the window's end: keeps its text in the holder (unless the control goes too), ends the trap.
void ReleaseUniWindowHandle(TWinControl* Control);

WideString GetUniText(TWinControl* Control);
void SetUniText(TWinControl* Control, const WideString& Text);
TWideCaptionHolder* GetCaptionHolder(TWinControl* Control, const WideString& Default);

void TrapUniWindow(TWinControl* Control);
void UntrapUniWindow(TWinControl* Control);
// An input method's result string sent to the window as characters; false for other messages.
bool DeliverImeResult(HWND Window, const TMessage& Message);
// WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
bool IsTextMessage(UINT Msg);
