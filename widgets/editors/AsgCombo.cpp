/*
 * Gives two combo box classes a flat look with hot tracking, and draws the border and button for
 * one of them. Dispatch routes the messages: WM_PAINT fills the background, draws the button and
 * lets the base paint the rest, after which DrawBorders works on the whole window. Mouse and focus
 * messages change what Is3DBorderControl answers, so they redraw the borders alone. The drawing
 * steps rely on the clip region that earlier steps leave behind, so their order matters.
 */
#include "widgets/editors/AsgCombo.h"

#include <algorithm>

#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Theme.h"
#include "widgets/drawing/VersionText.h"
#include "widgets/editors/EditorLooks.h"
#include "widgets/editors/UniCombo.h"

// ---- the flat look on either combo box ------------------------------------------------------------

template <class Base>
TFlatComboOf<Base>::TFlatComboOf(TComponent* AOwner) : Base(AOwner) {
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 4;
  FOldColor = this->FColor;
  FOldParentColor = this->FParentColor;
  FFlat = true;
  FMouseInControl = false;
  // Needs FButtonWidth and FFlat set first. Virtual calls made during construction stop at this
  // class, so a HasOwnButton test from here gets this class's answer, not a descendant's.
  LayoutParts();
}

template <class Base>
void TFlatComboOf<Base>::SetButtonWidth(int Value) {
  if (Value < 14 || Value > 32) return;
  FButtonWidth = Value;
  LayoutParts();
  this->Invalidate();
}

template <class Base>
void TFlatComboOf<Base>::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  this->SetCtl3D(!Value);
  LayoutParts();
  this->Invalidate();
}

template <class Base>
void TFlatComboOf<Base>::SetEtched(bool Value) {
  if (FEtched == Value) return;
  FEtched = Value;
  this->Invalidate();
}

