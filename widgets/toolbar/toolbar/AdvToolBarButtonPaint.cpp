// How a toolbar button paints and sizes itself.
#include <algorithm>

#include "platform/forms/ActnList.h"
#include "widgets/toolbar/pager/AdvQuickAccessToolBar.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {
// As with GDI's LineTo, the end point itself stays unpainted, so a line from x to x + 5 covers
// five pixels. The drop-down arrow in DrawFace is built on that count.
void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}
bool IsHorizontalDirection(int Direction) { return Direction == gdHorizontal; }
}  // namespace

// A quick access toolbar is asked before the ordinary toolbar, and its styler wins. The result is
// null when the button sits on neither, so callers test it before use.
TCustomAdvToolBarStyler* TAdvCustomToolBarButton::Styler() const {
  if (auto* qat = dynamic_cast<TAdvCustomQuickAccessToolBar*>(GetAdvQuickAccessToolBar()))
    return qat->GetCustomAdvToolBarStyler();
  return GetAdvToolBar() ? GetAdvToolBar()->CurrentToolBarStyler() : nullptr;
}

TCustomImageList* TAdvCustomToolBarButton::BarImages() const {
  return GetAdvToolBar() ? GetAdvToolBar()->GetImages() : nullptr;
}

TCustomImageList* TAdvCustomToolBarButton::BarDisabledImages() const {
  return GetAdvToolBar() ? GetAdvToolBar()->GetDisabledImages() : nullptr;
}

// The button's own font serves when it does not follow the parent styler or when there is no
// styler. A menu button takes the font of the menu styler's root item instead of the button
// caption font.
TFont* TAdvCustomToolBarButton::CaptionFont() const {
  TCustomAdvToolBarStyler* s = Styler();
  if (!FParentStyler || !s) return GetFont();
  if (IsMenuButton()) return s->CurrentMenuStyler()->GetRootItem()->GetFont();
  return s->GetButtonAppearance()->GetCaptionFont();
}

// Settles which image list and index apply, in rising priority: the toolbar's list with
// FImageIndex, then the action, then a forced index. List may come back null and Index negative,
// so callers check both before drawing or measuring.
void TAdvCustomToolBarButton::ImageListAndIndex(TCustomImageList*& List, int& Index, bool ForPaint) const {
  List = BarImages();
  Index = FImageIndex;
  if (auto* a = dynamic_cast<TCustomAction*>(GetAction()); a && a->GetActionList()) {
    // The action's index replaces FImageIndex even when it is -1; the callers then fall back to
    // bitmaps and the picture.
    Index = a->GetImageIndex();
    if (a->GetActionList()->GetImages()) List = a->GetActionList()->GetImages();
  }
  // AdjustSize stops here, so the measured size does not depend on whether the button is enabled.
  if (!ForPaint) return;
  if (FForceImageIndex && FImageIndex >= 0 && BarImages()) {
    List = BarImages();
    Index = FImageIndex;
  }
  // Only the list is swapped and the index is kept, so the disabled list has to hold its images in
  // the same order as the normal one.
  if (!GetEnabled() && BarDisabledImages() && List) List = BarDisabledImages();
}

// ---- paint -----------------------------------------------------------------------------------------

void TAdvCustomToolBarButton::Paint() {
  // FState is brought into line with the enabled flag at paint time. The later drawing steps test
  // FState for absDisabled to choose the embossed caption, so this has to come before DrawButton.
  if (!GetEnabled()) {
    FState = absDisabled;
    FTracking = false;
  } else if (FState == absDisabled) {
    // A button that is enabled again has lost its former state, so it is rebuilt: one that is down
    // in a group returns as absExclusive, any other as absUp.
    FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  }
  // A checked check button is put back to absDown on each paint, whatever state the mouse left.
  // DrawButton tells it from a pressed button by its style.
  if (FStyle == tasCheck && FDown) FState = absDown;
  DrawButton(Canvas());
}

