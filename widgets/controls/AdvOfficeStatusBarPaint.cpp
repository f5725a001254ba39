// The office status bar: painting of the panels, their backgrounds and content, the size grip and
// the frame.
#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/controls/StatusBarDrawing.h"
#include "widgets/controls/StatusBarGauge.h"
#include "widgets/controls/ToolBarFormCaption.h"
#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/drawing/HtmlDraw.h"

namespace {

constexpr TColor kGrey = TColor(0x808080);

// The colours of one panel state.
struct ColourSet {
  // SetOf fills this by position, so the fields must stay in this order; swapping two would
  // exchange colours without a compile error.
  TColor Frame, Color, ColorTo, Mirror, MirrorTo, Text;
};

// Whether an object's class, or one it derives from, has this name.
bool IsOfClassNamed(const TObject* Object, std::string_view Name) {
  // A null object starts the walk at nullptr and so matches no name. Otherwise the object's own
  // class is compared first, then each Parent up to the root.
  for (TClass c = Object ? Object->ClassType() : nullptr; c; c = c->Parent)
    if (c->Name == Name) return true;
  return false;
}

}  // namespace

// Returns clNone when the parent is not a toolbar form, which Paint takes as "no outline". On such
// a form the assigned styler's border colour wins, then the pager's caption text colour, then
// grey.
TColor TAdvOfficeStatusBar::ToolBarFormCornerColor() const {
  TWinControl* form = Parent();
  if (!form || !IsOfClassNamed(form, "TAdvToolBarForm")) return clNone;
  TColor colour = kGrey;
  // The loop does not stop at a match, so with two pagers the later one in Controls order gives
  // the colour.
  for (int i = 0; i < form->ControlCount(); ++i)
    if (IsOfClassNamed(form->Controls(i), "TAdvToolBarPager"))
      if (const auto* pager = dynamic_cast<const IToolBarFormCaption*>(form->Controls(i)))
        colour = pager->FormCaptionTextColor();
  if (FOfficeStatusBarStyler && FOfficeStatusBarStyler->GetBorderColor() != clNone) colour = FOfficeStatusBarStyler->GetBorderColor();
  return colour;
}

// The panels and their frame come first because the corner outline and the top line are drawn over
// their edges.
void TAdvOfficeStatusBar::Paint() {
  DrawAllPanels();
  TCanvas* c = Canvas();
  const int W = Width(), H = Height();
  TCustomAdvOfficeStatusBarStyler* external = FOfficeStatusBarStyler;
  // The outline of a toolbar form's lower corners.
  if (const TColor colour = ToolBarFormCornerColor(); colour != clNone) {
    if (!IsVista()) {
      c->Pen()->SetColor(colour == clWhite ? clBlack : colour);
      c->Pen()->SetWidth(1);
      // LineTo leaves out its end pixel, so the ends lie one past the last pixel wanted. With H =
      // 25 the first line runs from 18 to 25 and colours rows 18 to 24; the lines drawn leftwards
      // from W - 1 end one pixel further left for the same reason.
      const int lines[8][4] = {{0, H - 7, 0, H},         {1, H - 4, 1, H},         {0, H - 1, 7, H - 1},
                               {1, H - 2, 4, H - 2},     {W - 1, H - 7, W - 1, H}, {W - 2, H - 4, W - 2, H},
                               {W - 1, H - 1, W - 8, H - 1}, {W - 1, H - 2, W - 5, H - 2}};
      for (const auto& l : lines) {
        c->MoveTo(l[0], l[1]);
        c->LineTo(l[2], l[3]);
      }
    }
  }
  // Replaces the blended top line that DrawAllPanels ended with by the assigned styler's plain
  // border colour.
  if (external && external->GetBorderColor() != clNone) {
    c->Pen()->SetColor(external->GetBorderColor());
    c->Pen()->SetWidth(1);
    c->MoveTo(0, 0);
    c->LineTo(W, 0);
  }
}

// An index out of range gives an empty rectangle. The whole row is laid out to answer for one
// panel, so a loop over panels should call PanelPaintRects once instead.
TRect TAdvOfficeStatusBar::PanelPaintRect(int Index) const {
  if (Index < 0 || Index >= FPanels->Count()) return TRect();
  return PanelPaintRects()[std::size_t(Index)];
}

