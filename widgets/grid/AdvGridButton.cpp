// The grid's speed button: states, groups, looks, layout, painting and the mouse.
#include "widgets/grid/AdvGridButton.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ActnList.h"
#include "platform/forms/ThemePaint.h"
#include "widgets/drawing/AdvXPVS.h"

// ---- unit routines -------------------------------------------------------------------------------------

void DrawGridButtonGradient(TCanvas* Canvas, TColor From, TColor To, bool Horizontal, const TRect& R, int Steps,
                            TColor Frame) {
  // Steps is a divisor below, so zero or a negative count becomes a single band.
  if (Steps <= 0) Steps = 1;
  // System colours have to be resolved to real RGB values before their channels can be blended.
  const COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  const int size = Horizontal ? R.Width() : R.Height();
  // The extra pixel makes neighbouring bands overlap, so rounding leaves no gaps. A size of 20 in
  // 16 steps gives 1.25, rounded to 1, and a band of 2. The last bands are cut at R's edge.
  const int band = static_cast<int>(std::lround(static_cast<double>(size) / Steps)) + 1;
  auto channel = [Steps](int s, int e, int i) {
    // The index stops at Steps - 1, so the end colour is approached but not reached. From 0 to 160
    // in 16 steps, the last band has 150.
    return s + static_cast<int>(std::lround(static_cast<double>(i) * (e - s) / Steps));
  };
  for (int i = 0; i < Steps; ++i) {
    const TColor c = TColor(RGB(channel(GetRValue(a), GetRValue(b), i), channel(GetGValue(a), GetGValue(b), i),
                                channel(GetBValue(a), GetBValue(b), i)));
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    Canvas->Brush()->SetStyle(bsSolid);
    const int start = static_cast<int>(std::lround(static_cast<double>(i) * size / Steps));
    TRect r = R;
    if (Horizontal) {
      r.left = R.left + start;
      r.right = std::min(R.right, r.left + band);
    } else {
      r.top = R.top + start;
      r.bottom = std::min(R.bottom, r.top + band);
    }
    Canvas->FillRect(r);
  }
  if (Frame != clNone) {
    // The frame is drawn as an outline with a clear brush, and the brush goes back to solid for
    // the caller's next fill.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(Frame);
    Canvas->Rectangle(R.left, R.top, R.right, R.bottom);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

// Returns 0 without a theme, on a failed query or for an unknown scheme name, and 1 to 3 for the
// three names below. ThemeAdapt turns the number into a look.
int GridButtonColorScheme() {
  if (!AdvXPVS::IsThemeActive()) return 0;
  char16_t file[255] = {}, color[255] = {}, size[255] = {};
  if (AdvXPVS::GetCurrentThemeName(file, 255, color, 255, size, 255) != S_OK) return 0;
  const std::u16string_view scheme(color);
  if (scheme == u"NormalColor") return 1;
  if (scheme == u"HomeStead") return 2;
  if (scheme == u"Metallic") return 3;
  return 0;
}

// ---- action link -----------------------------------------------------------------------------------------

TAdvGridButtonActionLink::TAdvGridButtonActionLink(TObject* AClient) : TControlActionLink(AClient) {
  // A virtual call made while the base constructor runs does not reach this class's override, so
  // FButton is filled in from here.
  AssignClient(AClient);
}

void TAdvGridButtonActionLink::AssignClient(TObject* AClient) {
  TControlActionLink::AssignClient(AClient);
  // FButton is null when the client is another kind of object, and the link tests check for that.
  FButton = dynamic_cast<TAdvGridButton*>(AClient);
}

bool TAdvGridButtonActionLink::IsCaptionLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  // The caption counts as linked while both texts are equal. Once the button has been given a
  // caption of its own, the action no longer overwrites it.
  return TControlActionLink::IsCaptionLinked() && a && FButton && FButton->GetCaption() == a->GetCaption();
}

bool TAdvGridButtonActionLink::IsCheckedLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  // A grouped button that may be all up also counts as linked, as long as its down state matches
  // the action's checked state.
  return TControlActionLink::IsCheckedLinked() || (a && FButton && FButton->GetGroupIndex() != 0 &&
                                                   FButton->GetAllowAllUp() && a->GetChecked() == FButton->GetDown());
}

bool TAdvGridButtonActionLink::IsGroupIndexLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return FButton && a && a->GetGroupIndex() == FButton->GetGroupIndex();
}

