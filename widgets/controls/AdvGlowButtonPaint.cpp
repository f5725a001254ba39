// How the glow button paints itself and measures its size.
#include "platform/forms/Forms.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/OfficeDrawing.h"

using namespace advglowbutton;

namespace {

// Extra room for the drop-down part, used by both size calculations here: added to the height when
// the drop-down sits at the bottom and to the width otherwise.
constexpr int kDropDownWidth = 13;

using TColorSet = TGlowButtonAppearance::TColorSet;

// The four face colours moved from B towards A by Percent; the border kept.
void BlendFace(TColorSet& Set, const TColorSet& A, const TColorSet& B, int Percent) {
  Set.Color = BlendColor(A.Color, B.Color, Percent);
  Set.ColorTo = BlendColor(A.ColorTo, B.ColorTo, Percent);
  Set.ColorMirror = BlendColor(A.ColorMirror, B.ColorMirror, Percent);
  Set.ColorMirrorTo = BlendColor(A.ColorMirrorTo, B.ColorMirrorTo, Percent);
}

// For blends in which the border changes with the face. BlendFace is used instead where the border
// colour already in Set has to stay.
void BlendAll(TColorSet& Set, const TColorSet& A, const TColorSet& B, int Percent) {
  BlendFace(Set, A, B, Percent);
  Set.BorderColor = BlendColor(A.BorderColor, B.BorderColor, Percent);
}

// Copies colours and gradient directions only, so CurrentFace can lay its final colours over a
// face BaseFace has already filled without disturbing the rest.
void TakeColors(TGlowButtonFace& Face, const TColorSet& Set) {
  Face.Color = Set.Color, Face.ColorTo = Set.ColorTo, Face.ColorMirror = Set.ColorMirror;
  Face.ColorMirrorTo = Set.ColorMirrorTo, Face.BorderColor = Set.BorderColor;
  Face.Gradient = Set.Gradient, Face.GradientMirror = Set.GradientMirror;
}

}  // namespace

// The glyph sources, caption and drop-down state of the button's current state.
struct TAdvCustomGlowButton::TFaceSources {
  TCustomImageList* Images = nullptr;
  bool ImagesEnabled = true;
  TGDIPPicture* Picture = nullptr;
  AnsiString Caption;
  WideString WideCaption;
  // 0 while the pointer is away or there is no drop-down part, 1 while it is on the main part, 2
  // while it is over the drop-down part.
  int DropDownState = 0;
  bool FocusHot = false;    // focused with the hot look
  bool FocusFrame = false;  // focused with a frame
};

TAdvCustomGlowButton::TFaceSources TAdvCustomGlowButton::FaceSources(TBitmap* ToolImage) {
  TFaceSources s;
  const bool enabled = GetEnabled();
  // A disabled button with its own disabled list draws that list as enabled, since ImagesEnabled
  // stays true. Without such a list the ordinary images are taken and ImagesEnabled turns false,
  // which passes the disabled state on to the drawing.
  if (enabled || !FDisabledImages) {
    s.Images = FHot && FHotImages ? FHotImages : FImages;
    s.ImagesEnabled = enabled;
  } else {
    s.Images = FDisabledImages;
  }
  if (!enabled && !FDisabledPicture->Empty()) s.Picture = FDisabledPicture.get();
  else if (FHot && !FHotPicture->Empty()) s.Picture = FHotPicture.get();
  else s.Picture = FPicture.get();
  // The internal images only step in when none of the lists above was chosen, and they count as
  // enabled even on a disabled button.
  if (!s.Images) {
    s.Images = FInternalImages;
    s.ImagesEnabled = true;
  }
  if (FShowCaption) {
    s.Caption = GetCaption();
    s.WideCaption = FWideCaption;
  }
  if ((FMouseInControl || FMouseDownInside) && FDropDownButton) s.DropDownState = FOverDropDown ? 2 : 1;
  // HandleAllocated comes first, so focus is only asked about once the window exists; the
  // off-screen measuring also comes through here without a handle.
  const bool focused = HandleAllocated() && Focused();
  s.FocusHot = focused && (FFocusType == ftHot || FFocusType == ftHotBorder) && !FPressed;
  s.FocusFrame = focused && (FFocusType == ftBorder || FFocusType == ftHotBorder);
  GetToolImage(ToolImage);
  // Placed last because the action's image list overrides each list chosen above, the internal one
  // included. An action without an image index, an action list or images changes nothing.
  if (auto* a = dynamic_cast<TCustomAction*>(GetAction()); a && a->GetImageIndex() >= 0 && a->ActionList() &&
                                                          a->ActionList()->GetImages()) {
    s.Images = a->ActionList()->GetImages();
    s.ImagesEnabled = enabled;
  }
  return s;
}

