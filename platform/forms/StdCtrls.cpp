/*
 * Implements labels, buttons, check boxes, radio buttons, group boxes and the scroll bar, which
 * paint themselves through the formspaint helpers. Messages enter through each class's Dispatch,
 * which answers some and hands others to its base. TButtonControl holds the shared hot, pressed
 * and space-key state; its descendants override Click to set a modal result or change a check
 * state, and reach the base Click from there. In the scroll bar, mouse, timer and keys all end in
 * DoScroll, which shows a position to the handler before applying it.
 */
#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <cstdio>

#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"

using namespace formspaint;

namespace {

// Size of the check and radio marks and the gap to their caption.
constexpr int kMark = 13;
constexpr int kMarkGap = 4;

void PrepareCanvasFont(TCanvas* canvas, TFont* font) {
  canvas->Font()->Assign(font);
}

}  // namespace

// ---- TCustomLabel ----------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
  FWidth = 65;
  FHeight = 17;
  FAutoSize = true;
}

UINT TCustomLabel::DrawTextFlags() const {
  UINT f = DT_EXPANDTABS;
  if (FWordWrap) f |= DT_WORDBREAK;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  // Left alignment needs no branch, since DT_LEFT is 0.
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  else if (FAlignment == taCenter) f |= DT_CENTER;
  return f;
}

void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  AnsiString text = GetLabelText();
  // An empty caption and a lone accelerator mark still measure one line.
  if (text.empty() || (FShowAccelChar && text == "&")) text += ' ';
  Canvas()->Font()->Assign(GetFont());
  // When measuring, the result comes back through Rect and nothing is drawn. Paint and
  // AdjustBounds rely on this to learn the text height.
  if (Flags & DT_CALCRECT) {
    HDC dc = FontDC(Canvas());
    RECT r = Rect;
    DrawText(dc, text.c_str(), int(text.size()), &r, Flags);
    Rect = r;
    return;
  }
  formspaint::Text(Canvas(), text, Rect, Flags, GetEnabled());
}

void TCustomLabel::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = GetClientRect();
  if (!GetTransparent()) FillRect(dc, r, ColorToRGB(FColor));
  UINT flags = DrawTextFlags();
  if (FLayout != tlTop) {
    // Vertical placement: measure first, then move the text rectangle.
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    int h = calc.Height();
    // With a client height of 40 and text 13 high, bottom layout moves the text down 27 pixels and
    // centre layout 13.
    int offset = FLayout == tlBottom ? r.Height() - h : (r.Height() - h) / 2;
    r.top += offset;
  }
  DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
  // Calls during loading are ignored because Loaded sizes the label once at the end. FAutoSizing
  // blocks re-entry, since the SetBounds below can lead back here through AdjustSize.
  if (ComponentState().Contains(csLoading) || !FAutoSize || FAutoSizing) return;
  ++FAutoSizing;
  // Measuring needs a DC: the screen's does.
  HDC dc = GetDC(nullptr);
  Canvas()->SetHandle(dc);
  TRect r = GetClientRect();
  // Without wrapping, the present width must not limit the measurement, so the rectangle is made
  // far wider than a caption needs.
  if (!FWordWrap) r.right = r.left + 32000;
  // Alignment is left out so that the text is measured from the left edge and not placed somewhere
  // in the widened rectangle.
  UINT flags = DrawTextFlags() & ~UINT(DT_RIGHT | DT_CENTER);
  DoDrawText(r, flags | DT_CALCRECT);
  // The canvas only borrowed the DC, so it must let go of it before the release.
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  int x = FLeft;
  // A wrapping label keeps its width and only its height follows the text.
  int w = FWordWrap ? FWidth : r.Width();
  // A right-aligned label keeps its right edge, a centred one its centre.
  if (!FWordWrap) {
    // For a label at 100 with width 65 whose text now needs 45, right alignment gives a left of
    // 120, keeping the right edge at 165; centring gives 110.
    if (FAlignment == taRightJustify) x = FLeft + FWidth - w;
    else if (FAlignment == taCenter) x = FLeft + (FWidth - w) / 2;
  }
  SetBounds(x, FTop, w, r.Height());
  --FAutoSizing;
}