void TAdvGridButtonActionLink::SetCaption(const AnsiString& Value) {
  // The link test covers a null FButton as well, so the call needs no check of its own.
  if (IsCaptionLinked()) FButton->SetCaption(Value);
}

void TAdvGridButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FButton->SetDown(Value);
}

void TAdvGridButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

// ---- construction and properties ------------------------------------------------------------------------

TAdvGridButton::TAdvGridButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>()),
      FShade(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 22, 23);
  // The button raises its click itself on a release inside it; the control's own click on
  // release would raise it a second time.
  TControlStyle style = ControlStyle();
  style << csCaptureMouse << csDoubleClicks;
  style.Exclude(csClickEvents);
  SetControlStyle(style);
  SetParentFont(true);
  SetColor(clBtnFace);
  // The glyph can be edited in place without passing through SetGlyph, and this handler repaints
  // the button in that case too.
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

// The handler captures this button, so it is detached before the members are destroyed.
TAdvGridButton::~TAdvGridButton() { FGlyph->OnChange = nullptr; }

std::unique_ptr<TControlActionLink> TAdvGridButton::CreateActionLink() {
  return std::make_unique<TAdvGridButtonActionLink>(this);
}

void TAdvGridButton::Loaded() {
  TGraphicControl::Loaded();
  // SetShaded skips the shade while loading, since the glyph may not have been read yet, and it is
  // made up for here.
  if (FShaded) GenerateShade();
  // The theme's colours are applied once more after loading, so they replace colours read after
  // the setting itself.
  if (FAutoThemeAdapt) ThemeAdapt();
}

void TAdvGridButton::Notification(TComponent* AComponent, TOperation Operation) {
  // The menu belongs to someone else. When it is removed, the pointer is dropped so that MouseDown
  // cannot open a dead menu.
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  TGraphicControl::Notification(AComponent, Operation);
}

void TAdvGridButton::SetStyle(TAdvGridButtonStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TAdvGridButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TAdvGridButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TAdvGridButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TAdvGridButton::SetMargin(int Value) {
  // -1 is the lowest value accepted and asks CalcButtonLayout to work the margin out.
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TAdvGridButton::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

void TAdvGridButton::SetRounded(bool Value) {
  FRounded = Value;
  Invalidate();
}

void TAdvGridButton::SetDropDownButton(bool Value) {
  FDropDownButton = Value;
  Invalidate();
}

void TAdvGridButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // Registration moves from the old menu to the new one, which is how Notification learns that the
  // current menu is being removed.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvGridButton::SetShaded(bool Value) {
  FShaded = Value;
  // Switching off keeps the shade picture, because the painting code tests FShaded before using
  // it.
  if (Value && !ComponentState().Contains(csLoading)) GenerateShade();
}

void TAdvGridButton::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  if (Value) ThemeAdapt();
}

void TAdvGridButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // The other buttons of the group just joined must hear of it: if this button is down, one that
  // is down there has to come up.
  UpdateExclusive();
}

void TAdvGridButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The broadcast also carries the new FAllowAllUp value to the rest of the group.
  UpdateExclusive();
}

void TAdvGridButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // A disabled picture is derived only when there is none, so one supplied separately is not
  // overwritten.
  if (FGlyphDisabled->Empty() && !FGlyph->Empty()) {
    // The disabled picture: each pixel a grey of half its brightness, lifted by 96.
    FGlyphDisabled->Assign(FGlyph.get());
    FGlyphDisabled->MapPixels(FGlyphDisabled.get(), [](COLORREF p) {
      // A pixel of 200, 100, 0 averages 100, is halved to 50 and lifted to 146. Results run from
      // 96 to 223, which keeps the picture pale and low in contrast.
      const int grey = ((GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3) / 2 + 96;
      return RGB(grey, grey, grey);
    });
  }
  // The shade is a silhouette of the glyph and has to be made again when the glyph changes.
  if (FShaded) GenerateShade();
  Invalidate();
}