// Lays the panels side by side from x = 0. With W = 300, widths 50, 100 and 50 and FStretchPanel =
// -1, the last panel takes the rest: 1-50, 50-150, 150-300. If panel 1 stretches and fixed is 100,
// it ends at 50 + 300 - 100 = 250 and the last panel at 300.
std::vector<TRect> TAdvOfficeStatusBar::PanelPaintRects() const {
  const int n = FPanels->Count(), W = Width(), H = Height();
  const int fixed = PanelFixedSize();
  std::vector<TRect> rects;
  rects.reserve(std::size_t(n));
  int x = 0;
  for (int i = 0; i < n; ++i) {
    TRect r(x, 0, 0, H - 1);
    // When the fixed widths exceed the bar, max collapses the stretched panel to zero width at x,
    // so the panels after it never move back to the left.
    if (i == FStretchPanel) r.right = std::max(x + W - fixed, x);
    else if (i == n - 1 && FStretchPanel == -1) r.right = std::max(W, x);
    else r.right = x + FPanels->GetItem(i)->GetWidth();
    // x advances by the full width before the edges below are trimmed, so a trim does not shift
    // the next panel.
    x += r.right - r.left;
    if (r.left == 0) r.left = 1;
    if (r.right == W - 1) r.right = W - 2;
    rects.push_back(r);
  }
  return rects;
}

// Asks only the assigned styler, not FCurrentOfficeStatusBarStyler, so a border colour of the
// bar's internal styler does not shrink the panels.
bool TAdvOfficeStatusBar::ExternalBorder() const {
  return FOfficeStatusBarStyler && FOfficeStatusBarStyler->GetBorderColor() != clNone;
}

// The part of a panel's rectangle left for its content. A rectangle 50-150 gives 52-148, or 52-133
// when it is the last panel and the size grip shows. A narrow panel can come out empty or
// inverted, so callers have to check before they draw.
TRect TAdvOfficeStatusBar::ContentRect(const TAdvOfficeStatusPanel* Panel, const TRect& R) const {
  TRect ct = R;
  if (ExternalBorder()) {
    ct.top += 1;
    ct.bottom -= 1;
  }
  ct.left += 2;
  ct.right -= 2;
  // The leftmost grip pixel is at W - 14. A last panel that ends at W has its content end at W -
  // 17, clear of the grip.
  if (Panel->GetIndex() == FPanels->Count() - 1 && HasSizeGrip()) ct.right -= 15;
  return ct;
}

// A null Panel stands for the simple panel and takes the light appearance. The style is set after
// Assign, which would otherwise bring back the bar font's own style. The text colour is left to
// the caller.
void TAdvOfficeStatusBar::UsePanelFont(TCanvas* Canvas, const TAdvOfficeStatusPanel* Panel) const {
  TVistaBackground* a = Panel ? AppearanceOf(Panel) : FCurrentOfficeStatusBarStyler->GetPanelAppearanceLight();
  Canvas->Font()->Assign(GetFont());
  Canvas->Font()->SetStyle(a->GetTextStyle());
}

// Drawing and link lookup share this one call, so both use the same layout settings. The anchor is
// returned only for a hit test that hit; a drawing call returns an empty string. XSize, when
// given, is filled in both cases.
AnsiString TAdvOfficeStatusBar::RunHTML(TCanvas* Canvas, const AnsiString& Text, const TRect& R, bool HitTest,
                                        bool KeepColors, bool BlinkOn, TPoint At, int* XSize) const {
  AnsiString anchor, strip, focus;
  int xs = 0, ys = 0, links = 0, mouse = -1;
  TRect hover;
  const bool hit = AdvOfficeStatusBar::HTMLDrawEx(Canvas, Text, R, FImages, At.x, At.y, -1, -1, 1, HitTest, false,
                                                  false, KeepColors, BlinkOn, false, true, 1.0, FURLColor, clNone,
                                                  clNone, clGray, anchor, strip, focus, xs, ys, links, mouse, hover,
                                                  nullptr, FPictureContainer, 0);
  if (XSize) *XSize = xs;
  return hit && HitTest ? anchor : AnsiString();
}

