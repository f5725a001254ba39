#include "widgets/editors/AsgCombo.h"

#include <algorithm>

#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Theme.h"
#include "widgets/drawing/VersionText.h"
#include "widgets/editors/EditorLooks.h"

TASGCustomCombo::TASGCustomCombo(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 4;
  FOldColor = FColor;
  FOldParentColor = FParentColor;
  FFlat = true;
  FMouseInControl = false;
  LayoutParts();
}

void TASGCustomCombo::SetButtonWidth(int Value) {
  if (Value < 14 || Value > 32) return;
  FButtonWidth = Value;
  LayoutParts();
  Invalidate();
}

void TASGCustomCombo::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  SetCtl3D(!Value);
  LayoutParts();
  Invalidate();
}

void TASGCustomCombo::SetEtched(bool Value) {
  if (FEtched == Value) return;
  FEtched = Value;
  Invalidate();
}

void TASGCustomCombo::SetDropWidth(int Value) {
  FDropWidth = Value;
  if (Value > 0) Perform(CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

DWORD TASGCustomCombo::GetVersionNr() const { return 0x01020001; }

AnsiString TASGCustomCombo::GetVersion() const { return VersionText(GetVersionNr()); }

bool TASGCustomCombo::Is3DBorderControl() const {
  if (ComponentState().Contains(csDesigning)) return false;
  if (!FFocusBorder) return false;
  if (FMouseInControl) return true;
  // The focus sits in the edit part for the edit styles.
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  return active && (active == this || ContainsControl(active));
}

TColor TASGCustomCombo::ParentBrushColor() const { return FParent ? FParent->GetColor() : clBtnFace; }

void TASGCustomCombo::LayoutParts() {
  TCustomComboBox::LayoutParts();
  // The edit part ends where the own button's band begins, so it never covers the button.
  if (!FFlat || !FEdit || !HasEdit() || GetStyle() == csSimple || GetBiDiMode() != bdLeftToRight) return;
  int limit = GetClientWidth() - FButtonWidth - 4;
  int width = std::min(FEdit->Width(), std::max(limit - FEdit->Left(), 0));
  if (width != FEdit->Width()) FEdit->SetBounds(FEdit->Left(), FEdit->Top(), width, FEdit->Height());
}

// ---- painting -------------------------------------------------------------------------------------

void TASGCustomCombo::DrawButton(HDC DC) {
  int cw = GetClientWidth();
  TRect r(0, 0, FWidth, FHeight);
  r.left = cw - FButtonWidth;
  if (FIsWinXP) {
    if (HTHEME theme = OpenThemeData(FHandle, "combobox")) {
      InflateRect(&r, -1, -1);
      bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
      DrawThemeBackground(theme, DC, CP_DROPDOWNBUTTON, held ? CBXS_PRESSED : CBXS_NORMAL, &r, nullptr);
      CloseThemeData(theme);
      // Our combo box draws a button of its own in its default painting: keep it off ours.
      ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
      return;
    }
  }
  r.top += 1;
  r.bottom -= 1;
  OffsetRect(&r, -2, 1);
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  ExcludeClipRect(DC, cw - FButtonWidth - 4, 0, cw + 2, GetClientHeight());
}

void TASGCustomCombo::WMPaint(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  bool began = false;
  if (!dc) {
    dc = BeginPaint(FHandle, &ps);
    began = true;
  }
  int saved = SaveDC(dc);
  try {
    if (GetStyle() != csSimple) {
      HBRUSH brush = CreateSolidBrush(ColorToRGB(FColor));
      RECT client = GetClientRect();
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      if (GetBiDiMode() == bdLeftToRight) DrawButton(dc);
    }
    PaintWindow(dc);
  } catch (...) {
    RestoreDC(dc, saved);
    if (began) EndPaint(FHandle, &ps);
    throw;
  }
  RestoreDC(dc, saved);
  if (began) EndPaint(FHandle, &ps);
  DrawBorders();
}

void TASGCustomCombo::DrawBorders() {
  if (!FFlat || !FHandle) return;
  HDC dc = GetWindowDC(FHandle);
  try {
    DrawControlBorder(dc);
    if (GetStyle() != csSimple && GetBiDiMode() == bdLeftToRight) DrawButtonBorder(dc);
  } catch (...) {
    ReleaseDC(FHandle, dc);
    throw;
  }
  ReleaseDC(FHandle, dc);
}

void TASGCustomCombo::DrawControlBorder(HDC DC) {
  RECT r(0, 0, FWidth, FHeight);
  bool sunken = Is3DBorderControl();
  HBRUSH outer = CreateSolidBrush(sunken ? GetSysColor(COLOR_BTNFACE) : ColorToRGB(ParentBrushColor()));
  HBRUSH inner = CreateSolidBrush(ColorToRGB(FColor));
  if (sunken) {
    DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FrameRect(DC, &r, outer);
    InflateRect(&r, -1, -1);
    FrameRect(DC, &r, inner);
  } else {
    FrameRect(DC, &r, outer);
    // The themed combo box keeps its inner ring.
    if (!(ThemedLook(FIsWinXP, FHandle, "combobox") && CommonControlsThemed())) {
      InflateRect(&r, -1, -1);
      FrameRect(DC, &r, outer);
    }
  }
  DeleteObject(outer);
  DeleteObject(inner);
}

void TASGCustomCombo::DrawButtonBorder(HDC DC) {
  if (ThemedLook(FIsWinXP, FHandle, "combobox")) return;
  int cw = GetClientWidth(), ch = GetClientHeight();
  ExcludeClipRect(DC, cw - FButtonWidth + 4, 4, cw - 4, ch - 4);
  RECT r(0, 0, FWidth, FHeight);
  r.left = cw - FButtonWidth - 4;
  InflateRect(&r, -2, -2);
  r.bottom += 2;
  r.right += 1;
  DrawEdge(DC, &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
}

// ---- messages -------------------------------------------------------------------------------------

void TASGCustomCombo::CMEnabledChanged(TMessage& Message) {
  if (FFlat) {
    FSwitchingLook = true;
    try {
      if (GetEnabled()) {
        // Color first: setting it clears ParentColor, which must come back as it was.
        SetColor(FOldColor);
        SetParentColor(FOldParentColor);
      } else {
        FOldParentColor = GetParentColor();
        FOldColor = GetColor();
        SetParentColor(true);
      }
    } catch (...) {
      FSwitchingLook = false;
      throw;
    }
    FSwitchingLook = false;
  }
  TCustomComboBox::Dispatch(Message);
}

void TASGCustomCombo::Dispatch(TMessage& Message) {
  bool designing = ComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    case WM_PAINT:
      if (!FFlat) break;
      WMPaint(Message);
      return;
    case WM_NCPAINT:
      TCustomComboBox::Dispatch(Message);
      if (FFlat) DrawBorders();
      return;
    case CM_ENTER: case CM_EXIT:
      TCustomComboBox::Dispatch(Message);
      if (!designing) DrawBorders();
      return;
    case CM_MOUSEENTER:
      TCustomComboBox::Dispatch(Message);
      if (!FMouseInControl && GetEnabled()) {
        FMouseInControl = true;
        DrawBorders();
      }
      if (FAutoFocus && CanFocus() && !Focused()) SetFocus();
      return;
    case CM_MOUSELEAVE:
      TCustomComboBox::Dispatch(Message);
      if (FMouseInControl && GetEnabled()) {
        FMouseInControl = false;
        DrawBorders();
      }
      return;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      return;
    case CM_COLORCHANGED:
      TCustomComboBox::Dispatch(Message);
      // A colour given while disabled is the one enabling brings back.
      if (FFlat && !GetEnabled() && !FSwitchingLook) {
        FOldColor = GetColor();
        FOldParentColor = GetParentColor();
      }
      return;
    case CN_COMMAND: {
      TCustomComboBox::Dispatch(Message);
      UINT code = HIWORD(Message.WParam);
      if ((code == CBN_DROPDOWN || code == CBN_CLOSEUP) && FHandle) {
        RECT r = GetClientRect();
        r.left = r.right - FButtonWidth;
        InvalidateRect(FHandle, &r, FALSE);
      }
      return;
    }
    default: break;
  }
  TCustomComboBox::Dispatch(Message);
}

RK4T_PUBLISHED(TASGCustomCombo)
RK4T_PUBLISHED(TASGComboBox)
