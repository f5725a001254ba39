#pragma once
// Hint windows and what a control may change of its hint before it shows (CM_HINTSHOW).
#include "platform/forms/Controls.h"

// What the application is about to show; a control answering CM_HINTSHOW (LParam: THintInfo*)
// may change any of it, and a non-zero result suppresses the hint.
struct THintInfo {
  TControl* HintControl = nullptr;
  TClass HintWindowClass = nullptr;  // a THintWindow class
  TPoint HintPos;                    // screen position of the window's top-left corner
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;                  // HintControl's client coordinates: moving out hides the hint
  TPoint CursorPos;                  // HintControl's client coordinates
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  AnsiString HintStr;
  void* HintData = nullptr;
};

// A borderless top-most window that shows a hint without taking the focus.
class THintWindow : public TCustomControl {
  RK4T_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  ~THintWindow() override;
  // Shows AHint in Rect (screen), moved inside the monitor it starts on.
  virtual void ActivateHint(TRect Rect, const AnsiString& AHint);
  virtual void ActivateHintData(TRect Rect, const AnsiString& AHint, void* AData);
  // The window size that AHint needs, no wider than MaxWidth, at (0, 0).
  virtual TRect CalcHintRect(int MaxWidth, const AnsiString& AHint, void* AData);
  virtual bool IsHintMsg(MSG& Msg);
  // Hides the hint by destroying its window.
  void ReleaseHandle();
  bool Showing() const override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

// The class of the window the application shows hints in; a THintWindow class.
extern TClass HintWindowClass;
// The parts of a hint "short|long".
AnsiString GetShortHint(const AnsiString& Hint);
AnsiString GetLongHint(const AnsiString& Hint);