void TAdvOfficeStatusBar::DrawAllPanels() {
  TCanvas* c = Canvas();
  const int W = Width(), H = Height();
  // What this paint may touch: an animation frame repaints one panel, and the rest is left alone.
  TRect clip;
  GetClipBox(c->Handle(), &clip);
  // The comparison with the clip box rules out most rectangles cheaply. RectVisible then tests the
  // real clip region, which can be several pieces with gaps inside that box.
  const auto touches = [&](const TRect& r) {
    return r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom &&
           RectVisible(c->Handle(), &r);
  };
  if (FSimplePanel) {
    // A regular paint means that something may have changed, so the kept animation frames are
    // dropped: all of them here, and below only those of the panel being repainted.
    ForgetFrames(-1);
    DrawSimplePanel();
  } else {
    const std::vector<TRect> rects = PanelPaintRects();
    for (std::size_t i = 0; i < rects.size(); ++i)
      if (touches(rects[i])) {
        ForgetFrames(int(i));
        DrawPanel(FPanels->GetItem(int(i)), rects[i]);
      }
  }
  if (HasSizeGrip()) DrawSizeGrip(TRect(W - 18, 0, W - 3, H - 1));
  // The frame, each edge drawn only where the paint may show it (the pen ends where it would).
  const auto edge = [&](int x, int y) {
    const TPoint from = c->GetPenPos();
    // The + 1 makes the box include its last row and column; without it a vertical or horizontal
    // edge would have no area and would never count as touched. From (0, 0) to (0, 24) the box is
    // 0, 0, 1, 25.
    const TRect box(std::min<int>(from.x, x), std::min<int>(from.y, y), std::max<int>(from.x, x) + 1,
                    std::max<int>(from.y, y) + 1);
    if (touches(box)) c->LineTo(x, y);
    else c->MoveTo(x, y);
  };
  TColor border = FCurrentOfficeStatusBarStyler->GetBorderColor();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(border);
  // Left, bottom and right edges in one path. The right edge stops short of the corner at (W - 1,
  // 0), since LineTo omits its end pixel; the top edge runs to W and fills that corner, and it
  // also recolours (0, 0).
  c->MoveTo(0, 0);
  edge(0, H - 1);
  edge(W - 1, H - 1);
  edge(W - 1, 0);
  c->Pen()->SetColor(BlendColor(border, clWhite, 80));
  c->MoveTo(0, 0);
  edge(W, 0);
}

namespace {

// Pressed is tested before hot, so it wins if both are passed.
ColourSet SetOf(TVistaBackground* a, bool pressed, bool hot) {
  if (pressed)
    return {a->GetBorderColorDown(), a->GetColorDown(),       a->GetColorDownTo(),
            a->GetColorMirrorDown(), a->GetColorMirrorDownTo(), a->GetTextColorDown()};
  if (hot)
    return {a->GetBorderColorHot(), a->GetColorHot(),       a->GetColorHotTo(),
            a->GetColorMirrorHot(), a->GetColorMirrorHotTo(), a->GetTextColorHot()};
  return {a->GetBorderColor(), a->GetColor(), a->GetColorTo(), a->GetColorMirror(), a->GetColorMirrorTo(),
          a->GetTextColor()};
}

}  // namespace