void TCustomLabel::AdjustSize() { AdjustBounds(); }

void TCustomLabel::Loaded() {
  // The inherited call comes first, because AdjustBounds does nothing while csLoading is set.
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment moves the text within the bounds but does not change its measured size, so a repaint
  // is enough.
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (GetTransparent() == Value) return;
  // Transparency is stored as the absence of csOpaque in the control style, not in a field of its
  // own.
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The label borrows the control it names. It asks to be told of that control's destruction, and
  // ends the old request before it switches to another.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this the pointer would dangle, and the accelerator would call into a destroyed
  // control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    // Alt with the label's accelerator focuses the control it names.
    if (FFocusControl && GetEnabled() && FShowAccelChar && IsAccel(static_cast<Word>(Message.WParam), GetText()) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
    }
    // The message ends here whether or not it matched; a Result of 1 is what marks the key as
    // taken.
    return;
  }
  TGraphicControl::Dispatch(Message);
}

// ---- TButtonControl --------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csClickEvents, csCaptureMouse, csDoubleClicks};
  FTabStop = true;
}

void TButtonControl::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TButtonControl::Dispatch(TMessage& Message) {
  // Cases that break still reach the inherited Dispatch at the end; cases that return have
  // answered the message completely.
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      FHot = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      FHot = false;
      Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      // Otherwise the control could still look pressed or hot when it is enabled again.
      if (!FEnabled) FPressed = FHot = false;
      break;
    case WM_SETFOCUS: case WM_KILLFOCUS:
      // If focus leaves while the space bar is held, a later key-up must not count as a click.
      if (Message.Msg == WM_KILLFOCUS) FSpaceDown = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED: case CM_FONTCHANGED: case CM_COLORCHANGED:
      Invalidate();
      break;
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON;
      return;
    case CM_DIALOGCHAR:
      // Alt with the caption's accelerator clicks the control.
      if (IsAccel(static_cast<Word>(Message.WParam), GetText()) && CanFocus()) {
        SetFocus();
        // Setting the focus can run handlers that move it elsewhere, so the click happens only if
        // the focus really arrived.
        if (Focused()) Click();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FPressed = true;
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FControlState.Contains(csLButtonDown)) {
    // While the button is held, the pressed look follows the pointer: it goes when the pointer
    // leaves the control and returns when it comes back.
    bool inside = GetClientRect().Contains(TPoint(X, Y));
    if (inside != FPressed) {
      FPressed = inside;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only the look is reset here; unlike KeyUp, this method does not call Click itself.
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  // Space with a modifier key does not press the control.
  if (Key == VK_SPACE && Shift.Empty()) {
    FSpaceDown = true;
    FPressed = true;
    Invalidate();
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  // FSpaceDown proves that the key went down on this control; a key-up that began elsewhere is
  // ignored.
  if (Key == VK_SPACE && FSpaceDown) {
    // The state is cleared before Click, so a handler that opens a dialog does not leave the
    // control marked as pressed.
    FSpaceDown = false;
    FPressed = false;
    Invalidate();
    Click();
  }
  TCustomControl::KeyUp(Key, Shift);
}

// ---- TCustomButton ---------------------------------------------------------------------------------

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FWidth = 75;
  FHeight = 25;
}

void TCustomButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  if (TCustomForm* form = GetParentForm(this)) {
    // The button sends itself a focus message with the form's current active control, so the
    // CM_FOCUSCHANGED case recomputes FActive under the new FDefault.
    TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()), 0};
    WindowProc(m);
  }
  Invalidate();
}