// Adds spacing and margins to the measured content. Content of 50 by 16 with FSpacing 2,
// FMarginHorz 4 and FMarginVert 3 gives 50 + 6 + 8 + 2 = 66 by 16 + 4 + 6 = 26; a drop-down on the
// right makes it 79 by 26, one at the bottom 66 by 39.
TSize TAdvCustomGlowButton::SizeFromContent(TSize Content) const {
  TSize s(Content.cx + 3 * FSpacing + 2 * FMarginHorz + 2, Content.cy + 2 * FSpacing + 2 * FMarginVert);
  if (FDropDownButton) (FDropDownPosition == dpBottom ? s.cy : s.cx) += kDropDownWidth;
  return s;
}

// Fills in what does not depend on FState, with the normal colours as a start. Font and ToolImage
// belong to the caller and are handed on to the face, so both have to live until the drawing or
// measuring is over.
TGlowButtonFace TAdvCustomGlowButton::BaseFace(const TFaceSources& Sources, TBitmap* ToolImage, TFont* Font) {
  Font->Assign(GetFont());
  // Only the name is replaced, after the whole font was assigned, so size, style and colour stay
  // as set. A button using its parent's font is left alone.
  if (!GetParentFont() && FAppearance->GetSystemFont()) Font->SetName(FIsVista ? "Segoe UI" : "Tahoma");
  TGlowButtonFace f;
  TakeColors(f, FAppearance->Normal());
  f.Caption = Sources.Caption;
  f.WideCaption = Sources.WideCaption;
  f.Font = Font;
  f.Images = Sources.Images;
  f.ImageIndex = FImageIndex;
  f.ImagesEnabled = Sources.ImagesEnabled;
  f.Layout = FLayout;
  f.DropDownButton = FDropDownButton;
  f.Enabled = GetEnabled();
  f.DropDownPosition = FDropDownPosition;
  f.Picture = Sources.Picture;
  f.AntiAlias = FAntiAlias;
  f.ToolImage = ToolImage;
  f.DropDownState = Sources.DropDownState;
  f.Position = FPosition;
  f.DropDownSplit = FDropDownSplit;
  f.Frame = FBorderStyle == bsSingle;
  f.WordWrap = FWordWrap;
  f.Rounded = FRounded;
  f.ArrowDown = FDropDownDirection == ddDown;
  f.Spacing = FSpacing;
  f.Trimming = FTrimming;
  f.Notes = FNotes.get();
  f.NotesFont = FNotesFont.get();
  f.Down = FDown;
  return f;
}