// Only a button panel shows the hot and pressed looks. The drawing itself is in the paint lambda,
// which FBackgrounds gets together with a key of the colours used.
void TAdvOfficeStatusBar::DrawPanelBackGround(TAdvOfficeStatusPanel* Panel, const TRect& R) {
  TVistaBackground* a = AppearanceOf(Panel);
  const int index = Panel->GetIndex();
  const bool pressed = Panel->GetButton() && index == FDownPanel;
  const bool hot = Panel->GetButton() && index == FHotPanel && !pressed;
  const ColourSet s = SetOf(a, pressed, hot);
  // The two-pixel separator, always from the normal ColorTo.
  const TColor to = a->GetColorTo();
  const bool separator = index > 0;
  // Draws only through the canvas and rectangle it is given, not through Canvas() and R. It
  // captures locals by reference, so it must not be run after this method has returned.
  auto paint = [&](TCanvas* c, const TRect& r) {
    TRect b = r;
    if (separator) b.left += 2;
    advofficestatusbar::DrawVistaGradient(c, b, s.Color, s.ColorTo, s.Mirror, s.MirrorTo, true, s.Frame, true);
    if (!separator) return;
    // The two halves share one row, which leaves no gap at odd heights. For a height of 23 from
    // top 0, h is 11: the upper half covers rows 0 to 11 and the lower one rows 11 to 22.
    const int h = r.Height() / 2;
    const TColor c1 = BlendColor(to, clWhite, 70), c2 = BlendColor(to, clWhite, 10), c3 = BlendColor(to, clWhite, 50);
    ::DrawGradient(c, c1, to, 40, TRect(r.left, r.top, r.left + 1, r.top + h + 1), false);
    ::DrawGradient(c, to, c1, 40, TRect(r.left, r.top + h, r.left + 1, r.bottom), false);
    ::DrawGradient(c, c3, c2, 40, TRect(r.left + 1, r.top, r.left + 2, r.top + h + 1), false);
    ::DrawGradient(c, c2, c3, 40, TRect(r.left + 1, r.top + h, r.left + 2, r.bottom), false);
  };
  // Colours as drawn (a system colour resolved now) and as given (clNone draws nothing).
  TPaintCache::TKey key{separator};
  // Whatever colour paint reads must be in the key, or an outdated background could be taken for a
  // current one. The normal ColorTo counts only with a separator, as nothing else uses it.
  for (TColor colour : {s.Color, s.ColorTo, s.Mirror, s.MirrorTo, s.Frame, separator ? to : clNone}) {
    key.push_back(std::int64_t(colour));
    key.push_back(std::int64_t(ColorToRGB(colour)));
  }
  FBackgrounds.Draw(Canvas(), R, std::move(key), paint);
}