template <class Base>
void TFlatComboOf<Base>::SetDropWidth(int Value) {
  FDropWidth = Value;
  if (Value > 0) this->Perform(CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

template <class Base>
bool TFlatComboOf<Base>::Is3DBorderControl() const {
  if (this->ComponentState().Contains(csDesigning)) return false;
  if (!FFocusBorder) return false;
  if (FMouseInControl) return true;
  // The focus sits in the edit part for the edit styles.
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  return active && (active == this || this->ContainsControl(active));
}

template <class Base>
TColor TFlatComboOf<Base>::ParentBrushColor() const {
  return this->FParent ? this->FParent->GetColor() : clBtnFace;
}

template <class Base>
void TFlatComboOf<Base>::LayoutParts() {
  Base::LayoutParts();
  // The edit part ends where the own button's band begins, so it never covers the button.
  TComboEdit* edit = this->FEdit;
  if (!FFlat || !edit || !this->HasEdit() || !HasOwnButton()) return;
  // With a client width of 120 and a button of 20, the limit is 120 - 20 - 4 = 96, so an edit
  // starting at 3 gets at most 93 pixels. This step can narrow the edit but not widen it, and the
  // width does not go below 0.
  int limit = this->GetClientWidth() - FButtonWidth - 4;
  int width = std::min(edit->Width(), std::max(limit - edit->Left(), 0));
  if (width != edit->Width()) edit->SetBounds(edit->Left(), edit->Top(), width, edit->Height());
}

template <class Base>
void TFlatComboOf<Base>::WMPaint(TMessage& Message) {
  HWND handle = this->FHandle;
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  bool began = false;
  // A message that brings its own device context is drawn there, and that context stays its
  // sender's. BeginPaint and EndPaint are paired only when the paint was opened here.
  if (!dc) {
    dc = BeginPaint(handle, &ps);
    began = true;
  }
  // DrawButton cuts the button out of the clip region so that PaintWindow cannot paint over it.
  // Restoring the saved state lifts that cut again, on the exception path too.
  int saved = SaveDC(dc);
  try {
    if (this->GetStyle() != csSimple) {
      HBRUSH brush = CreateSolidBrush(ColorToRGB(this->FColor));
      RECT client = this->GetClientRect();
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      if (HasOwnButton()) DrawButton(dc);
    }
    this->PaintWindow(dc);
  } catch (...) {
    RestoreDC(dc, saved);
    if (began) EndPaint(handle, &ps);
    throw;
  }
  RestoreDC(dc, saved);
  if (began) EndPaint(handle, &ps);
  // DrawBorders takes a window device context of its own, which is not limited to the update
  // region of the paint that has just ended, so the whole border is renewed.
  DrawBorders();
}

template <class Base>
void TFlatComboOf<Base>::DrawBorders() {
  HWND handle = this->FHandle;
  if (!FFlat || !handle) return;
  HDC dc = GetWindowDC(handle);
  try {
    DrawControlBorder(dc);
    if (HasOwnButton()) DrawButtonBorder(dc);
  } catch (...) {
    ReleaseDC(handle, dc);
    throw;
  }
  ReleaseDC(handle, dc);
}

template <class Base>
void TFlatComboOf<Base>::CMEnabledChanged(TMessage& Message) {
  if (FFlat) {
    // The colour setters below can raise CM_COLORCHANGED while the combo is disabled. Without this
    // flag that handler would take the parent's colour for the combo's own and overwrite the saved
    // pair.
    FSwitchingLook = true;
    try {
      if (this->GetEnabled()) {
        // Color first: setting it clears ParentColor, which must come back as it was.
        this->SetColor(FOldColor);
        this->SetParentColor(FOldParentColor);
      } else {
        // Both values are read before SetParentColor(true) replaces them; the other order would
        // save the parent's colour as the one to bring back.
        FOldParentColor = this->GetParentColor();
        FOldColor = this->GetColor();
        this->SetParentColor(true);
      }
    } catch (...) {
      FSwitchingLook = false;
      throw;
    }
    FSwitchingLook = false;
  }
  Base::Dispatch(Message);
}

template <class Base>
void TFlatComboOf<Base>::Dispatch(TMessage& Message) {
  bool designing = this->ComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    case WM_PAINT:
      if (!FFlat) break;
      WMPaint(Message);
      return;
    case WM_NCPAINT:
      Base::Dispatch(Message);
      if (FFlat) DrawBorders();
      return;
    case CM_ENTER: case CM_EXIT:
      Base::Dispatch(Message);
      if (!designing) DrawBorders();
      return;
    case CM_MOUSEENTER:
      Base::Dispatch(Message);
      if (!FMouseInControl && this->GetEnabled()) {
        FMouseInControl = true;
        DrawBorders();
      }
      if (FAutoFocus && this->CanFocus() && !this->Focused()) this->SetFocus();
      return;
    case CM_MOUSELEAVE:
      Base::Dispatch(Message);
      if (FMouseInControl && this->GetEnabled()) {
        FMouseInControl = false;
        DrawBorders();
      }
      return;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      return;
    case CM_COLORCHANGED:
      Base::Dispatch(Message);
      // A colour given while disabled is the one enabling brings back.
      if (FFlat && !this->GetEnabled() && !FSwitchingLook) {
        FOldColor = this->GetColor();
        FOldParentColor = this->GetParentColor();
      }
      return;
    case CN_COMMAND: {
      Base::Dispatch(Message);
      UINT code = HIWORD(Message.WParam);
      // Opening or closing the list queues just the button's band for repainting: with a client
      // width of 120 and a button of 20, x from 100 to 120. The background is not erased, since
      // WMPaint fills it in the flat look.
      if ((code == CBN_DROPDOWN || code == CBN_CLOSEUP) && this->FHandle) {
        RECT r = this->GetClientRect();
        r.left = r.right - FButtonWidth;
        InvalidateRect(this->FHandle, &r, FALSE);
      }
      return;
    }
    default: break;
  }
  Base::Dispatch(Message);
}

template <class Base>
bool TFlatComboOf<Base>::DrawThemedButton(HDC DC, const TRect& R) {
  if (!FIsWinXP) return false;
  HTHEME theme = OpenThemeData(this->FHandle, "combobox");
  if (!theme) return false;
  RECT r = R;
  // The mouse buttons are polled at paint time, where the high bit means down at this moment; no
  // pressed state is kept between paints.
  bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
  DrawThemeBackground(theme, DC, CP_DROPDOWNBUTTON, held ? CBXS_PRESSED : CBXS_NORMAL, &r, nullptr);
  CloseThemeData(theme);
  // Our combo box draws a button of its own in its default painting: keep it off ours.
  ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
  return true;
}

template <class Base>
TFlatComboOf<Base>::TBorderBrushes::~TBorderBrushes() {
  // The brushes go when the caller's local variable leaves its scope, so a border drawing that
  // throws does not leak them.
  if (Outer) DeleteObject(Outer);
  if (Inner) DeleteObject(Inner);
}

template <class Base>
void TFlatComboOf<Base>::BeginControlBorder(HDC DC, RECT& R, TBorderBrushes& Brushes) {
  // In the sunken case BF_ADJUST moves R in by the one-pixel edge, and the outer brush then rings
  // it. For a 100 by 22 window R comes back as (1, 1, 99, 21), the ring just drawn, so the caller
  // must shrink it once more before adding its own. In the flat case nothing is drawn and R is
  // still the whole window.
  R = RECT(0, 0, this->FWidth, this->FHeight);
  Brushes.Sunken = Is3DBorderControl();
  Brushes.Outer = CreateSolidBrush(Brushes.Sunken ? GetSysColor(COLOR_BTNFACE) : ColorToRGB(ParentBrushColor()));
  Brushes.Inner = CreateSolidBrush(ColorToRGB(this->FColor));
  if (Brushes.Sunken) {
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FrameRect(DC, &R, Brushes.Outer);
  }
}

// The member bodies are defined here and not in the header, so other translation units can link
// only against the classes instantiated at this point.
template class TFlatComboOf<TCustomComboBox>;
template class TFlatComboOf<TCustomUNIComboBox>;

// ---- the 8-bit flat combo -------------------------------------------------------------------------

DWORD TASGCustomCombo::GetVersionNr() const { return 0x01020001; }

AnsiString TASGCustomCombo::GetVersion() const { return VersionText(GetVersionNr()); }

void TASGCustomCombo::DrawButton(HDC DC) {
  int cw = GetClientWidth();
  TRect r(0, 0, FWidth, FHeight);
  r.left = cw - FButtonWidth;
  TRect themed = r;
  InflateRect(&themed, -1, -1);
  if (DrawThemedButton(DC, themed)) return;
  // With a client width of 120, a button of 20 and a window of 124 by 24, the rectangle goes from
  // (100, 0, 124, 24) to (100, 1, 124, 23), and the shift makes it (98, 2, 122, 24).
  r.top += 1;
  r.bottom -= 1;
  OffsetRect(&r, -2, 1);
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  // Keeps the default painting off the button and the four pixels to its left, the same band that
  // LayoutParts keeps the edit part out of.
  ExcludeClipRect(DC, cw - FButtonWidth - 4, 0, cw + 2, GetClientHeight());
}

void TASGCustomCombo::DrawControlBorder(HDC DC) {
  RECT r;
  TBorderBrushes b;
  BeginControlBorder(DC, r, b);
  if (b.Sunken) {
    InflateRect(&r, -1, -1);
    FrameRect(DC, &r, b.Inner);
  } else {
    FrameRect(DC, &r, b.Outer);
    // The themed combo box keeps its inner ring.
    if (!(ThemedLook(FIsWinXP, FHandle, "combobox") && CommonControlsThemed())) {
      InflateRect(&r, -1, -1);
      FrameRect(DC, &r, b.Outer);
    }
  }
}

void TASGCustomCombo::DrawButtonBorder(HDC DC) {
  if (ThemedLook(FIsWinXP, FHandle, "combobox")) return;
  int cw = GetClientWidth(), ch = GetClientHeight();
  // Cuts the middle of the button out of the clip region so that the edge cannot touch the face.
  // For a client area of 120 by 20 and a button of 20 that is x 104 to 116 and y 4 to 16.
  ExcludeClipRect(DC, cw - FButtonWidth + 4, 4, cw - 4, ch - 4);
  RECT r(0, 0, FWidth, FHeight);
  r.left = cw - FButtonWidth - 4;
  InflateRect(&r, -2, -2);
  r.bottom += 2;
  r.right += 1;
  DrawEdge(DC, &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
}

RK4T_PUBLISHED(TASGCustomCombo)
RK4T_PUBLISHED(TASGComboBox)