// Turns the button's state into a TFace of colours, border, text colour, gradient direction and
// bitmap. DrawFace then paints the background, border and arrow and hands the rest to
// DrawGlyphAndCaption. The branches are tested in order: disabled beats dropped down, which beats
// pressed, checked, hot and normal.
void TAdvCustomToolBarButton::DrawButton(TCanvas* Canvas) {
  TCustomAdvToolBarStyler* s = Styler();
  TButtonAppearance* own = FAppearance.get();
  // Pressed, checked and hot faces read this appearance, which is the styler's when the button
  // follows its parent. Normal and disabled faces take their background from the button's own
  // appearance.
  TButtonAppearance* a = FParentStyler && s ? s->GetButtonAppearance() : own;
  TFace f;
  // Fills in the face from the button's own colours. A transparent button leaves From, To and
  // Border as TFace sets them up, and the drop-down section copies the main colours in either
  // case.
  auto ownNormal = [&](TBitmap* bmp) {
    if (!FTransparent) {
      f.From = own->GetColor();
      f.To = own->GetColorTo();
      f.Border = own->GetBorderColor();
    }
    f.SectionFrom = f.From;
    f.SectionTo = f.To;
    f.Direction = own->GetGradientDirection();
    f.Bitmap = bmp;
  };
  // Paint gives a checked check button the state absDown, which would otherwise match the pressed
  // branch. This flag sends it on to the checked colours.
  const bool checkedDown = FStyle == tasCheck && FState == absDown;
  if (FState == absDisabled || !GetEnabled()) {
    ownNormal(FGlyphDisabled.get());
    f.Text = own->GetCaptionTextColor();
  } else if (FState == absDropDown) {
    // With no bitmap for this state, DrawFace falls back to the normal glyph.
    f.Bitmap = nullptr;
  } else if ((FState == absDown || (FHot && FState == absExclusive) || FPressedInside) && !checkedDown) {
    // The values run in the order main from and to, section from and to, border, text, direction,
    // bitmap. Here the main part gets the pressed colours while the drop-down section gets the hot
    // ones.
    f = {a->GetColorDown(), a->GetColorDownTo(), a->GetColorHot(), a->GetColorHotTo(), a->GetBorderDownColor(),
         a->GetCaptionTextColorDown(), a->GetGradientDirectionDown(), FGlyphDown.get()};
  } else if (FState == absExclusive || checkedDown) {
    f = {a->GetColorChecked(), a->GetColorCheckedTo(), a->GetColorChecked(), a->GetColorCheckedTo(),
         a->GetBorderCheckedColor(), a->GetCaptionTextColorChecked(), a->GetGradientDirectionChecked(),
         FGlyphChecked.get()};
  } else if (FHot) {
    f = {a->GetColorHot(), a->GetColorHotTo(), a->GetColorHot(), a->GetColorHotTo(), a->GetBorderHotColor(),
         a->GetCaptionTextColorHot(), a->GetGradientDirectionHot(), FGlyphHot.get()};
  } else {
    ownNormal(FGlyph.get());
    // The text colour may come from the styler even though the background above is the button's
    // own.
    f.Text = a->GetCaptionTextColor();
  }
  DrawFace(Canvas, f);
}