// Paints the background, then the content for the panel's style. The lambdas share ct: each image
// moves ct.left to its right, and text drawn later gets what is left.
void TAdvOfficeStatusBar::DrawPanel(TAdvOfficeStatusPanel* Panel, const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  TCanvas* c = Canvas();
  TRect r = Rect;
  // Leaves the panel's first and last rows out of the background when the assigned styler has a
  // border.
  if (ExternalBorder()) {
    r.top += 1;
    r.bottom -= 1;
  }
  DrawPanelBackGround(Panel, r);
  // Takes the untrimmed Rect, because ContentRect makes the border trim itself; passing r would
  // trim twice.
  TRect ct = ContentRect(Panel, Rect);
  // A last panel up to 19 pixels wide (2 + 2 + 15) has no content room beside the grip and shows
  // its background only.
  if (Panel->GetIndex() == FPanels->Count() - 1 && HasSizeGrip() && ct.IsEmpty()) return;
  TVistaBackground* a = AppearanceOf(Panel);
  const int index = Panel->GetIndex();
  const bool pressed = Panel->GetButton() && index == FDownPanel;
  const bool hot = Panel->GetButton() && index == FHotPanel && !pressed;
  const TColor textColour = SetOf(a, pressed, hot).Text;
  UsePanelFont(c, Panel);
  c->Font()->SetColor(Panel->GetEnabled() ? textColour : kGrey);
  // A clear brush keeps the text from filling its own box over the gradient.
  c->Brush()->SetStyle(bsClear);

  const UINT align = DrawTextAlignment(Panel->GetAlignment());
  // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it is
  // instead of underlining the next character.
  const UINT textFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  auto drawText = [&](UINT flags, bool ellipsis) {
    // No room left beside the pictures (the receive lamp fills its panel): nothing of the text
    // would show, and each animation frame would still pay for its font and layout.
    if (ct.right <= ct.left) return;
    TRect calc;
    advofficestatusbar::DrawPanelText(c, Panel->GetAlignment(), flags, ct, Panel->GetText(), c->Font(), Enabled(), true,
                                      FAntiAlias, ellipsis, false, calc);
  };
  // An image vertically centred at the content's left, from the list and look that fit the panel.
  auto drawImage = [&](TCustomImageList* list, int index, bool alwaysNormal) {
    if (!list) return;
    const int y = ct.top + (ct.Height() - list->GetHeight()) / 2;
    if (index >= 0 && index < list->GetCount()) {
      // A disabled panel takes its image from FDisabledImages if the list is FImages and the index
      // exists there. Otherwise the normal list draws it with its enabled argument false.
      // Animation frames pass alwaysNormal and skip both.
      if (alwaysNormal || Panel->GetEnabled()) list->Draw(c, ct.left, y, index, true);
      else if (FDisabledImages && list == FImages && index < FDisabledImages->GetCount())
        FDisabledImages->Draw(c, ct.left, ct.top + (ct.Height() - FDisabledImages->GetHeight()) / 2, index, true);
      else list->Draw(c, ct.left, y, index, false);
    }
    // The width is used up even when the index is out of range and nothing was drawn, so the text
    // starts at the same place with or without an image.
    ct.left += list->GetWidth();
  };

  switch (Panel->GetStyle()) {
    case psHTML:
      // The offsets move only the left and top of the text area. Blinking parts are on while
      // FTickCount is above 5, the same test as in DrawSimplePanel.
      RunHTML(c, Panel->GetText(),
              TRect(ct.left + Panel->GetHTMLOffsetX(), ct.top + Panel->GetHTMLOffsetY(), ct.right, ct.bottom), false,
              false, FTickCount > 5, TPoint(0, 0));
      break;
    case psProgress: {
      TProgressStyle* p = Panel->GetProgress();
      advofficestatusbar::TGaugeSettings g;
      g.Level0Color = p->GetLevel0Color();
      g.Level0ColorTo = p->GetLevel0ColorTo();
      g.Level1Color = p->GetLevel1Color();
      g.Level1ColorTo = p->GetLevel1ColorTo();
      g.Level2Color = p->GetLevel2Color();
      g.Level2ColorTo = p->GetLevel2ColorTo();
      g.Level3Color = p->GetLevel3Color();
      g.Level3ColorTo = p->GetLevel3ColorTo();
      g.Level1Perc = p->GetLevel1Perc();
      g.Level2Perc = p->GetLevel2Perc();
      g.ShowBorder = p->GetShowBorder();
      g.Stacked = p->GetStacked();
      g.ShowPercentage = p->GetShowPercentage();
      g.ShowAsPercent = p->GetIndication() == piPercentage;
      g.CompletionSmooth = p->GetCompletionSmooth();
      g.ShowGradient = p->GetShowGradient();
      g.BackgroundColor = p->GetBackGround();
      g.BorderColor = p->GetBorderColor();
      g.Position = p->GetPosition();
      g.Suffix = p->GetSuffix();
      g.Prefix = p->GetPrefix();
      // The gauge's text keeps the state's colour, also on a disabled panel.
      c->Font()->SetColor(textColour);
      // Set after the font colour, so that the gauge receives the font with the state's colour
      // already in it.
      g.Font = c->Font();
      g.Orientation = goHorizontal;
      g.Steps = 11;
      g.Text = Panel->GetText();
      advofficestatusbar::DrawGauge(c, ct, p->Percentage(), g);
      break;
    }
    case psImage:
      if (FImages) {
        // With 16-pixel images and content from 52, the image is at 54 and the text starts at 72.
        // Without FImages the text starts at 54.
        ct.left += 2;
        drawImage(FImages, Panel->GetImageIndex(), false);
      }
      ct.left += 2;
      drawText(textFlags | DT_END_ELLIPSIS | align, true);
      break;
    case psImageList:
      // Images only, no text. Three 16-pixel images in content from 52 are drawn at 54, 72 and 90.
      if (FImages && Panel->ImageCount() >= 1)
        for (int i = 0; i < Panel->ImageCount(); ++i) {
          ct.left += 2;
          drawImage(FImages, Panel->GetImageIndexes(i), false);
        }
      break;
    case psAnimation:
      if (TCustomImageList* frames = Panel->GetAnimationImages()) {
        ct.left += 2;
        // A panel that is not animated shows frame 0. ShowAnimationFrame picks its frame by the
        // same rule, and the two must agree or a frame would be kept under the wrong number.
        drawImage(frames, Panel->GetAnimated() ? Panel->AnimationIndex() : 0, true);
      }
      ct.left += 2;
      drawText(textFlags | DT_END_ELLIPSIS | align, true);
      break;
    case psEllipsText: case psFileEllipsText: {
      // A file name is shortened in the middle by DT_PATH_ELLIPSIS, which keeps the part after the
      // last backslash as far as it fits; other text is cut at its end.
      const bool file = Panel->GetStyle() == psFileEllipsText;
      if (Panel->GetAlignment() == taLeftJustify) ct.left += 2;
      drawText(textFlags | (file ? UINT(DT_PATH_ELLIPSIS) : UINT(DT_END_ELLIPSIS)) | align, !file);
      break;
    }
    default:
      // The handler gets the panel's full rectangle, not the content part, on a canvas with the
      // background, font and brush already prepared. Without a handler the panel is drawn as plain
      // text below.
      if (Panel->GetStyle() == psOwnerDraw && OnDrawPanel) {
        OnDrawPanel(this, Panel, Rect);
        break;
      }
      ct.left += 2;
      ct.right -= 2;
      drawText(textFlags | DT_END_ELLIPSIS | align, true);
      break;
  }
}