// More than a query: it corrects FState and FClicking and records FPaintedColors. Measuring off
// screen goes through it too, so the state is brought up to date there as well.
TGlowButtonFace TAdvCustomGlowButton::CurrentFace(TBitmap* ToolImage, TFont* Font) {
  const bool enabled = GetEnabled();
  // Drawing state fix-up.
  if (!enabled) {
    // On being enabled again the button leaves Disabled for Exclusive if it is a pressed member of
    // a group, and for Up otherwise.
    FState = TDrawState::Disabled;
    FClicking = false;
  } else if (FState == TDrawState::Disabled) {
    FState = FDown && FGroupIndex != 0 ? TDrawState::Exclusive : TDrawState::Up;
  }
  // Runs after the fix-up above, so a pressed check button ends in Down even while disabled. That
  // is why disabledLook asks for !enabled as well as for the Disabled state.
  if (FStyle == bsCheck && FDown) FState = TDrawState::Down;

  // Colour set.
  const TGlowButtonAppearance* A = FAppearance.get();
  // With FShowDisabled off, a disabled button goes on to the ordinary colour choice below.
  const bool disabledLook = (FState == TDrawState::Disabled || !enabled) && FShowDisabled;
  const bool checkDown = FStyle == bsCheck && FState == TDrawState::Down;
  const bool glowing = GlowRunning();
  TColorSet set;
  bool hotOrDown = false;
  if (disabledLook) {
    set = A->Disabled();
  } else if (FState == TDrawState::Down && FStyle != bsCheck) {
    set = A->Down();
    hotOrDown = true;
  } else if (FState == TDrawState::Exclusive || checkDown) {
    set = A->Checked();
    if (glowing && (FMouseInControl || (FStyle != bsCheck && (FGroupIndex <= 0 || FState == TDrawState::Down))))
      BlendFace(set, A->Checked(), A->Down(), FDownPercent);
  } else if (FHot) {
    set = A->Hot();
    hotOrDown = true;
  } else {
    set = A->Normal();
  }
  // Glow blending.
  if (glowing) {
    // The first match wins. An unpressed button blends between hot and normal; a pressed check
    // button blends between down and checked and keeps its border; other pressed buttons blend
    // between down and hot, border included. Exclusive and checked looks stay out of the hot
    // blend, having had their own above.
    if (!FPressed && !FTransparent && FState != TDrawState::Exclusive && !checkDown)
      BlendAll(set, A->Hot(), A->Normal(), FHotPercent);
    else if (FStyle == bsCheck && FPressed)
      BlendFace(set, A->Down(), A->Checked(), FDownPercent);
    else if (FPressed && FState != TDrawState::Exclusive)
      BlendAll(set, A->Down(), A->Hot(), FDownPercent);
  }

  TFaceSources src = FaceSources(ToolImage);
  // A button joined in a row keeps its plain border while held.
  if (FPosition != bpStandalone && FMouseDownInside) set.BorderColor = A->GetBorderColor();
  // Order decides here: the disabled set replaces glow and joined border alike, and the focus look
  // after it replaces whatever was chosen before.
  if (disabledLook) set = A->Disabled();
  if (src.FocusHot) {
    set = A->Hot();
    hotOrDown = true;
  }

  TGlowButtonFace f = BaseFace(src, ToolImage, Font);
  TakeColors(f, set);
  FPaintedColors = set;
  f.SplitShading = hotOrDown;
  f.FocusFrame = src.FocusFrame;
  // No face is drawn for a transparent button at rest. Paint has then already put the parent's
  // background there, under the same FTransparent and FMouseOver test.
  f.NoFace = FTransparent && !FMouseOver && !src.FocusHot && FState != TDrawState::Down;
  f.Highlight = FMouseOver;
  // Smaller size states force a small glyph and may drop the caption.
  if (GetAutoSize() && FButtonSizeState < bsLarge) {
    f.GlyphSize = TSize(16, 16);
    if (f.Images && FImageIndex >= 0) f.Picture = nullptr;
    if (FButtonSizeState == bsGlyph) f.Caption.clear(), f.WideCaption.clear();
  }
  return f;
}