void TAdvGridButton::GenerateShade() {
  // Besides having nothing to shade, an empty glyph has no bottom-left pixel to read the key
  // colour from.
  if (FGlyph->Empty()) return;
  const int w = FGlyph->Width(), h = FGlyph->Height();
  FShade->SetSize(w, h);
  // The glyph's transparent colour stays, every other pixel becomes the grey of the shadow.
  const COLORREF key = ColorToRGB(FGlyph->Canvas()->Pixels(0, h - 1));
  // The key is the bottom-left pixel, the same one DrawTransparent leaves out, so the shadow keeps
  // the glyph's outline.
  FShade->MapPixels(FGlyph.get(), [key](COLORREF p) { return p == key ? key : COLORREF(0x808080); });
}

// Copies one row of a fixed colour table into the button's fields. A clNone in a second colour
// means a plain fill instead of a gradient.
void TAdvGridButton::SetLook(int Look) {
  struct TLook {
    TColor Color, ColorTo, Hot, HotTo, Down, DownTo, Checked, CheckedTo, BorderDown, BorderHot;
  };
  static const TLook looks[7] = {
      {TColor(0xEDF1F1), TColor(0xDFEBEB), TColor(0xFAFCFC), TColor(0xE5ECED), TColor(0xE0E6E7), TColor(0xD8E0E1),
       TColor(0xFFFFFF), clNone, TColor(0xAF987A), TColor(0xC3CECE)},
      {clBtnFace, clNone, TColor(0xEED2C1), clNone, TColor(0xE2B598), clNone, TColor(0xE8E6E1), clNone,
       TColor(0xC56A31), TColor(0xC56A31)},
      {TColor(0xFDEADA), TColor(0xE4AE88), TColor(0xCCF4FF), TColor(0x91D0FF), TColor(0x4E91FE), TColor(0x8ED3FF),
       TColor(0x8ED3FF), TColor(0x55ADFF), TColor(0x000000), TColor(0x000000)},
      {TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0xCCF4FF), TColor(0x91D0FF), TColor(0x4E91FE), TColor(0x8ED3FF),
       TColor(0x8ED3FF), TColor(0x55ADFF), TColor(0x000000), TColor(0x000000)},
      {TColor(0xECE2E1), TColor(0xB39698), TColor(0xCCF4FF), TColor(0x91D0FF), TColor(0x4E91FE), TColor(0x8ED3FF),
       TColor(0x8ED3FF), TColor(0x55ADFF), TColor(0x000000), TColor(0x000000)},
      {clBtnFace, clNone, clBtnFace, clNone, TColor(0xD8D3D2), clNone, TColor(0xCAC7C7), clNone, clNone, clNone},
      {TColor(0xCAFFFF), TColor(0xA6FFFF), TColor(0xA8F0FD), TColor(0x7CE9FC), TColor(0x4DE0FB), TColor(0x7AE9FC),
       TColor(0xB5E6F2), TColor(0x9CDDED), TColor(0x808080), TColor(0x808080)},
  };
  // The table has rows 0 to 6, and another number leaves the button as it was.
  if (Look < 0 || Look > 6) return;
  const TLook& l = looks[Look];
  SetColor(l.Color);
  FColorTo = l.ColorTo;
  FColorHot = l.Hot;
  FColorHotTo = l.HotTo;
  FColorDown = l.Down;
  FColorDownTo = l.DownTo;
  FColorChecked = l.Checked;
  FColorCheckedTo = l.CheckedTo;
  FBorderDownColor = l.BorderDown;
  FBorderHotColor = l.BorderHot;
  // These settings belong to a look as much as its colours do. Only look 0 is rounded, and the
  // button is made flat because the other path in Paint draws a themed or system button face
  // instead of these fills.
  FBorderColor = clNone;
  FRounded = Look == 0;
  FFlat = true;
  Invalidate();
}

void TAdvGridButton::ThemeAdapt() {
  // The look is the scheme number plus one: scheme 1 gives look 2, and the fallback 0 gives look
  // 1.
  switch (GridButtonColorScheme()) {
    case 1:
      SetLook(2);
      break;
    case 2:
      SetLook(3);
      break;
    case 3:
      SetLook(4);
      break;
    default:
      SetLook(1);
      break;
  }
}

// ---- groups ---------------------------------------------------------------------------------------------