namespace {

// Most pixels an animated panel's kept frames take together (4 bytes each): a panel as wide as the
// bar with a long film is painted frame by frame instead.
constexpr long long kFramePixels = 1 << 20;

}  // namespace

void TAdvOfficeStatusBar::ForgetFrames(int Index) {
  // PaintOffScreen paints through DrawAllPanels, which calls this for the panel. Without the
  // FPaintingFrame test that paint would delete the very entry its frame is meant for.
  if (FPaintingFrame || FPanelFrames.empty()) return;
  std::erase_if(FPanelFrames, [&](const TPanelFrames& f) { return Index < 0 || f.Panel == Index; });
}

// Paints the part R of the bar into a new bitmap of R's size, which the caller owns. It goes
// through the normal paint messages, so a frame looks as it would on the window.
std::unique_ptr<TBitmap> TAdvOfficeStatusBar::PaintOffScreen(const TRect& R) {
  auto pixels = std::make_unique<TBitmap>();
  pixels->SetSize(R.Width(), R.Height());
  HDC dc = pixels->Canvas()->Handle();
  const int saved = SaveDC(dc);
  // Moves R's corner to the bitmap's (0, 0), so the paint code can go on using the bar's own
  // coordinates. The clip below is set after this and therefore in those coordinates; it makes
  // DrawAllPanels skip the panels outside R.
  SetViewportOrgEx(dc, -R.left, -R.top, nullptr);
  IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
  // Erased and painted as a paint of R on the window erases and paints it.
  const WPARAM on = reinterpret_cast<WPARAM>(dc);
  FPaintingFrame = true;
  try {
    Perform(WM_ERASEBKGND, on, GetDoubleBuffered() ? LPARAM(on) : 0);
    Perform(WM_PAINT, on, 0);
  } catch (...) {
    // The flag has to be cleared on this way out too; left set, ForgetFrames would do nothing from
    // then on.
    FPaintingFrame = false;
    RestoreDC(dc, saved);
    throw;
  }
  FPaintingFrame = false;
  // Undoes the shifted origin, as the caller copies from the bitmap's (0, 0).
  RestoreDC(dc, saved);
  return pixels;
}