// Works with three rectangles: c is the whole client area, d the drop-down section and m the main
// part that holds glyph and caption. Without a drop-down section m stays equal to c.
void TAdvCustomToolBarButton::DrawFace(TCanvas* Canvas, const TFace& Face) {
  const TRect c = GetClientRect();
  const bool horizontal = Horizontal();
  // The section lies at the right end of a horizontal button and at the bottom of a vertical one.
  // With a client width of 60 and FDropDownWidth 12, d runs from 48 to 60 and m ends at 48.
  const TRect d = horizontal ? TRect(c.right - FDropDownWidth, c.top, c.right, c.bottom)
                             : TRect(c.left, c.bottom - FDropDownWidth, c.right, c.bottom);
  TRect m = c;
  const bool dropDown = FDropDownButton && FStyle == tasButton;
  if (dropDown) {
    if (horizontal) m.right = d.left;
    else m.bottom = d.top;
  }
  const bool gradH = IsHorizontalDirection(Face.Direction);
  auto fill = [&](const TRect& r, TColor from, TColor to) {
    // An end colour of clNone means a plain fill. Pen and brush then share one colour, so
    // Rectangle leaves no visible outline of its own.
    if (to != clNone) {
      advtoolbar::DrawGradient(Canvas, from, to, 40, r, gradH);
    } else {
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(from);
      Canvas->Pen()->SetColor(from);
      Canvas->Rectangle(r);
    }
  };
  if (Face.From != clNone) {
    // The section colours go over the whole client area first and the main part is painted on top,
    // so the order matters. If the main part is plain, the section is forced to be plain as well.
    if (dropDown) fill(c, Face.SectionFrom, Face.To != clNone ? Face.SectionTo : clNone);
    fill(m, Face.From, Face.To);
  }
  if (Face.Border != clNone) {
    // A clear brush makes Rectangle draw just the outline; a solid one would cover the fill
    // beneath.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(Face.Border);
    // A split button gets two outlines, and the edge of m becomes the dividing line between the
    // two parts.
    if (dropDown && FDropDownSplit) {
      Canvas->Rectangle(c);
      Canvas->Rectangle(m);
    } else if (!dropDown) {
      Canvas->Rectangle(m);
    } else {
      Canvas->Rectangle(TRect(m.left, m.top, c.right, m.bottom));
    }
  }
  // Draws the left, top and right sides while the menu is showing and leaves the bottom side open.
  // On a horizontal button the top comes from d, on a vertical one from m.
  if (FMenuShowing && FDropDownSplit) {
    // TColor keeps blue in its high byte, so this is a dark blue and not a red.
    Canvas->Pen()->SetColor(TColor(0x800000));
    Canvas->MoveTo(m.left, d.bottom);
    Canvas->LineTo(m.left, horizontal ? d.top : m.top);
    Canvas->LineTo(d.right - 1, horizontal ? d.top : m.top);
    Canvas->LineTo(d.right - 1, d.bottom);
  }
  if (dropDown) {
    Canvas->Pen()->SetColor(clBlack);
    if (horizontal) {
      // The arrow is three rows of 5, 3 and 1 pixels, centred in the section. With d from 48 to 60
      // and a height of 22, x is 48 + 7 / 2 = 51 and y is 19 / 2 + 1 = 10, so the tip lands at 53,
      // 12.
      const int x = d.left + (d.Width() - 5) / 2, y = d.top + (d.Height() - 3) / 2 + 1;
      Line(Canvas, x, y, x + 5, y);
      Line(Canvas, x + 1, y + 1, x + 4, y + 1);
      Canvas->SetPixels(x + 2, y + 2, clBlack);
    } else {
      // The same arrow turned to point left: columns of 5, 3 and 1 pixels, each one pixel further
      // left.
      const int x = d.left + (d.Width() - 3) / 2 + 1, y = d.top + (d.Height() - 5) / 2;
      Line(Canvas, x, y, x, y + 5);
      Line(Canvas, x - 1, y + 1, x - 1, y + 4);
      Canvas->SetPixels(x - 2, y + 2, clBlack);
    }
  }
  TBitmap* bmp = Face.Bitmap;
  // A state without a bitmap of its own shows the normal glyph.
  if ((!bmp || bmp->Empty()) && !FGlyph->Empty()) bmp = FGlyph.get();
  DrawGlyphAndCaption(Canvas, m, bmp, Face.Text);
}