void TAdvGridButton::SetDown(bool Value) {
  // A plain button outside a group cannot stay down, so a request to press it is turned into a
  // release.
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  // A check button switches freely and takes no part in the group rules below.
  if (FStyle == tasCheck) {
    FDown = Value;
    Invalidate();
    return;
  }
  // When the group needs one button down, the one that is down refuses to come up by itself. It is
  // raised when a sibling goes down, through CM_BUTTONPRESSED.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
    // FDown has to be set before this call, because the siblings read it from the sender to decide
    // whether to come up.
    UpdateExclusive();
  } else {
    FState = bsUp;
    Invalidate();
  }
}

// Tells the parent's controls about this button's group, down state and all-up setting. Group 0
// means no group, and without a parent there are no siblings to tell.
void TAdvGridButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

void TAdvGridButton::Click() { TGraphicControl::Click(); }

// Paint and DrawButton use this rather than FMouseInControl alone, so a disabled button or one in
// the designer shows no hover look.
bool TAdvGridButton::Hot() const { return FMouseInControl && GetEnabled() && !Designing(); }

// ---- messages and the mouse -------------------------------------------------------------------------------

void TAdvGridButton::WndProc(TMessage& Message) {
  // The colours are adapted before the inherited handling sees the message, so a repaint it causes
  // already uses the new ones.
  if (FAutoThemeAdapt && (Message.Msg == WM_THEMECHANGED || Message.Msg == CM_SYSFONTCHANGED)) ThemeAdapt();
  TGraphicControl::WndProc(Message);
}

void TAdvGridButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      auto* sender = dynamic_cast<TAdvGridButton*>(reinterpret_cast<TControl*>(Message.LParam));
      // The broadcast may come back to its sender or reach buttons of other groups, and both
      // ignore it.
      if (sender && sender != this && static_cast<int>(Message.WParam) == FGroupIndex) {
        if (sender->FDown && FDown) {
          // The fields are written directly because SetDown would refuse to raise a down button
          // while FAllowAllUp is off.
          FDown = false;
          FState = bsUp;
          // A linked action is unchecked too, or it would still show as checked after its button
          // came up.
          if (auto* a = dynamic_cast<TCustomAction*>(GetAction())) a->SetChecked(false);
          Invalidate();
        }
        // The setting is shared by the group, so it is taken over even when no button changes
        // state.
        FAllowAllUp = sender->FAllowAllUp;
      }
      return;
    }
    case CM_DIALOGCHAR:
      // The button clicks on its accelerator key only while it could also be clicked with the
      // mouse: enabled, visible and on a showing parent.
      if (IsAccel(static_cast<Word>(Message.WParam), GetCaption()) && GetEnabled() && Visible() && Parent() &&
          Parent()->Showing()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      // On enabling, the pointer may already be over the button, so the hover state is worked out
      // anew. For a disabled button the call returns at once.
      UpdateTracking();
      Invalidate();
      break;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    case CM_MOUSEENTER:
      // The hover look is for flat buttons, and it is held back while another control has captured
      // the mouse or automatic dragging is on. The event below is raised regardless.
      if (FFlat && !FMouseInControl && GetEnabled() && GetDragMode() != dmAutomatic && !GetCaptureControl()) {
        FMouseInControl = true;
        Invalidate();
      }
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      // While the mouse button is held the hover state is kept, and the check at the end of
      // MouseUp settles it.
      if (FFlat && FMouseInControl && GetEnabled() && !FDragging) {
        FMouseInControl = false;
        Invalidate();
      }
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    case WM_LBUTTONDBLCLK:
      TGraphicControl::Dispatch(Message);
      // The double click is passed on only when the button is down after the inherited handling
      // has run.
      if (FDown && OnDblClick) OnDblClick(this);
      return;
    default:
      break;
  }
  TGraphicControl::Dispatch(Message);
}