void TCustomButton::Click() {
  // Set before the inherited click, so an OnClick handler can still change it, for example back to
  // mrNone to keep a dialog open.
  if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      int key = static_cast<int>(Message.WParam);
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      // Enter clicks the button that is active at the moment, which need not be the default one;
      // Escape clicks the cancel button. Either way the message is not passed on.
      if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) && shift.Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      return;
    }
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      // A focused button is active itself. The default button is active as long as no other button
      // has the focus: with an edit focused, Enter goes to the default button, but with another
      // button focused it goes to that one. A null focus also leaves the default active, since the
      // cast then yields null.
      bool active = focused == this || (FDefault && !dynamic_cast<TCustomButton*>(focused));
      if (active != FActive) {
        FActive = active;
        Invalidate();
      }
      return;
    }
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomButton::PaintContent(const TRect& Content, bool Enabled) {
  UINT flags = DT_CENTER | DT_VCENTER | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  TRect r = Content;
  // DT_VCENTER works only with single-line text, so a wrapped caption is measured first and its
  // top moved down by half the spare height.
  if (FWordWrap) {
    TRect calc = r;
    calc = formspaint::Text(Canvas(), GetText(), calc, flags | DT_CALCRECT, Enabled);
    r.top += (r.Height() - calc.Height()) / 2;
  }
  formspaint::Text(Canvas(), GetText(), r, flags, Enabled);
}

void TCustomButton::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = GetClientRect();
  bool enabled = GetEnabled();
  // The first match wins: a disabled button never looks pressed, and the hot look hides the
  // default one.
  Look state = !enabled ? Look::Disabled : FPressed ? Look::Pressed : FHot ? Look::Hot : FActive ? Look::Defaulted : Look::Normal;
  PushButton(dc, r, state);
  PrepareCanvasFont(Canvas(), GetFont());
  TRect content = r;
  InflateRect(&content, -4, -3);
  // The caption moves one pixel down and right while pressed; the focus frame stays, as it is
  // built from the full rectangle.
  if (FPressed) OffsetRect(&content, 1, 1);
  PaintContent(content, enabled);
  if (Focused()) {
    TRect f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

// ---- TCustomCheckBox -------------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  FWidth = 97;
  FHeight = 17;
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  // The base Click is named explicitly, because this class's own Click toggles and would change
  // the state again. Assigning the state in code therefore also raises a click, except while
  // loading or when FClicksDisabled is set.
  if (!ComponentState().Contains(csLoading) && !FClicksDisabled) TButtonControl::Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomCheckBox::Toggle() {
  // With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it grayed is
  // skipped. A box that is already grayed goes to checked in both cases.
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

// A click toggles; the state change itself fires OnClick.
void TCustomCheckBox::Click() { Toggle(); }

void TCustomCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == BM_GETCHECK) {
    Message.Result = FState == cbChecked ? 1 : FState == cbGrayed ? 2 : 0;
    return;
  }
  if (Message.Msg == BM_SETCHECK) {
    // Values other than 1 and 2 uncheck the box. The change goes through SetState, so it raises a
    // click like any other.
    SetState(Message.WParam == 1 ? cbChecked : Message.WParam == 2 ? cbGrayed : cbUnchecked);
    return;
  }
  TButtonControl::Dispatch(Message);
}