// Chooses one glyph source, centres glyph and caption in R as a single block, then draws the glyph
// and after it the caption. The glyph's x and y are worked out from R's width and height alone, so
// R has to begin at 0, 0, as the main part from DrawFace does.
void TAdvCustomToolBarButton::DrawGlyphAndCaption(TCanvas* Canvas, TRect R, TBitmap* Bitmap, TColor TextColor) {
  TFont* capFont = CaptionFont();
  const AnsiString caption = GetText();
  Canvas->Font()->Assign(GetFont());
  // Without a caption nothing is set aside for it, so the glyph stands in the middle.
  int tw = 0, th = 0;
  if (FShowCaption && !caption.empty()) {
    Canvas->Font()->Assign(capFont);
    // DT_CALCRECT draws nothing and fits m to the text, which gives the caption's size in the
    // caption font.
    TRect m(0, 0, 1000, 100);
    Canvas->TextRect(m, caption, DT_CALCRECT | DT_SINGLELINE);
    tw = m.Width();
    th = m.Height();
  }
  const int w = R.Width(), h = R.Height();
  // The gap counts only when there is a caption to separate from the glyph; otherwise it would
  // push the glyph off centre.
  const int s = tw < 1 || th < 1 ? 0 : FSpacing;
  TRect tr = R;
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // Start of a vertical caption when there is no glyph. The text is turned to run downwards, so
  // its height th takes up width and its width tw takes up height. With w 22, h 80, th 13 and tw
  // 40 the point is 19, 20.
  TPoint p(R.right + 1 - (w - th) / 2, R.top + (h - tw) / 2);
  TCustomImageList* list = nullptr;
  int index = -1;
  ImageListAndIndex(list, index, true);
  int gw = 0, gh = 0;
  enum { None, List, Bmp, Pic } source = None;
  // An image list wins over the state's bitmap, and the bitmap over the picture. With none of them
  // the caption keeps the whole of R.
  if (index >= 0 && list) {
    source = List;
    gw = list->GetWidth();
    gh = list->GetHeight();
  } else if (Bitmap && !Bitmap->Empty()) {
    source = Bmp;
    gw = Bitmap->Width();
    gh = Bitmap->Height();
  } else if (FPicture->GetGraphic() && !FPicture->GetGraphic()->Empty()) {
    source = Pic;
    gw = FPicture->Width();
    gh = FPicture->Height();
  }
  int x = 0, y = 0;
  if (source != None) {
    if (Horizontal()) {
      switch (FGlyphPosition) {
        case gpLeft:
          // With w 100, gw 16, s 4 and tw 40 the block is 60 wide: the glyph starts at 20 and the
          // caption at 40, leaving 20 free at the right. The caption is not centred again because
          // tr already begins where the text should.
          x = (w - gw - s - tw) / 2;
          y = (h - gh) / 2;
          tr = TRect(x + gw + s, R.top, R.right, R.bottom);
          format = DT_VCENTER | DT_SINGLELINE;
          break;
        case gpTop:
          x = (w - gw) / 2;
          y = (h - gh - s - th) / 2;
          tr = TRect(R.left, y + gh + s, R.right, R.bottom);
          format = DT_CENTER | DT_SINGLELINE;
          break;
        case gpRight:
          // The mirror of gpLeft. With the same numbers the glyph starts at 64 and the caption
          // fills 20 to 60, aligned to the right so that it ends one gap before the glyph.
          x = w - gw - (w - gw - s - tw) / 2;
          y = (h - gh) / 2;
          tr = TRect((w - gw - s - tw) / 2, R.top, x - s, R.bottom);
          format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
          break;
        case gpBottom:
          x = (w - gw) / 2;
          y = h - gh - (h - gh - s - th) / 2;
          tr = TRect(R.left, y - s - th, R.right, y);
          format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
          break;
      }
    } else {
      // The glyph positions turn clockwise with the button: gpLeft puts the glyph above the
      // caption, gpTop to its right, gpRight below and gpBottom to its left.
      switch (FGlyphPosition) {
        case gpLeft:
          x = (w - gw) / 2;
          y = (h - gh - s - tw) / 2;
          p = TPoint(R.right - (w - th) / 2, y + gh + s);
          break;
        case gpTop: {
          x = w - gw - (w - gw - s - th) / 2;
          y = (h - gh) / 2;
          // The caption is centred in the room left of the glyph, which ends at e. With w 60, gw
          // 16, s 4 and th 13, x is 31, e is 27 and the text starts at 20, filling 7 to 20.
          const int e = x - s;
          p = TPoint(e - (e - R.left - th) / 2, R.top + (h - tw) / 2);
          break;
        }
        case gpRight:
          x = (w - gw) / 2;
          y = h - gh - (h - gh - s - tw) / 2;
          p = TPoint(R.right - (w - th) / 2, R.top + (h - gh - s - tw) / 2);
          break;
        case gpBottom: {
          x = (w - gw - s - th) / 2;
          y = (h - gh) / 2;
          const int e = x + s + gw;
          p = TPoint(R.right - (R.right - e - th) / 2, R.top + (h - tw) / 2);
          break;
        }
      }
    }
    // A button of fixed size can be smaller than its content, which makes the centred start
    // negative.
    if (!GetAutoSize()) {
      if (Horizontal() && x < 0) {
        // Moves the caption by as much as the glyph. With w 50 and a block of 60, x is -5 and
        // tr.left is 15; the glyph goes to 1 and the caption to 21, so the gap of 4 after a 16
        // pixel glyph is kept.
        tr.left += -x + 1;
        x = 1;
        format |= DT_END_ELLIPSIS;
      } else if (!Horizontal() && y < 0) {
        tr.top += -y + 1;
        p.y += -y + 1;
        y = 1;
        format |= DT_END_ELLIPSIS;
      }
    }
    // Fixed coordinates replace the computed ones, including the correction just made.
    if (FDrawPosition->GetEnabled()) {
      x = FDrawPosition->GetImageX();
      y = FDrawPosition->GetImageY();
    }
    // The shade under a hot glyph.
    if (FMouseInside && FHot && FShaded && GetEnabled() && FState == absUp && !FPressedInside && !FShade->Empty()) {
      // The shade is made again when it came from the other kind of source than the glyph about to
      // be drawn.
      if (FShadeFromImages != (source == List)) GenerateShade();
      FShade->SetTransparent(true);
      // Drawn before the glyph and two pixels down and right, so the glyph covers all but its
      // edge.
      Canvas->Draw(x + 2, y + 2, FShade.get());
    }
    switch (source) {
      // Images from the disabled list are drawn as enabled, since they already have the disabled
      // look. Without such a list the normal list is told to draw the image disabled.
      case List: list->Draw(Canvas, x, y, index, !GetEnabled() && BarDisabledImages() ? true : GetEnabled()); break;
      case Bmp:
        Bitmap->SetTransparent(true);
        Canvas->Draw(x, y, Bitmap);
        break;
      case Pic: {
        TPicture* pic = !GetEnabled() && FPictureDisabled->GetGraphic() && !FPictureDisabled->GetGraphic()->Empty()
                            ? FPictureDisabled.get()
                            : FPicture.get();
        pic->GetGraphic()->SetTransparent(true);
        Canvas->Draw(x, y, pic->GetGraphic());
        break;
      }
      case None: break;
    }
  }
  if (!FShowCaption || caption.empty()) return;
  Canvas->Font()->Assign(capFont);
  if (!GetAutoSize()) {
    // Catches gpRight, where the glyph's x can stay positive while the caption runs off the left.
    // With w 50 and a block of 60, x is 39 but tr.left is -5.
    if (Horizontal() && tr.left < 0) {
      tr.left = 1;
      format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    } else if (!Horizontal() && p.y < 0) {
      p.y = 1;
      format |= DT_END_ELLIPSIS;
    }
  }
  if (FDrawPosition->GetEnabled()) {
    format = DT_SINGLELINE | DT_END_ELLIPSIS;
    tr = TRect(FDrawPosition->GetTextX(), FDrawPosition->GetTextY(), Width(), Height());
  }
  // Keeps the text from painting a background box over the gradient.
  Canvas->Brush()->SetStyle(bsClear);
  if (Horizontal()) {
    // A disabled caption is drawn twice, a highlight copy one pixel down and right and then the
    // shadow copy over it, which gives the engraved look.
    if (FState == absDisabled) {
      TRect shifted(tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1);
      Canvas->Font()->SetColor(clBtnHighlight);
      Canvas->TextRect(shifted, caption, format);
      Canvas->Font()->SetColor(clBtnShadow);
    } else {
      Canvas->Font()->SetColor(TextColor);
    }
    Canvas->TextRect(tr, caption, format);
    return;
  }
  // The angle is in tenths of a degree, so -900 turns the text to run downwards. It is set back to
  // 0 at the end because later drawing uses the same canvas font.
  Canvas->Font()->SetOrientation(-900);
  if (FState == absDisabled) {
    Canvas->Font()->SetColor(clBtnHighlight);
    DrawVerticalText(Canvas, caption, p);
    Canvas->Font()->SetColor(clBtnShadow);
    DrawVerticalText(Canvas, caption, TPoint(p.x - 1, p.y - 1));
  } else {
    Canvas->Font()->SetColor(TextColor);
    DrawVerticalText(Canvas, caption, p);
  }
  Canvas->Font()->SetOrientation(0);
}

