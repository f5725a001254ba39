#pragma once
// THTMLHintWindow: the grid's hint window. It draws mini-HTML or encoded Unicode text in a flat
// framed window; the grid shows its cell, scroll and size hints in it.
//
// Rules a user can check:
// - The window is the measured text plus 16 pixels wide and plus 4 high; the text is measured in a
//   width of 1008 pixels. It stays on the monitor nearest its top-left corner, 2 pixels inside the
//   right and bottom edges when it would pass them.
// - Encoded Unicode text is drawn on one line in the font named by HintFontName().
#include "platform/forms/Hints.h"

// The font name of the grid that last prepared a hint, for encoded Unicode hint texts.
AnsiString& HintFontName();

class THTMLHintWindow : public THintWindow {
  RK4T_CLASS(THTMLHintWindow, THintWindow)
 public:
  explicit THTMLHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}
  // The text's own size at (0, 0), without margins.
  TRect CalcHintRect(int MaxWidth, const AnsiString& AHint, void* AData) override;
  void ActivateHint(TRect Rect, const AnsiString& AHint) override;
  int MeasuredWidth() const { return FTextWidth; }
  int MeasuredHeight() const { return FTextHeight; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  TPoint MeasureText(const AnsiString& AHint, const TRect& R);
  int FTextWidth = 0, FTextHeight = 0;
};