namespace {

// Shared by check boxes and radio buttons: places the mark at one edge, gives the rest to the
// caption, and frames the caption when focused.
void PaintMarkAndCaption(TCustomControl* c, TCanvas* canvas, TColor color, bool radio, int check, Look markState,
                         TAlignment alignment, bool wordWrap, bool focused) {
  HDC dc = canvas->Handle();
  TRect r = c->GetClientRect();
  if (!(c->ControlStyle().Contains(csParentBackground))) FillRect(dc, r, ColorToRGB(color));
  // In a control 17 pixels high the 13-pixel mark starts at row 2.
  int top = (r.Height() - kMark) / 2;
  bool left = alignment == taRightJustify;  // the caption to the right of the mark
  TRect mark = left ? TRect(0, top, kMark, top + kMark) : TRect(r.right - kMark, top, r.right, top + kMark);
  if (radio) RadioButton(dc, mark, check != 0, markState);
  else CheckBox(dc, mark, check, markState);
  canvas->Font()->Assign(c->GetFont());
  // The caption begins at 17, the mark plus the gap, or ends 17 pixels before the right edge when
  // the mark is on the right.
  TRect text = left ? TRect(kMark + kMarkGap, 0, r.right, r.bottom) : TRect(0, 0, r.right - kMark - kMarkGap, r.bottom);
  UINT flags = (wordWrap ? DT_WORDBREAK : DT_SINGLELINE) | DT_VCENTER | (left ? DT_LEFT : DT_RIGHT);
  // Measured before drawing, since both the wrapped offset and the focus frame depend on the text
  // size.
  TRect drawn = formspaint::Text(canvas, c->GetText(), text, flags | DT_CALCRECT, c->GetEnabled());
  if (wordWrap) {
    int off = (text.Height() - drawn.Height()) / 2;
    // Text taller than the control stays at the top, so its first line remains visible.
    text.top += std::max(0, off);
  }
  formspaint::Text(canvas, c->GetText(), text, flags, c->GetEnabled());
  if (focused && !c->GetText().empty()) {
    TRect f = drawn;
    // For a caption left of the mark, the frame is shifted until its right edge meets that of the
    // text area.
    int off = left ? 0 : text.right - drawn.right;
    OffsetRect(&f, off, wordWrap ? 0 : (text.Height() - drawn.Height()) / 2);
    InflateRect(&f, 1, 0);
    // Widening the frame by a pixel must not push it past the control's edge.
    f.right = std::min<LONG>(f.right, r.right);
    DrawFocusRect(dc, &f);
  }
}

Look MarkState(bool enabled, bool pressed, bool hot) {
  if (!enabled) return Look::Disabled;
  if (pressed) return Look::Pressed;
  if (hot) return Look::Hot;
  return Look::Normal;
}

}  // namespace

void TCustomCheckBox::Paint() {
  PaintMarkAndCaption(this, Canvas(), FColor, false, int(FState), MarkState(GetEnabled(), FPressed, FHot), FAlignment,
                      FWordWrap, Focused());
}

// ---- TRadioButton ----------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FWidth = 113;
  FHeight = 17;
  // Starts outside the tab order; SetChecked makes the checked button the tab stop.
  FTabStop = false;
}

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // The tab stop follows the check, so Tab enters a group at its checked button.
  FTabStop = Value;
  Invalidate();
  if (Value) {
    if (FParent) {
      // Radio buttons with the same parent form one group. The nested calls pass false, so they
      // neither search the group again nor raise a click; only the newly checked button clicks.
      for (TControl* c : FParent->ControlList())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && r != this) r->SetChecked(false);
    }
    if (!ComponentState().Contains(csLoading) && !FClicksDisabled) TButtonControl::Click();
  }
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// Clicking a button that is already checked does nothing, because SetChecked returns early, so no
// second click event follows.
void TRadioButton::Click() { SetChecked(true); }

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == BM_GETCHECK) {
    Message.Result = FChecked ? 1 : 0;
    return;
  }
  if (Message.Msg == BM_SETCHECK) {
    SetChecked(Message.WParam != 0);
    return;
  }
  if (Message.Msg == CM_ENTER) {
    // Reaching a radio button with the arrow keys checks it.
    if (!FChecked && (GetKeyState(VK_LEFT) < 0 || GetKeyState(VK_RIGHT) < 0 || GetKeyState(VK_UP) < 0 ||
                      GetKeyState(VK_DOWN) < 0))
      SetChecked(true);
  }
  TButtonControl::Dispatch(Message);
}

void TRadioButton::Paint() {
  PaintMarkAndCaption(this, Canvas(), FColor, true, FChecked ? 1 : 0, MarkState(GetEnabled(), FPressed, FHot), FAlignment,
                      FWordWrap, Focused());
}

// ---- TCustomGroupBox -------------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  FControlStyle.Exclude(csParentBackground);
  FWidth = 185;
  FHeight = 105;
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // The screen's DC is used, so the layout does not depend on the control having a window yet.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  TEXTMETRICA tm;
  GetTextMetrics(dc, &tm);
  // The font must be deselected before the DC is given back.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Room for the caption line, then a margin of 2 on each side: with text 13 high, the children
  // start 15 pixels below the top.
  Rect.top += tm.tmHeight;
  InflateRect(&Rect, -2, -2);
}