void TAdvGridButton::UpdateTracking() {
  // Hover tracking concerns enabled flat buttons alone.
  if (!FFlat || !GetEnabled()) return;
  const bool was = FMouseInControl;
  TPoint p;
  GetCursorPos(&p);
  // The control under the pointer is looked up afresh, as enter and leave messages may have been
  // missed, for instance when the button moved or was covered.
  TControl* under = FindDragTarget(p, true);
  FMouseInControl = under == this;
  // Enter or leave is sent just when the state differs from before.
  if (was != FMouseInControl) Perform(FMouseInControl ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TAdvGridButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  // The right 12 pixels act as the drop-down part. On a button 22 wide that is X from 11 on.
  // FDragging stays unset on this path, so the release raises no click.
  if (FDropDownButton && X > ClientWidth() - 12) {
    FState = bsUp;
    FMouseInControl = false;
    Invalidate();
    if (OnDropDown) OnDropDown(this);
    // The menu opens at the button's lower left corner, converted to screen coordinates.
    if (FDropDownMenu) FDropDownMenu->Popup(ClientToScreen(TPoint(0, Height())));
    return;
  }
  // A group button that is already down keeps its look when pressed again, while a check button
  // shows the press in either state.
  if (!FDown || FStyle == tasCheck) {
    FState = bsDown;
    Invalidate();
  }
  // This marks a press that began here. MouseMove follows it, and MouseUp acts only if it is set.
  FDragging = true;
}

void TAdvGridButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    // The state is worked out from scratch on each move. Outside, the button shows its resting
    // state, so the user sees that letting go there will not click. Inside, it shows pressed
    // again.
    TButtonState state = FDown ? bsExclusive : bsUp;
    if (X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight()) state = FDown ? bsExclusive : bsDown;
    if (FStyle == tasCheck && FDown) state = bsDown;
    // Repainting only on a change avoids flicker while the mouse moves within the button.
    if (state != FState) {
      FState = state;
      Invalidate();
    }
  } else if (!FMouseInControl) {
    UpdateTracking();
  }
}

void TAdvGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // A release without a press begun here, such as one after the drop-down part was used, is
  // ignored.
  if (!FDragging) return;
  FDragging = false;
  const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
  if (FGroupIndex == 0) {
    FState = bsUp;
    // The hover flag is cleared and then determined again by UpdateTracking at the end, once the
    // click has been handled.
    FMouseInControl = false;
    if (FStyle == tasCheck && inside) {
      // A check button outside a group toggles here directly, as no sibling needs to be told.
      FDown = !FDown;
      FState = bsUp;
    }
    if (inside && !(FState == bsExclusive && FDown)) Invalidate();
  } else if (inside) {
    // SetDown applies the group rules: a raised button goes down and raises its sibling, while a
    // down one comes up only if FAllowAllUp permits.
    SetDown(!FDown);
    if (FDown) Invalidate();
  } else {
    // When the mouse is released outside, a down group button gets its resting state back and
    // nothing is clicked.
    if (FDown) FState = bsExclusive;
    Invalidate();
  }
  // The click comes after the state change, so a handler already reads the new down state.
  if (inside) Click();
  UpdateTracking();
}

// ---- layout and painting ---------------------------------------------------------------------------------

