/*
 * Draws the pieces of standard controls and falls back to classic drawing when no theme can serve.
 * The shape functions turn a look, a check state or a direction into a part and state number and
 * hand them to Part, which tries the theme first. They rely on theme states lying in consecutive
 * groups, so that a look becomes an offset from the group's normal state. Text and Bevel draw on a
 * canvas's DC without going through Part.
 */
#include "platform/forms/ThemePaint.h"

#include "platform/graphics/Theme.h"

#include <map>
#include <string>

namespace formspaint {

void FillRect(HDC DC, const TRect& Rect, COLORREF Color) {
  if (Rect.IsEmpty()) return;
  HBRUSH b = CreateSolidBrush(Color);
  ::FillRect(DC, &Rect, b);
  DeleteObject(b);
}

void FrameRect(HDC DC, const TRect& Rect, COLORREF Color) {
  if (Rect.IsEmpty()) return;
  HBRUSH b = CreateSolidBrush(Color);
  ::FrameRect(DC, &Rect, b);
  DeleteObject(b);
}

namespace {
// Theme handles are opened on first use and kept in the map for later calls. A failed open is
// stored as null too, so that class goes straight to the fallback from then on.
void Part(HDC DC, const char* ThemeClass, int PartId, int State, const TRect& Rect) {
  static std::map<std::string, HTHEME> themes;
  HTHEME th = nullptr;
  if (IsThemeActive()) {
    auto it = themes.find(ThemeClass);
    if (it == themes.end()) it = themes.emplace(ThemeClass, OpenThemeData(nullptr, ThemeClass)).first;
    th = it->second;
  }
  // A failed theme draw falls through to the classic drawing, just like a missing theme.
  if (th && DrawThemeBackground(th, DC, PartId, State, &Rect, nullptr) == S_OK) return;
  RECT r = Rect;
  std::string cls = ThemeClass;
  if (cls == "button") {
    UINT s = 0;
    if (PartId == BP_PUSHBUTTON) {
      s = DFCS_BUTTONPUSH;
      if (State == PBS_PRESSED) s |= DFCS_PUSHED;
      if (State == PBS_DISABLED) s |= DFCS_INACTIVE;
    } else if (PartId == BP_CHECKBOX) {
      s = DFCS_BUTTONCHECK;
      // The comparisons depend on the state order: CBS_MIXEDNORMAL is 9 and CBS_CHECKEDNORMAL is
      // 5, so a mixed box passes both tests and gets both flags.
      if (State >= CBS_CHECKEDNORMAL) s |= DFCS_CHECKED;
      if (State >= CBS_MIXEDNORMAL) s |= DFCS_BUTTON3STATE;
    } else if (PartId == BP_RADIOBUTTON) {
      s = DFCS_BUTTONRADIO;
      if (State >= RBS_CHECKEDNORMAL) s |= DFCS_CHECKED;
    } else if (PartId == BP_GROUPBOX) {
      DrawEdge(DC, &r, EDGE_ETCHED, BF_RECT);
      return;
    }
    DrawFrameControl(DC, &r, DFC_BUTTON, s);
    return;
  }
  FillRect(DC, Rect, kFace);
  FrameRect(DC, Rect, kBorder);
}

}  // namespace

namespace {
int Index(Look s) {
  switch (s) {
    case Look::Hot: return 1;
    case Look::Pressed: return 2;
    case Look::Disabled: return 3;
    default: return 0;
  }
}
}  // namespace

void PushButton(HDC DC, const TRect& Rect, Look State) {
  // Defaulted has a state of its own, because Index gives it 0. Pressed gives PBS_NORMAL + 2, that
  // is 1 + 2 = 3, PBS_PRESSED.
  int s = State == Look::Defaulted ? PBS_DEFAULTED : PBS_NORMAL + Index(State);
  Part(DC, "button", BP_PUSHBUTTON, s, Rect);
}

void CheckBox(HDC DC, const TRect& Rect, int Check, Look State) {
  int base = Check == 1 ? CBS_CHECKEDNORMAL : Check == 2 ? CBS_MIXEDNORMAL : CBS_UNCHECKEDNORMAL;
  Part(DC, "button", BP_CHECKBOX, base + Index(State), Rect);
}

void RadioButton(HDC DC, const TRect& Rect, bool Checked, Look State) {
  Part(DC, "button", BP_RADIOBUTTON, (Checked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL) + Index(State), Rect);
}

void GroupFrame(HDC DC, const TRect& Rect, bool Enabled) { Part(DC, "button", BP_GROUPBOX, Enabled ? 1 : 2, Rect); }

void ScrollArrow(HDC DC, const TRect& Rect, int Direction, Look State) {
  static const int base[] = {ABS_UPNORMAL, ABS_DOWNNORMAL, ABS_LEFTNORMAL, ABS_RIGHTNORMAL};
  // The mask keeps any Direction inside the four entries. Down and pressed gives 5 + 2 = 7,
  // ABS_DOWNPRESSED.
  Part(DC, "scrollbar", SBP_ARROWBTN, base[Direction & 3] + Index(State), Rect);
}

void ScrollThumb(HDC DC, const TRect& Rect, bool Horizontal, Look State) {
  Part(DC, "scrollbar", Horizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, SCRBS_NORMAL + Index(State), Rect);
}

void ScrollTrack(HDC DC, const TRect& Rect, bool Horizontal, bool Pressed) {
  Part(DC, "scrollbar", Horizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT, Pressed ? SCRBS_PRESSED : SCRBS_NORMAL,
       Rect);
}

HDC FontDC(TCanvas* Canvas) {
  HDC dc = Canvas->Handle();
  SelectObject(dc, Canvas->Font()->Handle());
  return dc;
}

TRect Text(TCanvas* Canvas, const AnsiString& Caption, TRect Rect, UINT Flags, bool Enabled) {
  HDC dc = FontDC(Canvas);
  SetBkMode(dc, TRANSPARENT);
  COLORREF old = 0;
  if (!Enabled) old = SetTextColor(dc, kGrayText);
  else SetTextColor(dc, ColorToRGB(Canvas->Font()->GetColor()));
  RECT r = Rect;
  DrawText(dc, Caption.c_str(), static_cast<int>(Caption.size()), &r, Flags);
  (void)old;
  return r;
}

void Bevel(TCanvas* Canvas, TRect Rect, int Cut) {
  // bvNone 0, bvLowered 1, bvRaised 2, bvSpace 3
  if (Cut == 0 || Cut == 3) return;
  HDC dc = Canvas->Handle();
  COLORREF tl = Cut == 2 ? kLight : kShadow;
  COLORREF br = Cut == 2 ? kShadow : kLight;
  // The top and left lines stop one pixel short, leaving the shared corners to the bottom and
  // right lines. In a 10 by 10 rectangle the top line covers x 0 to 8.
  FillRect(dc, TRect(Rect.left, Rect.top, Rect.right - 1, Rect.top + 1), tl);
  FillRect(dc, TRect(Rect.left, Rect.top, Rect.left + 1, Rect.bottom - 1), tl);
  FillRect(dc, TRect(Rect.left, Rect.bottom - 1, Rect.right, Rect.bottom), br);
  FillRect(dc, TRect(Rect.right - 1, Rect.top, Rect.right, Rect.bottom), br);
}

}  // namespace formspaint
