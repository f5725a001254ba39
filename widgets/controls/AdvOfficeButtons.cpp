/*
 * Draws and runs check boxes and radio buttons: a bitmap mark beside an HTML caption that may hold
 * links. The shared base handles mouse, keys, focus and accelerators, keeps the pressed, hot and
 * focused flags, and leaves the outcome to the derived classes through ReleasedInside,
 * SpaceReleased and AcceleratorHit. Those change the checked state, and the next Paint asks
 * MarkName for the bitmap that fits state and flags. Links respond only while the control has the
 * focus. A check box toggles, while a radio button is checked by gaining the focus and turns off
 * its group under the same parent.
 */
#include "widgets/controls/AdvOfficeButtons.h"

#include "platform/rtl/Resources.h"
#include "platform/rtl/ShellOpen.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/VersionText.h"

namespace {
// The mark's strips, invalidated when only the mark changes.
constexpr int kCheckStrip = 20;
constexpr int kPressStrip = 16;

// With the mouse captured, coordinates can be negative or beyond the control's size, so all four
// sides are tested.
bool Inside(const TControl* C, int X, int Y) { return X >= 0 && X <= C->Width() && Y >= 0 && Y <= C->Height(); }
}  // namespace

// ---- TAdvOfficeButton ------------------------------------------------------------------------------

TAdvOfficeButton::TAdvOfficeButton(TComponent* AOwner) : TCustomControl(AOwner) {
  // Done before any paint, because Paint loads the mark by its resource name.
  RegisterOfficeButtonMarks();
  // Paint leaves the area round the mark and caption unfilled, so the control must not claim to
  // cover its background.
  FControlStyle.Exclude(csOpaque);
  FPictureCache = std::make_unique<THTMLPictureCache>();
  SetParentColor(true);
  SetTabStop(false);
}

// Both components may outlive the button, so they must stop holding it as a listener.
TAdvOfficeButton::~TAdvOfficeButton() {
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FContainer) FContainer->RemoveFreeNotification(this);
}

AnsiString TAdvOfficeButton::GetVersion() const { return VersionText(GetVersionNr()); }

void TAdvOfficeButton::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TAdvOfficeButton::SetButtonVertAlign(TTextLayout Value) {
  if (FButtonVertAlign == Value) return;
  FButtonVertAlign = Value;
  Invalidate();
}

void TAdvOfficeButton::SetEllipsis(bool Value) {
  if (FEllipsis == Value) return;
  FEllipsis = Value;
  Invalidate();
}

void TAdvOfficeButton::SetShadowColor(TColor Value) {
  if (FShadowColor == Value) return;
  FShadowColor = Value;
  Invalidate();
}

void TAdvOfficeButton::SetShadowOffset(int Value) {
  if (FShadowOffset == Value) return;
  FShadowOffset = Value;
  Invalidate();
}

void TAdvOfficeButton::SetURLColor(TColor Value) {
  if (FURLColor == Value) return;
  FURLColor = Value;
  Invalidate();
}

// The old list is released before the new one is watched, and none is allowed. The watch lets
// Notification clear the pointer when the list is freed first.
void TAdvOfficeButton::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}

void TAdvOfficeButton::SetPictureContainer(TPictureContainer* Value) {
  if (FContainer) FContainer->RemoveFreeNotification(this);
  FContainer = Value;
  if (FContainer) FContainer->FreeNotification(this);
  Invalidate();
}

// Clears a reference to a component that is going away; otherwise the next paint would draw the
// caption with a dangling pointer.
void TAdvOfficeButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FContainer) FContainer = nullptr;
}

void TAdvOfficeButton::Loaded() {
  TCustomControl::Loaded();
  // Taken after loading, when the cursor has its stored value; MouseMove puts it back when the
  // pointer leaves a link.
  FSavedCursor = GetCursor();
}

void TAdvOfficeButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Painted at the next paint rather than at once: a paint from inside SetBounds here leaves a
  // sibling resized just before without its own paint on the headless window system.
  if (HandleAllocated()) Invalidate();
}

// Repaints just a strip on the mark's side, leaving the caption alone. With right alignment in a
// control 120 wide, a strip of 20 runs from x = 100 to 120. Without a window there is nothing to
// repaint.
void TAdvOfficeButton::InvalidateMark(int Width) {
  if (!HandleAllocated()) return;
  TRect r = GetClientRect();
  if (FAlignment == taRightJustify) r.left = r.right - Width;
  else r.right = Width;
  InvalidateRect(Handle(), &r, TRUE);
}