void TCustomGroupBox::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = GetClientRect();
  FillRect(dc, r, ColorToRGB(FColor));
  Canvas()->Font()->Assign(GetFont());
  // The return value is not needed; the call is made so that the metrics read next belong to the
  // caption font.
  FontDC(Canvas());
  TEXTMETRICA tm;
  GetTextMetrics(dc, &tm);
  // The frame's top line runs through the middle of the caption: at row 6 for text 13 high.
  TRect frame(0, tm.tmHeight / 2, r.right, r.bottom);
  GroupFrame(dc, frame, GetEnabled());
  AnsiString caption = GetText();
  if (!caption.empty()) {
    TRect t(8, 0, r.right - 8, tm.tmHeight);
    TRect calc = formspaint::Text(Canvas(), caption, t, DT_SINGLELINE | DT_CALCRECT, true);
    // Clears the frame line behind the caption with 2 pixels to spare on each side, but stops 6
    // pixels before the right edge so that the corner remains.
    TRect back(calc.left - 2, 0, std::min<LONG>(calc.right + 2, r.right - 6), tm.tmHeight);
    FillRect(dc, back, ColorToRGB(FColor));
    formspaint::Text(Canvas(), caption, t, DT_SINGLELINE, GetEnabled());
  }
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(static_cast<Word>(Message.WParam), GetText()) && CanFocus()) {
      // The accelerator goes to the first control inside the group, not to the box itself.
      SelectFirst();
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // The font's height decides where the client area begins in AdjustClientRect, so the children
    // must be laid out again.
    Realign();
    Invalidate();
  }
  TCustomControl::Dispatch(Message);
}

// ---- TScrollBar ------------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque, csCaptureMouse};
  FWidth = 121;
  FHeight = GetSystemMetrics(SM_CYHSCROLL);
  FTabStop = true;
}