// Face is taken by value, so MeasureOnly stays in this copy and Paint can still draw with its own
// face afterwards.
void TAdvCustomGlowButton::MeasureInto(TCanvas* C, TGlowButtonFace Face) {
  Face.MeasureOnly = true;
  TSize content = DrawGlowButtonFace(C, GetClientRect(), Face);
  // Cleared before SetBounds, so that a paint caused by the new size does not find the measurement
  // still pending.
  FMeasurePending = false;
  if (!GetAutoSize()) return;
  TSize s = SizeFromContent(content);
  int w = s.cx, h = s.cy;
  if (OnSetButtonSize) OnSetButtonSize(this, w, h);
  // Bounds are set only when they really differ; a measurement that confirms the present size ends
  // here and causes no further resizing.
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TAdvCustomGlowButton::MeasureOffScreen() {
  // The button cannot paint now: measure on a bitmap of the client's size instead.
  TBitmap scratch;
  // At least 1 by 1, so there is a bitmap to measure on even when the button has no width or
  // height yet.
  scratch.SetSize(std::max(1, Width()), std::max(1, Height()));
  TBitmap tool;
  tool.SetSize(1, 1);
  TFont font;
  MeasureInto(scratch.Canvas(), CurrentFace(&tool, &font));
}

// Without auto size a repaint is enough. A hidden or windowless button is measured off screen, and
// a visible one inside Paint on its real canvas.
void TAdvCustomGlowButton::PerformResize() {
  if (!GetAutoSize()) {
    Invalidate();
    return;
  }
  if (!HandleAllocated() || !Showing()) {
    MeasureOffScreen();
    return;
  }
  FMeasureNow = true;
  // Repaint paints at once, while FMeasureNow is still set. With Invalidate the paint would come
  // after the flag had been cleared again.
  Repaint();
  FMeasureNow = false;
}

// SelectClipRgn works with a copy of the region, so the caller still owns Clip and deletes it. The
// null call at the end removes the clip region, letting later drawing reach the whole canvas.
void TAdvCustomGlowButton::PaintParentInto(HDC DC, HRGN Clip) {
  SelectClipRgn(DC, Clip);
  PaintParentBackground(this, DC);
  SelectClipRgn(DC, nullptr);
}

void TAdvCustomGlowButton::Paint() {
  TCanvas* C = Canvas();
  HDC dc = C->Handle();
  const TRect client = GetClientRect();
  if (FTransparent && !FMouseOver) {
    HRGN clip = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    PaintParentInto(dc, clip);
    DeleteObject(clip);
  }
  TBitmap tool;
  tool.SetSize(1, 1);
  TFont font;
  TGlowButtonFace face = CurrentFace(&tool, &font);
  if (FMeasureNow || (FMeasurePending && GetAutoSize())) MeasureInto(C, face);
  DrawGlowButtonFace(C, client, face);

  DrawGlyphCaption();
  if (OnDrawButton) {
    TGlowButtonState state = FState == TDrawState::Down ? gsDown : FMouseOver ? gsHot : gsNormal;
    OnDrawButton(this, C, client, state);
  }
  // The corner pixels show the parent, rounded or not.
  if (Parent() && (!FTransparent || FMouseOver || FState == TDrawState::Down || FHot) && FPosition != bpMiddle) {
    const int r = client.right - 1, b = client.bottom - 1;
    const bool left = FPosition == bpStandalone || FPosition == bpLeft;
    const bool right = FPosition == bpStandalone || FPosition == bpRight;
    // CombineRgn needs an existing region as its target, hence the empty one to start from. The
    // single-pixel regions can be deleted as soon as they are merged.
    HRGN corners = CreateRectRgn(0, 0, 0, 0);
    auto add = [&](int x, int y) {
      HRGN px = CreateRectRgn(x, y, x + 1, y + 1);
      CombineRgn(corners, corners, px, RGN_OR);
      DeleteObject(px);
    };
    if (left) add(0, 0), add(0, b);
    if (right) add(r, 0), add(r, b);
    PaintParentInto(dc, corners);
    DeleteObject(corners);
  }
}

// ---- sizes -----------------------------------------------------------------------------------------

TSize TAdvCustomGlowButton::GetButtonSize(TButtonSizeState State) {
  TBitmap tool;
  tool.SetSize(1, 1);
  TFaceSources src = FaceSources(&tool);
  TFont font;
  TGlowButtonFace f = BaseFace(src, &tool, &font);
  f.MeasureOnly = true;
  if (GetAutoSize()) {
    if (State < bsLarge) {
      f.GlyphSize = TSize(16, 16);
      // A width of 1 means the bitmap still has the size set above, so no tool image was supplied
      // and the picture can take its place.
      if (tool.Width() == 1 && f.Picture && !f.Picture->Empty()) {
        // The picture becomes the tool image, to be drawn at the forced size.
        f.Picture->GetImageSizes();
        tool.SetSize(f.Picture->Width(), f.Picture->Height());
        tool.Canvas()->StretchDraw(TRect(0, 0, f.Picture->Width(), f.Picture->Height()), f.Picture);
        f.Picture = nullptr;
      }
      if (f.Images && FImageIndex >= 0) f.Picture = nullptr;
    }
    if (State == bsGlyph) f.Caption.clear(), f.WideCaption.clear();
    if (State == bsLarge) {
      // The large state's own layout: the current one while the button is large.
      f.Layout = FButtonSizeState == bsLarge ? FLayout : FLargeLayout;
      f.DropDownPosition = FButtonSizeState == bsLarge ? FDropDownPosition : FLargeDropDownPosition;
    } else {
      // The same layout and position that SetButtonSizeState applies to the smaller states, so the
      // predicted size fits the later one.
      f.Layout = blGlyphLeft;
      f.DropDownPosition = dpRight;
    }
  }
  TBitmap scratch;
  scratch.SetSize(std::max(1, Width()), std::max(1, Height()));
  TSize content = DrawGlowButtonFace(scratch.Canvas(), TRect(0, 0, Width(), Height()), f);
  // SizeFromContent's sum again, written out because the drop-down position has to come from this
  // face and not from the button. A change to one formula belongs in both.
  TSize s(content.cx + 3 * FSpacing + 2 * FMarginHorz + 2, content.cy + 2 * FSpacing + 2 * FMarginVert);
  if (FDropDownButton) (f.DropDownPosition == dpBottom ? s.cy : s.cx) += kDropDownWidth;
  return s;
}

void TAdvCustomGlowButton::SetButtonSizeState(TButtonSizeState Value) {
  if (Value == FButtonSizeState) return;
  // The large layout is saved before the setters below overwrite it, and put back on the return to
  // bsLarge. With auto size a large button with the glyph on top becomes glyph-left when made
  // smaller and regains its top glyph later.
  if (FButtonSizeState == bsLarge) {
    FLargeLayout = FLayout;
    FLargeDropDownPosition = FDropDownPosition;
  }
  FButtonSizeState = Value;
  if (GetAutoSize()) {
    if (Value == bsLarge) {
      SetLayout(FLargeLayout);
      SetDropDownPosition(FLargeDropDownPosition);
    } else {
      SetLayout(blGlyphLeft);
      SetDropDownPosition(dpRight);
    }
  }
  // A visible button measures itself in the repaint; a hidden one with auto size is measured now,
  // because no paint would come to do it.
  FMeasurePending = true;
  if (HandleAllocated() && Showing()) Repaint();
  else if (GetAutoSize()) MeasureOffScreen();
}

// Moves the button straight to the new maximum, upwards or downwards, whereas a new minimum only
// raises a button that is below it.
void TAdvCustomGlowButton::SetMaxButtonSizeState(TButtonSizeState Value) {
  if (Value == FMaxButtonSizeState) return;
  FMaxButtonSizeState = Value;
  SetButtonSizeState(Value);
}

void TAdvCustomGlowButton::SetMinButtonSizeState(TButtonSizeState Value) {
  if (Value == FMinButtonSizeState) return;
  FMinButtonSizeState = Value;
  if (FButtonSizeState < Value) SetButtonSizeState(Value);
}