// The client area less the mark's indent on whichever side the mark is. Painting and link
// hit-testing both use it, so a change here moves the links together with the text.
TRect TAdvOfficeButton::CaptionRect() const {
  TRect r = GetClientRect();
  r.top += 4;
  if (FAlignment == taRightJustify) {
    r.left = 0;
    r.right -= CaptionIndent();
  } else {
    r.left += CaptionIndent();
  }
  return r;
}

// Places the mark vertically by FButtonVertAlign, 4 pixels down unless centred or at the bottom.
// For example, a 13 by 13 mark centred in a 120 by 20 control gets y = 10 - 6 = 4, and
// right-aligned it gets x = 120 - 13 - 1 = 106.
TRect TAdvOfficeButton::MarkRect(int Width, int Height) const {
  const TRect client = GetClientRect();
  int y = 4;
  if (FButtonVertAlign == tlCenter) y = client.Height() / 2 - Height / 2;
  else if (FButtonVertAlign == tlBottom) y = client.bottom - Height - MarkBottomGap();
  int x = FAlignment == taRightJustify ? client.right - Width - 1 : 0;
  return TRect(x, y, x + Width, y + Height);
}

// Draws the caption and returns the size of the drawn text in XSize and YSize, which Paint needs
// for the focus rectangle. IsAnchor repeats this call with a point to test, so layout arguments
// changed here must change there too.
void TAdvOfficeButton::DrawCaption(TCanvas* Canvas, const TRect& R, TColor Links, int& XSize, int& YSize) {
  AnsiString anchor, strip, focusAnchor;
  int links = 0, mouseLink = 0;
  TRect hover;
  AdvOfficeButtons::HTMLDrawEx(Canvas, GetText(), R, FImages, 0, 0, -1, -1, FShadowOffset, false, false, false,
                               false, false, false, !FEllipsis, 1.0, Links, clNone, clNone, FShadowColor, anchor,
                               strip, focusAnchor, XSize, YSize, links, mouseLink, hover, FPictureCache.get(),
                               FContainer, 0);
}

void TAdvOfficeButton::Paint() {
  TCanvas* C = Canvas();
  C->Font()->Assign(GetFont());
  if (FDrawParentBackground) PaintParentBackground(this, C->Handle());

  TBitmap mark;
  mark.LoadFromResourceName(HInstance, MarkName());
  mark.SetTransparent(true);  // the bottom-left pixel's colour is the background
  TRect m = MarkRect(mark.Width(), mark.Height());
  C->Draw(m.left, m.top, &mark);

  TRect r = CaptionRect();
  int xs = 0, ys = 0;
  if (Enabled()) {
    DrawCaption(C, r, FURLColor, xs, ys);
  } else {
    // Embossed: white one pixel down and right, grey on top; links alike.
    TColor keep = C->Font()->GetColor();
    C->Font()->SetColor(clWhite);
    // The white copy goes first so that the grey one covers it except along the shifted edge. The
    // second call also overwrites xs and ys, so the focus rectangle fits the unshifted text.
    DrawCaption(C, TRect(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1), clWhite, xs, ys);
    C->Font()->SetColor(TColor(0x808080));
    DrawCaption(C, r, TColor(0x808080), xs, ys);
    C->Font()->SetColor(keep);
  }
  if (FFocused) {
    // Every other pixel, top, right, bottom, left.
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
    HDC dc = C->Handle();
    HGDIOBJ old = SelectObject(dc, pen);
    const int l = r.left, t = r.top, rt = r.left + xs + 3, b = r.top + ys;
    MoveToEx(dc, l, t, nullptr);
    LineTo(dc, rt, t);
    LineTo(dc, rt, b);
    LineTo(dc, l, b);
    LineTo(dc, l, t);
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// Runs the caption's layout in hit-test mode and returns the link under the point, or an empty
// string. The font is assigned first because the layout depends on it, and this can run outside a
// paint.
AnsiString TAdvOfficeButton::IsAnchor(int X, int Y) {
  // The caption as it is painted: its links are where they show, whichever side the mark is on.
  TCanvas* C = Canvas();
  C->Font()->Assign(GetFont());
  AnsiString anchor, strip, focusAnchor;
  int xs = 0, ys = 0, links = 0, mouseLink = 0;
  TRect hover;
  if (AdvOfficeButtons::HTMLDrawEx(C, GetText(), CaptionRect(), FImages, X, Y, -1, -1, FShadowOffset, true, false,
                                   false, false, false, false, !FEllipsis, 1.0, FURLColor, clNone, clNone,
                                   FShadowColor, anchor, strip, focusAnchor, xs, ys, links, mouseLink, hover,
                                   FPictureCache.get(), FContainer, 0))
    return anchor;
  return "";
}

// ---- pointer and keys ------------------------------------------------------------------------------

void TAdvOfficeButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Lets MouseUp tell a press that began here from a button released after being pressed
  // elsewhere.
  FPressed = true;
  AnsiString anchor;
  // FFocused is read before any SetFocus here, so the press that brings the focus is not tested
  // for links. An openable link goes to the shell, and any other is left to OnAnchorClick.
  if (FFocused) {
    anchor = IsAnchor(X, Y);
    if (!anchor.empty()) {
      if (IsOpenableLink(anchor)) ShellOpenLink(anchor);
      else if (OnAnchorClick) OnAnchorClick(this, anchor);
    }
  } else if (CanFocus()) {
    SetFocus();
  }
  // A press on a link neither captures the mouse nor shows the mark pressed.
  if (anchor.empty()) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    SetMouseCapture(true);
    FDown = true;
  }
  InvalidateMark(kPressStrip);
}

void TAdvOfficeButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetMouseCapture(false);
  FDown = false;
  // The derived class changes its state before the inherited MouseUp runs, and FPressed is cleared
  // last because this test needs it.
  if (Inside(this, X, Y) && FPressed) ReleasedInside();
  TCustomControl::MouseUp(Button, Shift, X, Y);
  InvalidateMark(kPressStrip);
  FPressed = false;
}

void TAdvOfficeButton::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging out of the control while captured shows the mark released, and dragging back shows it
  // pressed again.
  if (MouseCapture()) FDown = Inside(this, X, Y);
  if (FFocused) {
    AnsiString anchor = IsAnchor(X, Y);
    if (!anchor.empty()) {
      // Raises OnAnchorEnter once per link rather than on each move. Going straight from one link
      // to another raises it for the second with no OnAnchorExit between.
      if (GetCursor() == crDefault || anchor != FLastAnchor) {
        FLastAnchor = anchor;
        SetCursor(crHandPoint);
        if (OnAnchorEnter) OnAnchorEnter(this, anchor);
      }
    } else if (GetCursor() == crHandPoint) {
      SetCursor(FSavedCursor);
      if (OnAnchorExit) OnAnchorExit(this, "");
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TAdvOfficeButton::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FReturnIsTab) {
    // The changed key is what the inherited handler sees, while the posted message delivers a real
    // Tab press to the window.
    Key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (Key == VK_SPACE) {
    FDown = true;
    InvalidateMark(kPressStrip);
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TAdvOfficeButton::KeyUp(Word& Key, TShiftState) {
  // Releases end here: OnKeyUp does not see them.
  if (Key != VK_SPACE) return;
  FDown = false;
  SpaceReleased();
  InvalidateMark(kPressStrip);
}

void TAdvOfficeButton::CMDialogChar(TMessage& Message) {
  // The caption's accelerator counts only if the control can take the focus. A result of 1 marks
  // the character as handled; otherwise the inherited handler gets it.
  if (IsAccel(Word(Message.WParam), GetText()) && CanFocus()) {
    AcceleratorHit();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

void TAdvOfficeButton::DoEnter() {
  TCustomControl::DoEnter();
  FFocused = true;
  // The whole control: the focus rectangle is round the caption, beyond the mark's strip.
  Invalidate();
}

void TAdvOfficeButton::DoExit() {
  TCustomControl::DoExit();
  FFocused = false;
  // The focus rectangle goes with the parent's painting under it.
  bool keep = FDrawParentBackground;
  FDrawParentBackground = true;
  // Repaint paints at once, so the flag can be restored straight after; a plain Invalidate would
  // paint later, with the old value.
  Repaint();
  FDrawParentBackground = keep;
}

void TAdvOfficeButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHot = Message.Msg == CM_MOUSEENTER;
      // The mark shows it at once.
      InvalidateMark(kCheckStrip);
      if (HandleAllocated()) UpdateWindow(Handle());
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- TCustomAdvOfficeCheckBox ----------------------------------------------------------------------

TCustomAdvOfficeCheckBox::TCustomAdvOfficeCheckBox(TComponent* AOwner) : TAdvOfficeButton(AOwner) {
  // The box raises OnClick itself.
  FControlStyle.Exclude(csClickEvents);
  SetBounds(Left(), Top(), 120, 20);
}

// Sets the state from a yes or no, so a third state is replaced. Unlike SetState it repaints the
// whole control even when nothing changes.
void TCustomAdvOfficeCheckBox::SetChecked(bool Value) {
  FState = Value ? cbChecked : cbUnchecked;
  Invalidate();
}

void TCustomAdvOfficeCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  InvalidateMark(kCheckStrip);
}

void TCustomAdvOfficeCheckBox::Toggle() {
  if (!FReadOnly) SetChecked(!GetChecked());
}

// Pressed wins over hot, and hot over normal. A state other than cbChecked shows the unchecked
// mark.
const char* TCustomAdvOfficeCheckBox::MarkName() const {
  bool checked = FState == cbChecked;
  if (GetDown()) return checked ? "KDROFCCD" : "KDROFCUD";
  if (Hot()) return checked ? "KDROFCCH" : "KDROFCUH";
  return checked ? "KDROFCC" : "KDROFCU";
}

// Toggles first, so the OnClick handler sees the new state. A read-only box keeps its state but
// still raises OnClick.
void TCustomAdvOfficeCheckBox::AcceleratorHit() {
  Toggle();
  if (OnClick) OnClick(this);
  if (GetTabStop()) SetFocus();
}

void TCustomAdvOfficeCheckBox::ReleasedInside() {
  // A press normally brings the focus before the release, so this stops a box that could not take
  // it from toggling.
  if (!FFocused) return;
  Toggle();
  Click();
}

void TCustomAdvOfficeCheckBox::SpaceReleased() {
  Toggle();
  Click();
}

TAdvOfficeCheckBox::TAdvOfficeCheckBox(TComponent* AOwner) : TCustomAdvOfficeCheckBox(AOwner) {
  SetText(ClassName());
}

// ---- TAdvOfficeRadioButton -------------------------------------------------------------------------

TAdvOfficeRadioButton::TAdvOfficeRadioButton(TComponent* AOwner) : TAdvOfficeButton(AOwner) {
  SetBounds(Left(), Top(), 135, 20);
  SetText(ClassName());
}

void TAdvOfficeRadioButton::SetURLColor(TColor Value) {
  TAdvOfficeButton::SetURLColor(Value);
  Invalidate();
}

// The tab stop follows the check, so Tab reaches the group at its checked button. FChecked is set
// and the siblings are off before OnClick runs, so a handler finds one button checked. Setting the
// present value does nothing, which keeps repeated calls from raising OnClick again.
void TAdvOfficeRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  SetTabStop(Value);
  FChecked = Value;
  if (Value) {
    TurnSiblingsOff();
    DoClick();
  }
  InvalidateMark(kPressStrip);
}

// Clears the other buttons with the same group index under the same parent. Each gets
// SetChecked(false), which neither raises OnClick nor calls back here, so there is no recursion.
void TAdvOfficeRadioButton::TurnSiblingsOff() {
  TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TAdvOfficeRadioButton*>(parent->Controls(i));
    if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
  }
}

void TAdvOfficeRadioButton::DoClick() {
  if (OnClick) OnClick(this);
}

const char* TAdvOfficeRadioButton::MarkName() const {
  if (GetDown()) return FChecked ? "KDROFRCD" : "KDROFRUD";
  if (Hot()) return FChecked ? "KDROFRCH" : "KDROFRUH";
  return FChecked ? "KDROFRC" : "KDROFRU";
}

void TAdvOfficeRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Focus first (which checks the button), so that a link is handled on the first press too.
  if (Button == mbLeft && CanFocus()) SetFocus();
  TAdvOfficeButton::MouseDown(Button, Shift, X, Y);
}

void TAdvOfficeRadioButton::DoEnter() {
  TCustomControl::DoEnter();
  FFocused = true;
  // Arriving by Tab or by mouse checks the button. After a mouse press the release therefore finds
  // it checked and changes nothing.
  SetChecked(true);
  Invalidate();
}

void TAdvOfficeRadioButton::AcceleratorHit() {
  SetChecked(true);
  // SetChecked has just turned the tab stop on for a newly checked button, so it takes the focus;
  // DoEnter then finds it checked and raises no second click.
  if (GetTabStop()) SetFocus();
}

void TAdvOfficeRadioButton::ReleasedInside() {
  if (!FChecked) SetChecked(true);
}

void TAdvOfficeRadioButton::SpaceReleased() {
  if (!FChecked) SetChecked(true);
}

RK4T_PUBLISHED(TAdvOfficeButton)
RK4T_PUBLISHED(TCustomAdvOfficeCheckBox)
RK4T_PUBLISHED(TAdvOfficeCheckBox)
RK4T_PUBLISHED(TAdvOfficeRadioButton)