// ---- size ------------------------------------------------------------------------------------------

// The room across a toolbar of the least thickness (26 pixels) for its buttons.
constexpr int kLeastRoom = 26 - 4;

// Measures glyph and caption and resizes the button in place. It does nothing without a parent or
// with automatic size off. The toolbar's own thickness feeds into the result, while
// UpdateSizeHorizontal and UpdateSizeVertical derive that thickness from the buttons.
void TAdvCustomToolBarButton::AdjustSize() {
  if (!Parent() || !GetAutoSize()) return;
  TCustomImageList* list = nullptr;
  int index = -1;
  ImageListAndIndex(list, index, false);
  int gw = 0, gh = 0;
  if (index >= 0 && list) {
    gw = list->GetWidth();
    gh = list->GetHeight();
  } else {
    // Taking the largest of the state bitmaps keeps the button from changing size as its state
    // changes.
    for (TBitmap* b : {FGlyph.get(), FGlyphHot.get(), FGlyphDown.get(), FGlyphChecked.get(), FGlyphDisabled.get()})
      if (!b->Empty()) {
        gw = std::max(gw, b->Width());
        gh = std::max(gh, b->Height());
      }
    if (FGlyph->Empty() && FGlyphHot->Empty() && FGlyphDown->Empty() && FGlyphChecked->Empty() &&
        FPicture->GetGraphic() && !FPicture->GetGraphic()->Empty()) {
      gw = FPicture->Width();
      gh = FPicture->Height();
    }
  }
  TCanvas* c = Canvas();
  TCustomAdvToolBarStyler* s = Styler();
  c->Font()->Assign(FParentStyler && s ? CaptionFont() : GetFont());
  const AnsiString caption = GetText();
  const int tw = FShowCaption && !caption.empty() ? c->TextWidth(caption) : 0;
  // The sample has an ascender and a descender, so the line height does not vary with the caption
  // and is there even when no caption is shown.
  const int th = c->TextHeight("gh");
  const int o = FInnerMargin;
  TAdvCustomToolBar* bar = GetAdvToolBar();
  const bool floating = bar && bar->GetToolBarState() == tsFloating;
  // Adds the spacing only between two parts that exist. With FSpacing 4, a glyph of 16 and text of
  // 40 give 60, while a glyph alone gives 16.
  auto along = [&](int g, int t) { return g > 0 && t > 0 ? g + FSpacing + t : std::max(g, t); };
  if (Horizontal()) {
    int w, h;
    if (FGlyphPosition == gpTop || FGlyphPosition == gpBottom) {
      w = std::max(gw, tw) + 2 * o;
      // A stacked button reserves the text line and the spacing whether or not a caption is shown.
      h = gh + th + FSpacing + 2 * o;
    } else {
      // On a quick access toolbar the inner margin counts twice on each side.
      w = along(gw, tw) + 2 * o + (GetAdvQuickAccessToolBar() ? 2 * o : 0);
      h = std::max(gh, th) + 2 * o;
    }
    // The part before the drop-down is at least 15 wide, and the 12 for the arrow comes on top of
    // that.
    w = std::max(w, 15) + (FDropDownButton ? 12 : 0);
    bool setHeight = !bar;
    if (bar) {
      // While the toolbar measures afresh its present height is ignored, since a button stretched
      // to it would keep the toolbar from getting thinner. A floating toolbar uses its docked
      // thickness. The 4 taken off is what UpdateSizeHorizontal adds again, so a bar of 26 gives
      // 22 and stays at 26.
      const int room = bar->MeasuringAfresh() ? kLeastRoom
                       : floating             ? bar->DockedThickness() - 4
                       : bar->GetShowCaption() ? bar->Height() - bar->GetCaptionHeight() - 4
                                                : bar->Height() - 4;
      h = std::max(h, room);
      // A docked toolbar that does not position its controls leaves their heights alone.
      setHeight = bar->GetAutoPositionControls() || floating;
    }
    SetBounds(Left(), Top(), w, setHeight ? h : Height());
    return;
  }
  int w, h;
  // From here the axes are swapped: turned text adds its width to the button's height and its line
  // height to the button's width.
  if (FGlyphPosition == gpTop || FGlyphPosition == gpBottom) {
    h = std::max(gh, tw) + 2 * o;
    w = gw + th + FSpacing + 2 * o;
  } else {
    h = along(gh, tw) + 2 * o;
    w = std::max(gw, th) + 2 * o;
  }
  h = std::max(h, 15) + (FDropDownButton ? 12 : 0);
  bool setWidth = !bar;
  if (bar) {
    const int room = bar->MeasuringAfresh() ? kLeastRoom
                     : floating             ? bar->DockedThickness() - 4
                     : bar->GetShowCaption() ? bar->Width() - bar->GetCaptionHeight() - 4
                                              : bar->Width() - 4;
    w = std::max(w, room);
    // The width across a vertical toolbar follows the same rule as the height across a horizontal
    // one.
    setWidth = bar->GetAutoPositionControls() || floating;
  }
  SetBounds(Left(), Top(), setWidth ? w : Width(), h);
}

