// The grid's hint window.
#include "widgets/grid/HTMLHintWindow.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/HTMLOutputs.h"

// One name is shared by all hint windows and handed out by reference, so callers set it by
// assignment. Measuring and painting both read it; a change between the two would make the text
// miss its measured size.
AnsiString& HintFontName() {
  static AnsiString name;
  return name;
}

namespace {
// The text's size in R: encoded Unicode on one line, anything else through the renderer.
TPoint Measure(TCanvas* c, const AnsiString& text, const TRect& R) {
  if (TextType(text, true) == ttUnicode) {
    WideString w = DecodeWideStr(text);
    c->Font()->SetName(HintFontName());
    RECT r = R;
    // DT_CALCRECT draws nothing and only fits r to the text. DT_NOPREFIX keeps an ampersand as a
    // plain character, here as in Paint, so the widths match.
    DrawTextExW(c->Handle(), w.data(), static_cast<int>(w.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX,
                nullptr);
    return TPoint(r.right - r.left, r.bottom - r.top);
  }
  THTMLOutputs o;
  HTMLDrawEx(c, text, R, nullptr, 0, 0, -1, -1, 1, false, true, false, false, false, false, true, false, 1.0, clBlue,
             clNone, clNone, TColor(0x808080), o.Anchor, o.Strip, o.FocusAnchor, o.AnchorHint, o.XSize, o.YSize,
             o.HyperLinks, o.MouseLink, o.HoverRect, o.ControlRect, o.ControlID, o.ControlValue, o.ControlType, nullptr,
             nullptr, nullptr);
  return TPoint(o.XSize, o.YSize);
}
}  // namespace

TPoint THTMLHintWindow::MeasureText(const AnsiString& AHint, const TRect& R) {
  // The font is assigned afresh each time, because the Unicode branch of Measure changes the
  // canvas font's name.
  Canvas()->Font()->Assign(GetFont());
  return Measure(Canvas(), AHint, R);
}

void THTMLHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // Paint draws the frame itself, so the system border is taken away.
  Params.Style &= ~DWORD(WS_BORDER);
  Params.WindowClassStyle |= CS_DROPSHADOW;
}

TRect THTMLHintWindow::CalcHintRect(int MaxWidth, const AnsiString& AHint, void*) {
  const TPoint s = MeasureText(AHint, TRect(0, 0, MaxWidth, 4096));
  return TRect(0, 0, s.x, s.y);
}

void THTMLHintWindow::ActivateHint(TRect Rect, const AnsiString& AHint) {
  SetText(AHint);
  const TPoint s = MeasureText(AHint, TRect(Rect.left, Rect.top, Rect.left + 1008, Rect.top + 4096));
  FTextWidth = s.x;
  FTextHeight = s.y;
  // A text of 100 by 13 at (10, 20) gives a window from (10, 20) to (126, 37).
  TRect r(Rect.left, Rect.top, Rect.left + s.x + 16, Rect.top + s.y + 4);
  const TRect mon = Screen->MonitorFromPoint(TPoint(r.left, r.top), mdNearest)->BoundsRect();
  // On a monitor ending at 1920, a right edge of 1950 moves the window by -32, to 1918.
  if (r.right > mon.right) OffsetRect(&r, mon.right - r.right - 2, 0);
  if (r.bottom > mon.bottom) OffsetRect(&r, 0, mon.bottom - r.bottom - 2);
  SetBounds(r.left, r.top, r.Width(), r.Height());
  HandleNeeded();
  // SWP_NOACTIVATE leaves the focus where it is while the hint appears; the size was already set
  // by SetBounds.
  SetWindowPos(Handle(), HWND_TOPMOST, r.left, r.top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  SetVisible(true);
  Invalidate();
}

void THTMLHintWindow::Paint() {
  TCanvas* c = Canvas();
  const TRect r = GetClientRect();
  c->Brush()->SetColor(GetColor());
  c->FillRect(r);
  c->Pen()->SetColor(cl3DLight);
  c->MoveTo(r.left, r.bottom - 2);
  c->LineTo(r.left, r.top);
  c->LineTo(r.right - 1, r.top);
  c->Pen()->SetColor(cl3DDkShadow);
  // LineTo leaves out its end point, so the right edge runs to one pixel above the top to cover
  // the corner.
  c->MoveTo(r.left, r.bottom - 1);
  c->LineTo(r.right - 1, r.bottom - 1);
  c->LineTo(r.right - 1, r.top - 1);
  // The height measured in ActivateHint centres the text: in a client area 17 high, a text of 13
  // starts 2 below the top.
  const int top = r.top + (r.Height() - FTextHeight) / 2;
  const TRect t(r.left + 4, top, r.right - 4, top + FTextHeight + 8);
  c->Brush()->SetColor(GetColor());
  c->Font()->Assign(GetFont());
  const AnsiString text = GetText();
  if (TextType(text, true) == ttUnicode) {
    WideString w = DecodeWideStr(text);
    c->Font()->SetName(HintFontName());
    RECT tr = t;
    SetBkMode(c->Handle(), TRANSPARENT);
    DrawTextExW(c->Handle(), w.data(), static_cast<int>(w.size()), &tr, DT_SINGLELINE | DT_NOPREFIX, nullptr);
    return;
  }
  THTMLOutputs o;
  HTMLDrawEx(c, text, t, nullptr, 0, 0, -1, -1, 1, false, false, false, false, false, false, true, false, 1.0,
             TColor(0xFF0000), clNone, clNone, TColor(0x808080), o.Anchor, o.Strip, o.FocusAnchor, o.AnchorHint, o.XSize,
             o.YSize, o.HyperLinks, o.MouseLink, o.HoverRect, o.ControlRect, o.ControlID, o.ControlValue, o.ControlType,
             nullptr, nullptr, nullptr);
}

void THTMLHintWindow::Dispatch(TMessage& Message) {
  // A new text only repaints and does not reach the base; the size is set in ActivateHint.
  if (Message.Msg == CM_TEXTCHANGED) {
    Invalidate();
    return;
  }
  THintWindow::Dispatch(Message);
}
