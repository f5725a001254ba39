#pragma once
// Drawing shared by the standard controls: theme parts with a plain fallback, captions with
// accelerator marks, bevels and focus rectangles, all in the one flat look of the theme painter.
#include "platform/graphics/Graphics.h"

namespace formspaint {

enum class Look { Normal, Hot, Pressed, Disabled, Defaulted };
// Theme parts; without themes, the classic frame controls.
void PushButton(HDC DC, const TRect& Rect, Look State);
void CheckBox(HDC DC, const TRect& Rect, int Check, Look State);  // Check: 0 off, 1 on, 2 mixed
void RadioButton(HDC DC, const TRect& Rect, bool Checked, Look State);
void GroupFrame(HDC DC, const TRect& Rect, bool Enabled);
void ScrollArrow(HDC DC, const TRect& Rect, int Direction, Look State);  // 0 up, 1 down, 2 left, 3 right
void ScrollThumb(HDC DC, const TRect& Rect, bool Horizontal, Look State);
void ScrollTrack(HDC DC, const TRect& Rect, bool Horizontal, bool Pressed);
// The canvas's DC with the canvas font selected, for GDI text calls made past the canvas.
HDC FontDC(TCanvas* Canvas);
// Caption text in the control's font; DT_ flags; grey when disabled. Returns the text rectangle
// (DT_CALCRECT in Flags only measures).
TRect Text(TCanvas* Canvas, const AnsiString& Caption, TRect Rect, UINT Flags, bool Enabled);
// A one-pixel bevel: raised is light on the top and left, lowered the other way round.
void Bevel(TCanvas* Canvas, TRect Rect, int Cut);  // a TBevelCut
// The frame colours of the flat look.
constexpr COLORREF kBorder = RGB(173, 173, 173);
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kAccent = RGB(0, 120, 215);
constexpr COLORREF kHotFill = RGB(229, 241, 251);
constexpr COLORREF kPressedFill = RGB(204, 228, 247);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kGrayText = RGB(131, 131, 131);
void FillRect(HDC DC, const TRect& Rect, COLORREF Color);
void FrameRect(HDC DC, const TRect& Rect, COLORREF Color);

}  // namespace formspaint