// ---- the shade -------------------------------------------------------------------------------------

void TAdvCustomToolBarButton::GenerateShade() {
  std::unique_ptr<TBitmap> temp;
  TBitmap* source = nullptr;
  // The toolbar's images are used here with FImageIndex, not the action's list or index. The
  // bitmap made for this belongs to temp and lives until the function returns.
  if (FImageIndex >= 0 && BarImages()) {
    temp = std::make_unique<TBitmap>();
    temp->SetSize(BarImages()->GetWidth(), BarImages()->GetHeight());
    BarImages()->Draw(temp->Canvas(), 0, 0, FImageIndex, true);
    source = temp.get();
    FShadeFromImages = true;
  } else {
    // Without a glyph the existing shade and its source flag stay untouched.
    if (FGlyph->Empty()) return;
    source = FGlyph.get();
    FShadeFromImages = false;
  }
  const int w = source->Width(), h = source->Height();
  FShade->SetSize(w, h);
  // The bottom left pixel gives the transparent colour, so a glyph has to leave that corner as
  // background.
  const COLORREF tc = ColorToRGB(source->Canvas()->GetPixels(0, h - 1));
  // A grey silhouette of the glyph on its own transparent colour.
  FShade->MapPixels(source, [tc](COLORREF p) { return p == tc ? tc : COLORREF(0x808080); });
}