TScrollBar::~TScrollBar() {
  if (FTimer && HandleAllocated()) KillTimer(FHandle, FTimer);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Turning the bar swaps width and height. While loading this is skipped, since the streamed
  // bounds are taken as they are.
  if (!ComponentState().Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  Invalidate();
}

void TScrollBar::SetPageSize(int Value) {
  // A page may be at most the number of positions: for 0 to 99 that is 100. Zero means no page
  // size.
  if (Value < 0 || Value > FMax - FMin + 1) throw EInvalidOperation("Scroll bar property out of range");
  FPageSize = Value;
  // A larger page lowers the highest position allowed, so the current one is clamped again.
  SetParams(FPosition, FMin, FMax);
  Invalidate();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
  // With a page, the last position is the one whose page ends at AMax: for 0 to 99 and a page of
  // 10 that is 90.
  int top = FPageSize > 0 ? std::max(AMin, AMax - FPageSize + 1) : AMax;
  APosition = std::clamp(APosition, AMin, top);
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  Invalidate();
  // Runs after all fields are stored, so a handler reads the new range and position.
  if (changed && !ComponentState().Contains(csLoading)) Change();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

int TScrollBar::ArrowSize() const {
  int along = FKind == sbHorizontal ? FWidth : FHeight;
  int across = FKind == sbHorizontal ? FHeight : FWidth;
  // Arrows are square, but shrink to half the length on a short bar so that both fit: 17 on a bar
  // of 121 by 17, 10 on one only 20 long.
  return std::min(across, along / 2);
}

// Computes where the thumb starts and how long it is, in pixels along the bar. For a bar of 121 by
// 17, a range of 0 to 99 and a page of 10, the track is 87 and the thumb 87 * 10 / 100 = 8. At
// position 30 it starts at 17 + 79 * 30 / 90 = 43.
void TScrollBar::ThumbExtent(int& Start, int& Length) const {
  int along = FKind == sbHorizontal ? FWidth : FHeight;
  int arrow = ArrowSize();
  int track = along - 2 * arrow;
  int range = FMax - FMin + 1;
  Length = FPageSize > 0 ? track * FPageSize / std::max(1, range) : std::min(track, std::max(8, arrow));
  // Keeps the thumb at 8 pixels or more for tiny pages, unless the track itself is shorter.
  Length = std::clamp(Length, std::min(8, track), std::max(0, track));
  // The number of steps the position can take, which is 0 when the page covers the whole range;
  // the thumb then stays at the first arrow.
  int span = range - (FPageSize > 0 ? FPageSize : 1);
  Start = arrow + (span > 0 ? (track - Length) * (FPosition - FMin) / span : 0);
}

int TScrollBar::PosFromThumb(int ThumbStart) const {
  int along = FKind == sbHorizontal ? FWidth : FHeight;
  int arrow = ArrowSize();
  int start, len;
  ThumbExtent(start, len);
  int free = along - 2 * arrow - len;
  int span = (FMax - FMin + 1) - (FPageSize > 0 ? FPageSize : 1);
  if (free <= 0 || span <= 0) return FMin;
  // The inverse of ThumbExtent; adding half of free rounds to the nearest position. In the example
  // there, a start of 43 gives (26 * 90 + 39) / 79 = 30.
  return FMin + ((ThumbStart - arrow) * span + free / 2) / free;
}

void TScrollBar::PaintWindow(HDC DC) {
  TRect r = GetClientRect();
  bool horz = FKind == sbHorizontal;
  // A range with a single position also counts as disabled: the arrows are grayed and no thumb is
  // drawn.
  bool enabled = GetEnabled() && FMax > FMin;
  int arrow = ArrowSize();
  int start, len;
  ThumbExtent(start, len);
  // Turns a stretch along the bar into a rectangle across its full thickness, so the drawing below
  // serves both directions.
  auto span = [&](int a, int b) { return horz ? TRect(a, 0, b, r.bottom) : TRect(0, a, r.right, b); };
  int along = horz ? r.right : r.bottom;
  // FTrackPart numbers the parts in order along the bar: 1 first arrow, 2 track before the thumb,
  // 3 thumb, 4 track after it, 5 last arrow; 0 means nothing is held.
  ScrollTrack(DC, span(arrow, start), horz, FTrackPart == 2);
  ScrollTrack(DC, span(start + len, along - arrow), horz, FTrackPart == 4);
  auto arrowState = [&](int part) {
    if (!enabled) return Look::Disabled;
    if (FTrackPart == part) return Look::Pressed;
    return Look::Normal;
  };
  ScrollArrow(DC, span(0, arrow), horz ? 2 : 0, arrowState(1));
  ScrollArrow(DC, span(along - arrow, along), horz ? 3 : 1, arrowState(5));
  if (enabled && len > 0) ScrollThumb(DC, span(start, start + len), horz, FTrackPart == 3 ? Look::Pressed : Look::Normal);
  if (Focused()) {
    TRect f = r;
    InflateRect(&f, -1, -1);
    DrawFocusRect(DC, &f);
  }
}

void TScrollBar::DoScroll(TScrollCode Code, int Pos) {
  // Scroll takes Pos by reference, so an OnScroll handler can replace the position before it is
  // applied. The value may lie outside the range, as callers add steps without clamping.
  Scroll(Code, Pos);
  if (Code != scEndScroll) SetPosition(Pos);
}

void TScrollBar::Step() {
  int along = FKind == sbHorizontal ? FMousePos.x : FMousePos.y;
  int start, len;
  ThumbExtent(start, len);
  int page = FPageSize > 0 ? FPageSize : FLargeChange;
  switch (FTrackPart) {
    case 1: DoScroll(scLineUp, FPosition - FSmallChange); break;
    case 5: DoScroll(scLineDown, FPosition + FSmallChange); break;
    case 2:
      // Paging stops once the thumb has reached the pointer, even if the button is still held.
      if (along < start) DoScroll(scPageUp, FPosition - page);
      break;
    case 4:
      if (along >= start + len) DoScroll(scPageDown, FPosition + page);
      break;
    default: break;
  }
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TWinControl::MouseDown(Button, Shift, X, Y);
  // With a single position there is nothing to scroll, so no part is tracked.
  if (Button != mbLeft || !GetEnabled() || FMax <= FMin) return;
  FMousePos = TPoint(X, Y);
  int along = FKind == sbHorizontal ? X : Y;
  int total = FKind == sbHorizontal ? FWidth : FHeight;
  int arrow = ArrowSize();
  int start, len;
  ThumbExtent(start, len);
  if (along < arrow) FTrackPart = 1;
  else if (along >= total - arrow) FTrackPart = 5;
  else if (along < start) FTrackPart = 2;
  else if (along >= start + len) FTrackPart = 4;
  else {
    FTrackPart = 3;
    // The distance from the thumb's start to the pointer is kept during the drag, so the thumb
    // does not jump when it is grabbed.
    FGrab = along - start;
  }
  if (FTrackPart != 3) {
    Step();
    // The first step is taken at once; holding the button repeats it after 400 ms, then faster
    // from the timer message.
    if (HandleAllocated()) FTimer = SetTimer(FHandle, 1, 400, nullptr);
  }
  Invalidate();
}

void TScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TWinControl::MouseMove(Shift, X, Y);
  // Kept up to date for the timer's Step, which compares it with the thumb.
  FMousePos = TPoint(X, Y);
  if (FTrackPart == 3) {
    int along = FKind == sbHorizontal ? X : Y;
    // The pointer can be dragged past either end, so the result is limited to the same range
    // SetParams allows.
    int pos = std::clamp(PosFromThumb(along - FGrab), FMin, FPageSize > 0 ? FMax - FPageSize + 1 : FMax);
    if (pos != FPosition) DoScroll(scTrack, pos);
  }
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FTrackPart != 0) {
    // A finished drag reports its final position first; scEndScroll then follows for every part,
    // after tracking has been cleared.
    if (FTrackPart == 3) DoScroll(scPosition, FPosition);
    FTrackPart = 0;
    if (FTimer && HandleAllocated()) KillTimer(FHandle, FTimer);
    FTimer = 0;
    DoScroll(scEndScroll, FPosition);
    Invalidate();
  }
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void TScrollBar::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  int page = FPageSize > 0 ? FPageSize : FLargeChange;
  switch (Key) {
    case VK_LEFT: case VK_UP: DoScroll(scLineUp, FPosition - FSmallChange); break;
    case VK_RIGHT: case VK_DOWN: DoScroll(scLineDown, FPosition + FSmallChange); break;
    case VK_PRIOR: DoScroll(scPageUp, FPosition - page); break;
    case VK_NEXT: DoScroll(scPageDown, FPosition + page); break;
    case VK_HOME: DoScroll(scTop, FMin); break;
    // The handler receives FMax itself, even when a page size makes the last position smaller.
    case VK_END: DoScroll(scBottom, FMax); break;
    // Other keys leave here, so they send no scEndScroll.
    default: return;
  }
  DoScroll(scEndScroll, FPosition);
}

void TScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (FTrackPart != 0 && FTrackPart != 3) {
        // Setting a timer with the same window and id replaces the old one, so the interval drops
        // from 400 to 50 ms.
        if (FTimer && HandleAllocated()) FTimer = SetTimer(FHandle, 1, 50, nullptr);
        Step();
      }
      return;
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS: case WM_KILLFOCUS: case CM_ENABLEDCHANGED:
      Invalidate();
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased, because PaintWindow draws the bar itself; erasing first
      // would make it flicker.
      Message.Result = 1;
      return;
    case CM_CANCELMODE:
      // Drops the hold without sending scEndScroll; the position reached so far stays.
      FTrackPart = 0;
      if (FTimer && HandleAllocated()) KillTimer(FHandle, FTimer);
      FTimer = 0;
      break;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

RK4T_PUBLISHED(TCustomLabel)
RK4T_PUBLISHED(TLabel)
RK4T_PUBLISHED(TButtonControl)
RK4T_PUBLISHED(TCustomButton)
RK4T_PUBLISHED(TButton)
RK4T_PUBLISHED(TCustomCheckBox)
RK4T_PUBLISHED(TCheckBox)
RK4T_PUBLISHED(TRadioButton)
RK4T_PUBLISHED(TCustomGroupBox)
RK4T_PUBLISHED(TGroupBox)
RK4T_PUBLISHED(TScrollBar)
