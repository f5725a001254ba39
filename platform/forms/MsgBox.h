#pragma once
// Message boxes of our own drawing: MessageDlg and its kin with Russian captions, the window
// system's MessageBox, and the application's exception display.
#include "platform/forms/Forms.h"

RK4T_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
RK4T_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp)
using TMsgDlgButtons = Set<TMsgDlgBtn, 16>;
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// MessageBox flags and answers.
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
               MB_ICONINFORMATION = 0x40, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
               MB_DEFBUTTON4 = 0x300,
               MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// A message dialog not yet shown: buttons named Yes, No, OK, Cancel, Abort, Retry, Ignore, All,
// NoToAll, YesToAll, Help; the text in a control named Message, the icon in one named Image.
TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Shows the dialog modally and returns the modal result of the button pressed. Buttons stand in
// the order of TMsgDlgBtn; OK, else Yes, else the first is the default (Enter). Esc and the frame's
// close button answer as Cancel, else No, else OK, whichever the dialog has; a dialog with none of
// them (Abort/Retry/Ignore) ignores Esc and has no close button.
int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
// The same at a screen position (-1 keeps the centre of the screen for that coordinate).
int MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X, int Y);
void ShowMessage(const AnsiString& Msg);
void ShowMessagePos(const AnsiString& Msg, int X, int Y);
// The window system's message box: caption, text, buttons and icon from Type; returns IDOK...IDNO.
// Buttons in the system's order: OK | OK, Cancel | Abort, Retry, Ignore | Yes, No, Cancel | Yes, No |
// Retry, Cancel, with their accelerators. MB_DEFBUTTONn makes the n-th of them the default. Esc and
// the close button answer IDOK for MB_OK and IDCANCEL where there is a Cancel button; Yes/No and
// Abort/Retry/Ignore have no such answer: Esc does nothing and the close button is disabled.
int MessageBox(HWND hWnd, const char* Text, const char* Caption, UINT Type);

// Caption texts of the dialog types and buttons.
AnsiString MsgDlgTypeCaption(TMsgDlgType DlgType);
AnsiString MsgDlgButtonCaption(TMsgDlgBtn Button);

// Makes the application show exceptions in a message box (title: the application's title; one OK
// button). Done when this unit is linked in; callable again after a test replaced the display.
void UseMessageBoxForExceptions();

// Draws the icon of a dialog type in a 32 x 32 square at X, Y.
void DrawMessageIcon(TCanvas* Canvas, int X, int Y, TMsgDlgType DlgType);