// ---- the menu button -------------------------------------------------------------------------------

void TAdvToolBarMenuButton::DrawButton(TCanvas* Canvas) {
  // Follows the base DrawButton but adds the colours of the menu styler's root item for a toolbar
  // that has a menu. Unlike there, absDropDown counts as pressed, so the button keeps its pressed
  // look while dropped down.
  TCustomAdvToolBarStyler* s = Styler();
  TButtonAppearance* own = GetAppearance();
  TButtonAppearance* a = GetParentStyler() && s ? s->GetButtonAppearance() : own;
  // True only with a styler, so the branches guarded by it may read ri, which is null without one.
  const bool menuBar = GetParentStyler() && s && GetAdvToolBar() && GetAdvToolBar()->GetMenu();
  TRootItem* ri = s ? s->CurrentMenuStyler()->GetRootItem() : nullptr;
  // The menu and toolbar code each have their own gradient enumeration, so the value is translated
  // by name and not cast.
  auto dir = [](advmenus::TGradientDirection d) { return d == advmenus::gdHorizontal ? gdHorizontal : gdVertical; };
  TFace f;
  const TAdvButtonState st = State();
  if (st == absDisabled || !GetEnabled()) {
    // The list stops at the border; text, direction and bitmap follow separately so that a
    // transparent button gets them too.
    if (!GetTransparent()) f = {own->GetColor(), own->GetColorTo(), own->GetColor(), own->GetColorTo(), own->GetBorderColor()};
    f.Text = own->GetCaptionTextColor();
    f.Direction = own->GetGradientDirection();
    f.Bitmap = GetGlyphDisabled();
  } else if (st == absDown || st == absDropDown || (GetHot() && st == absExclusive) || PressedInside()) {
    if (menuBar)
      f = {ri->GetSelectedColor(0), ri->GetSelectedColor(1), ri->GetHoverColor(0), ri->GetHoverColor(1),
           ri->GetSelectedBorderColor(), ri->GetSelectedTextColor(), dir(ri->GetSelectedGradientDirection()),
           GetGlyphDown()};
    else
      f = {a->GetColorDown(), a->GetColorDownTo(), a->GetColorHot(), a->GetColorHotTo(), a->GetBorderDownColor(),
           a->GetCaptionTextColorDown(), a->GetGradientDirectionDown(), GetGlyphDown()};
  } else if (st == absExclusive) {
    // The checked look comes from the button's own appearance even when it follows the parent
    // styler, unlike in the base class.
    f = {own->GetColorChecked(), own->GetColorCheckedTo(), own->GetColorChecked(), own->GetColorCheckedTo(),
         own->GetBorderCheckedColor(), own->GetCaptionTextColorChecked(), own->GetGradientDirectionChecked(),
         GetGlyphChecked()};
  } else if (GetHot()) {
    if (menuBar)
      f = {ri->GetHoverColor(0), ri->GetHoverColor(1), ri->GetHoverColor(0), ri->GetHoverColor(1),
           ri->GetHoverBorderColor(), ri->GetHoverTextColor(), dir(ri->GetHoverGradientDirection()), GetGlyphHot()};
    else
      f = {a->GetColorHot(), a->GetColorHotTo(), a->GetColorHot(), a->GetColorHotTo(), a->GetBorderHotColor(),
           a->GetCaptionTextColorHot(), a->GetGradientDirectionHot(), GetGlyphHot()};
  } else if (GetTransparent()) {
    // The background colours stay as TFace sets them up; only text colour and glyph are chosen.
    f.Text = menuBar ? ri->GetFont()->GetColor() : own->GetCaptionTextColor();
    f.Bitmap = GetGlyph();
  } else if (menuBar) {
    f = {ri->GetColor(), ri->GetColorTo(), ri->GetColor(), ri->GetColorTo(), own->GetBorderColor(),
         ri->GetFont()->GetColor(), dir(ri->GetGradientDirection()), GetGlyph()};
  } else {
    f = {own->GetColor(), own->GetColorTo(), own->GetColor(), own->GetColorTo(), own->GetBorderColor(),
         own->GetCaptionTextColor(), own->GetGradientDirection(), GetGlyph()};
  }
  DrawFace(Canvas, f);
}