// Shows an animation step without a paint message: each frame is painted off screen once, kept,
// and afterwards only copied to the window. Where that does not fit, InvalidatePanel leaves the
// work to a normal paint.
void TAdvOfficeStatusBar::ShowAnimationFrame(int Index) {
  // A bar not on the screen, or showing its simple panel, shows the frame when it is painted.
  if (!HandleAllocated() || FSimplePanel || !IsWindowVisible(Handle())) return;
  TAdvOfficeStatusPanel* panel = FPanels->GetItem(Index);
  const TCustomImageList* images = panel->GetAnimationImages();
  const TRect r = GetPanelRect(Index);
  const int count = images ? images->GetCount() : 0;
  const int frame = panel->GetAnimated() ? panel->AnimationIndex() : 0;
  RECT pending;
  // A paint already due over this panel will show the frame anyway, and the panel may look
  // different from its kept frames by then.
  const bool painting = GetUpdateRect(Handle(), &pending, FALSE) && pending.left < r.right && r.left < pending.right &&
                        pending.top < r.bottom && r.top < pending.bottom;
  if (painting || r.IsEmpty() || frame < 0 || frame >= count ||
      static_cast<long long>(r.Width()) * r.Height() * count > kFramePixels) {
    InvalidatePanel(Index);
    return;
  }
  // The frames kept for the panel as it is now (its place, its film as it is now).
  const auto keptFor = [&]() -> TPanelFrames* {
    for (TPanelFrames& f : FPanelFrames)
      if (f.Panel == Index)
        return f.Rect == r && f.Images == images && f.ImagesStamp == images->Stamp() && int(f.Frames.size()) == count
                   ? &f
                   : nullptr;
    return nullptr;
  };
  TPanelFrames* kept = keptFor();
  if (!kept) {
    // Removes an outdated entry before adding the new one, so there is at most one per panel and
    // keptFor can answer at the first match.
    ForgetFrames(Index);
    kept = &FPanelFrames.emplace_back(TPanelFrames{Index, r, images, images->Stamp(), {}});
    // The slots start as null, and each is filled when its frame is first shown.
    kept->Frames.resize(std::size_t(count));
  }
  TBitmap* pixels = kept->Frames[std::size_t(frame)].get();
  std::unique_ptr<TBitmap> painted;
  if (!pixels) {
    // The paint can run a handler that changes FPanelFrames, so kept must not be used after this
    // call; the entry is looked up again.
    painted = PaintOffScreen(r);
    // Stays valid when painted is moved into its slot, since only the ownership moves. If the
    // frame is not kept, painted holds the bitmap until the method ends.
    pixels = painted.get();
    // Kept unless the paint (an owner-drawn panel's handler) changed the bar or its film.
    if (panel == FPanels->GetItem(Index) && panel->GetAnimationImages() == images)
      if (TPanelFrames* still = keptFor()) still->Frames[std::size_t(frame)] = std::move(painted);
  }
  // Onto the window now, the panel's rectangle only: it is all that is presented.
  const TPoint at = ClientToScreen(TPoint(r.left, r.top));
  // The clip region for GetDCEx is in screen coordinates, while BitBlt below uses the bar's own.
  HRGN area = CreateRectRgn(at.x, at.y, at.x + r.Width(), at.y + r.Height());
  HDC dc = GetDCEx(Handle(), area, DCX_INTERSECTRGN);
  BitBlt(dc, r.left, r.top, r.Width(), r.Height(), pixels->Canvas()->Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Handle(), dc);
  DeleteObject(area);
}

// Uses the light appearance throughout; the null passed to UsePanelFont selects that same one.
void TAdvOfficeStatusBar::DrawSimplePanel() {
  TCanvas* c = Canvas();
  TVistaBackground* light = FCurrentOfficeStatusBarStyler->GetPanelAppearanceLight();
  advofficestatusbar::DrawVistaGradient(c, TRect(0, 0, Width(), Height()), light->GetColor(), light->GetColorTo(),
                                        light->GetColorMirror(), light->GetColorMirrorTo(), true, clNone, true);
  UsePanelFont(c, nullptr);
  c->Font()->SetColor(light->GetTextColor());
  c->Brush()->SetStyle(bsClear);
  RunHTML(c, FSimpleText, HTMLTextRect(-1), false, false, FTickCount > 5, TPoint(0, 0));
}

void TAdvOfficeStatusBar::DrawSizeGrip(const TRect& R) {
  TCanvas* c = Canvas();
  const int L = R.left, B = R.bottom;
  // A triangle of 2 x 2 squares, 4 pixels apart: three in the lowest row, then two, then one. For
  // R.left = 282 and R.bottom = 24 the lowest row is at x = 287, 291 and 295, y = 20.
  const int squares[6][2] = {{L + 5, B - 4}, {L + 9, B - 4}, {L + 13, B - 4}, {L + 9, B - 8}, {L + 13, B - 8}, {L + 13, B - 12}};
  auto draw = [&](TColor colour, int shift) {
    c->Pen()->SetColor(colour);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(colour);
    for (const auto& s : squares) c->Rectangle(s[0] - shift, s[1] - shift, s[0] - shift + 2, s[1] - shift + 2);
  };
  // The blended squares come first and the border-coloured ones go over them one pixel up and to
  // the left, so the first set shows only as an edge at the lower right.
  draw(BlendColor(FCurrentOfficeStatusBarStyler->GetPanelAppearanceDark()->GetColor(), clWhite, 50), 0);
  draw(FCurrentOfficeStatusBarStyler->GetBorderColor(), 1);
}