void TAdvGridButton::CalcButtonLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                                      const AnsiString& Caption, TButtonLayout Layout, int Margin, int Spacing,
                                      TPoint& GlyphPos, TRect& TextBounds, UINT BiDiFlags) {
  // In right-to-left reading the glyph changes sides with the text. Top and bottom layouts are
  // unaffected.
  if (BiDiFlags & DT_RIGHT) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  const TPoint client(Client.Width(), Client.Height());
  // The normal glyph's size sets the layout for the hot, down and disabled pictures too, so a
  // picture of another size does not move the text.
  const TPoint glyph = FGlyph->Empty() ? TPoint(0, 0) : TPoint(FGlyph->Width(), FGlyph->Height());
  TPoint text(0, 0);
  TextBounds = TRect(0, 0, 0, 0);
  if (!Caption.empty()) {
    RECT r{0, 0, client.x, 0};
    // DT_CALCRECT only measures: it draws nothing and sets r to the size the text needs.
    DrawText(formspaint::FontDC(Canvas), Caption.c_str(), static_cast<int>(Caption.size()), &r,
             DT_CALCRECT | BiDiFlags);
    TextBounds = TRect(r.left, r.top, r.right, r.bottom);
    text = TPoint(r.right - r.left, r.bottom - r.top);
  }
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint glyphAt, textAt;
  if (horizontal) {
    // Across the layout direction both parts are centred, with an odd pixel going before them. A
    // glyph 16 high in 21 pixels starts at 3.
    glyphAt.y = (client.y - glyph.y + 1) / 2;
    textAt.y = (client.y - text.y + 1) / 2;
  } else {
    glyphAt.x = (client.x - glyph.x + 1) / 2;
    textAt.x = (client.x - text.x + 1) / 2;
  }
  // With only a glyph or only a text there is nothing to keep apart. This also turns a spacing of
  // -1 into 0, so the single item is centred by the second case below instead of being placed by
  // thirds.
  if (text.x == 0 || glyph.x == 0) Spacing = 0;
  const int room = horizontal ? client.x : client.y;
  const int g = horizontal ? glyph.x : glyph.y, t = horizontal ? text.x : text.y;
  // -1 means "work it out". For 100 pixels of room, a glyph of 16 and a text of 40: with both at
  // -1 the free 44 is split in three, giving 14 each. With spacing 4 the margin is (100 - 60 + 1)
  // / 2 = 20. With margin 5 the spacing is (79 - 40) / 2 = 19.
  if (Margin == -1 && Spacing == -1) {
    Margin = (room - g - t) / 3;
    Spacing = Margin;
  } else if (Margin == -1) {
    Margin = (room - (g + Spacing + t) + 1) / 2;
  } else if (Spacing == -1) {
    Spacing = ((room - Margin - g) - t) / 2;
  }
  // The references pick x or y once, so the switch needs only two cases instead of four.
  int& glyphAxis = horizontal ? glyphAt.x : glyphAt.y;
  int& textAxis = horizontal ? textAt.x : textAt.y;
  // With margin 20 and spacing 4 in the same example, a leading glyph stands at 20 and its text at
  // 40. A trailing glyph stands at 64 and its text at 20.
  switch (Layout) {
    case blGlyphLeft:
    case blGlyphTop:
      glyphAxis = Margin;
      textAxis = glyphAxis + g + Spacing;
      break;
    case blGlyphRight:
    case blGlyphBottom:
      glyphAxis = room - Margin - g;
      textAxis = glyphAxis - Spacing - t;
      break;
  }
  // Up to here positions are relative to Client. They are now moved onto the canvas, with the
  // caller's shift for the pressed or raised look added.
  GlyphPos = TPoint(glyphAt.x + Client.left + Offset.x, glyphAt.y + Client.top + Offset.y);
  TextBounds = TRect(TextBounds.left + textAt.x + Client.left + Offset.x,
                     TextBounds.top + textAt.y + Client.top + Offset.y,
                     TextBounds.right + textAt.x + Client.left + Offset.x,
                     TextBounds.bottom + textAt.y + Client.top + Offset.y);
}

namespace {
// The picture with its bottom-left colour left out.
void DrawTransparent(TCanvas* Canvas, TBitmap* Picture, int X, int Y) {
  // The transparency settings go on a copy, so the stored picture is not altered by being painted.
  TBitmap copy;
  copy.Assign(Picture);
  copy.SetTransparentMode(tmAuto);
  copy.SetTransparent(true);
  Canvas->Draw(X, Y, &copy);
}
}  // namespace

// Chooses the picture for the current state. The down and hot pictures are optional and fall back
// to the normal glyph when empty.
void TAdvGridButton::DrawButtonGlyph(TCanvas* Canvas, const TPoint& GlyphPos, TButtonState State, bool) {
  const bool pressed = State == bsDown || State == bsExclusive;
  TBitmap* picture = FGlyph.get();
  if (FMouseInControl && pressed) {
    if (!FGlyphDown->Empty()) picture = FGlyphDown.get();
  } else if (FMouseInControl) {
    if (!FGlyphHot->Empty() && !Designing()) picture = FGlyphHot.get();
  } else if (pressed) {
    if (!FGlyphDown->Empty()) picture = FGlyphDown.get();
  }
  // Being disabled overrides the choice made above.
  if (!GetEnabled()) picture = FGlyphDisabled->Empty() ? FGlyph.get() : FGlyphDisabled.get();
  if (picture->Empty()) return;
  const bool caption = !GetCaption().empty();
  // The shadow is drawn first so that the glyph covers it. Next to a caption it is set two pixels
  // to the lower right, and together with the raised glyph this gives a lifted look.
  if (FMouseInControl && FShaded && GetEnabled() && !pressed && !FShade->Empty()) {
    const TPoint at = caption ? TPoint(GlyphPos.x + 2, GlyphPos.y + 2) : GlyphPos;
    DrawTransparent(Canvas, FShade.get(), at.x, at.y);
  }
  const TPoint at = caption ? GlyphPos : TPoint(0, 0);
  DrawTransparent(Canvas, picture, at.x, at.y);
}

void TAdvGridButton::DrawButtonText(TCanvas* Canvas, const AnsiString& Caption, const TRect& TextBounds,
                                    TButtonState State, UINT BiDiFlags) {
  Canvas->Brush()->SetStyle(bsClear);
  TRect r = TextBounds;
  const UINT flags = BiDiFlags | DT_CENTER | DT_VCENTER;
  if (State == bsDisabled) {
    // Disabled text looks engraved: a light copy one pixel to the lower right is drawn first, and
    // the dark text goes over it.
    TRect shifted(r.left + 1, r.top + 1, r.right + 1, r.bottom + 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->TextRect(shifted, Caption, flags);
    Canvas->Font()->SetColor(clBtnShadow);
    Canvas->TextRect(r, Caption, flags);
  } else {
    Canvas->TextRect(r, Caption, flags);
  }
  // The fills elsewhere in the painting expect a solid brush.
  Canvas->Brush()->SetStyle(bsSolid);
}

void TAdvGridButton::DrawButton(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
                                TButtonLayout Layout, int Margin, int Spacing, TButtonState State, bool Transparent,
                                UINT BiDiFlags) {
  TPoint glyphPos;
  TRect textBounds;
  CalcButtonLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds, BiDiFlags);
  if (Caption.empty()) glyphPos = TPoint(0, 0);
  DrawButtonGlyph(Canvas, glyphPos, State, Transparent);
  // Paint shifts the content by (-1, -1) for a hovered shaded button. This moves the text back by
  // the same amount, so only the glyph is lifted.
  if (State != bsDown && State != bsExclusive && FFlat && Hot() && FShaded)
    textBounds = TRect(textBounds.left + 1, textBounds.top + 1, textBounds.right + 1, textBounds.bottom + 1);
  if (FShowCaption) DrawButtonText(Canvas, Caption, textBounds, State, BiDiFlags);
}

void TAdvGridButton::Paint() {
  // The enabled state is reconciled with FState at each paint. Disabling cancels a press in
  // progress, and enabling brings back the down look of a group button that was down.
  if (!GetEnabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  TButtonState state = FState;
  // A checked check button is drawn as pressed through the local copy, leaving FState to the mouse
  // handling.
  if (FStyle == tasCheck && FDown) state = bsDown;
  TCanvas* c = Canvas();
  // The font is copied afresh for each paint, which also undoes the colours DrawButtonText set for
  // disabled text.
  c->Font()->Assign(GetFont());
  TRect r(0, 0, Width(), Height());
  const bool hot = Hot();
  const bool pressed = state == bsDown || state == bsExclusive;

  if (!FFlat) {
    HTHEME theme = nullptr;
    // The theme is opened through the parent's window, since a graphic control has none of its
    // own. Without a theme handle the classic frame is drawn instead.
    if (FAutoXPStyle && AdvXPVS::IsThemeActive() && Parent())
      theme = AdvXPVS::OpenThemeData(Parent()->Handle(), u"button");
    if (theme) {
      RECT tr = r;
      const int part = pressed ? PBS_PRESSED : FMouseInControl ? PBS_HOT : PBS_NORMAL;
      AdvXPVS::DrawThemeBackground(theme, c->Handle(), BP_PUSHBUTTON, part, &tr, nullptr);
      AdvXPVS::CloseThemeData(theme);
    } else {
      RECT fr = r;
      // DFCS_ADJUSTRECT shrinks the rectangle to the area inside the frame, and that becomes the
      // room for glyph and text.
      UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
      if (pressed) flags |= DFCS_PUSHED;
      DrawFrameControl(c->Handle(), &fr, DFC_BUTTON, flags);
      r = TRect(fr.left, fr.top, fr.right, fr.bottom);
    }
  } else {
    // One pixel is kept free at the edge for the rounded outline, which is drawn one pixel outside
    // r.
    if (FBorderDownColor == clNone || FRounded) r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    const TColor frame = FBorderDownColor;
    if (!hot) {
      if (FStyle == tasCheck && FDown) {
        if (FColorCheckedTo == clNone) {
          c->Brush()->SetColor(FColorChecked);
          c->Pen()->SetColor(frame == clNone ? FColorChecked : frame);
          c->Rectangle(r.left, r.top, r.right, r.bottom);
        } else {
          DrawGridButtonGradient(c, FColorChecked, FColorCheckedTo, false, r, 16, frame);
        }
      } else {
        if (FColorTo == clNone) {
          c->Brush()->SetColor(GetColor());
          c->FillRect(r);
        } else {
          // A rounded button gets no square frame from the gradient, because its own outline
          // follows separately.
          const TColor gradientFrame = FRounded ? clNone : pressed ? frame : FBorderColor;
          DrawGridButtonGradient(c, GetColor(), FColorTo, false, r, 16, gradientFrame);
        }
        if (FBorderColor != clNone) {
          c->Brush()->SetStyle(bsClear);
          c->Pen()->SetColor(FBorderColor);
          if (FRounded) {
            const TRect g(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
            c->RoundRect(g.left, g.top, g.right, g.bottom, 8, 8);
          } else {
            c->Rectangle(r.left, r.top, r.right, r.bottom);
          }
          c->Brush()->SetStyle(bsSolid);
        }
      }
    } else {
      TColor from = FColorHot, to = FColorHotTo, border = FBorderHotColor;
      if (pressed) {
        from = FColorDown;
        to = FColorDownTo;
        border = FBorderDownColor;
      }
      // The later choice wins: hover, then pressed, then checked. While a check button is held
      // down the pressed colours stay, so the press remains visible.
      if (FStyle == tasCheck && FDown && !FDragging) {
        from = FColorChecked;
        to = FColorCheckedTo;
        border = FBorderDownColor;
      }
      // Without a second colour both ends are the same, and the gradient becomes a plain fill.
      DrawGridButtonGradient(c, from, to == clNone ? from : to, false, r, 16, FRounded ? clNone : border);
      if (FRounded) {
        const TRect g(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetColor(pressed ? FBorderDownColor : FBorderHotColor);
        if (c->Pen()->GetColor() != clNone) c->RoundRect(g.left, g.top, g.right, g.bottom, 8, 8);
        c->Brush()->SetStyle(bsSolid);
      }
      // The line marks off the drop-down part and appears only on a hovered button, at about the
      // position MouseDown tests.
      if (FDropDownButton && border != clNone) {
        c->Pen()->SetColor(border);
        c->MoveTo(r.right - 12, r.top);
        c->LineTo(r.right - 12, r.bottom);
      }
    }
    r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }

  TPoint offset(0, 0);
  if (pressed) {
    // A down group button without hover is painted in the checked colours over the fill above. The
    // rectangle is widened by a pixel on each side to take in the border just trimmed off.
    if (state == bsExclusive && (!FFlat || !hot)) {
      const TRect g(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      DrawGridButtonGradient(c, FColorChecked, FColorCheckedTo == clNone ? FColorChecked : FColorCheckedTo, false, g,
                             16, FDown ? FBorderDownColor : FBorderColor);
    }
    // On a non-flat button the content moves one pixel to the lower right with the pushed face.
    if (!FFlat && !Designing()) offset = TPoint(1, 1);
  } else if (FFlat && hot && FShaded && !Designing()) {
    offset = TPoint(-1, -1);
  }

  if (FDropDownButton) {
    const int mid = (r.top + r.bottom) / 2;
    // A small triangle pointing down. With r.right at 20 and mid at 10 its corners are (12, 9),
    // (16, 9) and (14, 11).
    const TPoint t[3] = {TPoint(r.right - 8, mid - 1), TPoint(r.right - 4, mid - 1), TPoint(r.right - 6, mid + 1)};
    c->Pen()->SetColor(c->Font()->GetColor());
    c->Brush()->SetColor(c->Font()->GetColor());
    c->Polygon(t, 3);
    // The arrow's strip is taken off before the layout, so glyph and caption are placed in what
    // remains.
    r.right -= 12;
  }

  // DT_RIGHT does double duty: it aligns the text and tells CalcButtonLayout to swap the glyph's
  // side.
  const UINT bidi = UseRightToLeftAlignment() ? DT_RIGHT | DT_RTLREADING : 0;
  // A down group button is passed on as bsDown, so its glyph is chosen as for a pressed button
  // after the mouse has gone too.
  DrawButton(c, r, offset, GetCaption(), FLayout, FMargin, FSpacing, FDown && FGroupIndex != 0 ? bsDown : state,
             FTransparent, bidi);
}

RK4T_PUBLISHED(TAdvGridButtonActionLink)
RK4T_PUBLISHED(TAdvGridButton)
