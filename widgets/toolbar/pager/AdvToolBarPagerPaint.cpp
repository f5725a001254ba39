// The pager's painting: background picture, caption bar, tab strip, group captions and the tabs.
#include <algorithm>

#include "widgets/controls/OfficeDrawing.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

namespace {

// The eight values a tab face is drawn from.
struct TTabColors {
  // The clNone defaults stay in place for a tab without a face: DrawTab then sets just the text
  // colour and the gradients, and does not read the five face colours.
  TColor Color = clNone, ColorTo = clNone, ColorMirror = clNone, ColorMirrorTo = clNone, Border = clNone;
  TGDIPGradient Gradient = advglowbutton::ggRadial, GradientMirror = advglowbutton::ggRadial;
  TColor Text = clNone;
};

// The values are matched by position, so they must keep the order of the fields in TTabColors; two
// swapped colours would still compile. The same holds for HotSet, SelectedSet and DisabledSet.
TTabColors NormalSet(const TCustomTabAppearance* a) {
  return {a->GetColor(), a->GetColorTo(), a->GetColorMirror(), a->GetColorMirrorTo(), a->GetBorderColor(),
          a->GetGradient(), a->GetGradientMirror(), a->GetTextColor()};
}
TTabColors HotSet(const TCustomTabAppearance* a) {
  return {a->GetColorHot(), a->GetColorHotTo(), a->GetColorMirrorHot(), a->GetColorMirrorHotTo(), a->GetBorderColorHot(),
          a->GetGradientHot(), a->GetGradientMirrorHot(), a->GetTextColorHot()};
}
TTabColors SelectedSet(const TCustomTabAppearance* a) {
  return {a->GetColorSelected(),      a->GetColorSelectedTo(), a->GetColorMirrorSelected(),
          a->GetColorMirrorSelectedTo(), a->GetBorderColorSelected(), a->GetGradientSelected(),
          a->GetGradientMirrorSelected(), a->GetTextColorSelected()};
}
TTabColors DisabledSet(const TCustomTabAppearance* a) {
  return {a->GetColorDisabled(),      a->GetColorDisabledTo(), a->GetColorMirrorDisabled(),
          a->GetColorMirrorDisabledTo(), a->GetBorderColorDisabled(), a->GetGradientDisabled(),
          a->GetGradientMirrorDisabled(), a->GetTextColorDisabled()};
}

// The five face colours moved from To towards From by Percent.
void BlendFace(TTabColors& c, const TTabColors& From, const TTabColors& To, int Percent) {
  // Gradients and text are not blended. They stay as c had them, so the caller first fills c from
  // a whole set and then calls this.
  c.Color = BlendColor(From.Color, To.Color, Percent);
  c.ColorTo = BlendColor(From.ColorTo, To.ColorTo, Percent);
  c.ColorMirror = BlendColor(From.ColorMirror, To.ColorMirror, Percent);
  c.ColorMirrorTo = BlendColor(From.ColorMirrorTo, To.ColorMirrorTo, Percent);
  c.Border = BlendColor(From.Border, To.Border, Percent);
}

// A hot face rising out of the strip background B.
void BlendFromStrip(TTabColors& c, const TCustomTabAppearance* a, const TGradientBackground* B, int Percent) {
  // The strip's start colour is the partner for all but ColorTo, which takes the strip's end
  // colour, or the start colour again when there is no end. Gradients and text are left as the
  // caller set them.
  c.Color = BlendColor(a->GetColorHot(), B->GetColor(), Percent);
  c.ColorTo = BlendColor(a->GetColorHotTo(), B->GetColorTo() == clNone ? B->GetColor() : B->GetColorTo(), Percent);
  c.ColorMirror = BlendColor(a->GetColorMirrorHot(), B->GetColor(), Percent);
  c.ColorMirrorTo = BlendColor(a->GetColorMirrorHotTo(), B->GetColor(), Percent);
  c.Border = BlendColor(a->GetBorderColorHot(), B->GetColor(), Percent);
}

// LineTo leaves out its end point, as in GDI: a horizontal line from 3 to 10 fills pixels 3 to 9.
// The pen keeps the new colour afterwards.
void Line(TCanvas* C, TColor Color, int X0, int Y0, int X1, int Y1) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X0, Y0);
  C->LineTo(X1, Y1);
}

// The strip background over R: a gradient, a solid fill when it has no end colour, nothing without
// a colour.
void PaintStrip(TCanvas* C, const TGradientBackground* B, const TRect& R) {
  if (B->GetColor() == clNone) return;
  if (B->GetColorTo() != clNone) {
    DrawGradient(C, B->GetColor(), B->GetColorTo(), B->GetSteps(), R, B->GetDirection() == gdHorizontal);
    return;
  }
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(B->GetColor());
  // Rectangle draws its outline with the pen, so the pen needs the fill colour too; otherwise the
  // colour of the last line drawn would frame the strip.
  C->Pen()->SetColor(B->GetColor());
  C->Rectangle(R);
}

// Copies one pixel within a canvas of W x H; a pixel outside it is left alone.
void CopyPixel(TCanvas* C, int W, int H, int FromX, int FromY, int ToX, int ToY) {
  // Both ends are tested because DrawTab asks for pixels just outside a tab; for a tab at x = 0
  // that means column -1.
  auto inside = [W, H](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
  if (!inside(FromX, FromY) || !inside(ToX, ToY)) return;
  C->SetPixels(ToX, ToY, C->GetPixels(FromX, FromY));
}

}  // namespace

// The calls go from the lowest layer up. DrawAllTabs has to follow DrawCaption, because the group
// captions it paints stand in the caption bar and would be covered. Without a styler there are no
// colours to work with, so painting ends after the inherited part.
void TAdvToolBarPager::Paint() {
  TCustomControl::Paint();
  if (!FCurrentStyler) return;
  TCanvas* c = Canvas();
  DrawBackGroundBitmap(c, FCurrentStyler->GetBackGround(), FCurrentStyler->GetBackGroundDisplay(), Width(), Height(),
                       GetClientRect());
  DrawCaption();
  DrawAllTabs();
  DrawTabScrollButtons();
  UpdateMDIButtonsShowing();
  // The maximise glyph follows the form's state.
  if (FCaption->GetVisible() && !FCaptionButtons.Empty())
    if (TForm* form = FindParentForm(); form && form->GetWindowState() != FPaintedWindowState) {
      // The state is stored along with the refresh, so later paints in the same window state leave
      // the caption buttons alone.
      FPaintedWindowState = form->GetWindowState();
      UpdateCaptionButtons(true);
    }
  if (Designing() && GetAdvToolBarPageCount() == 0) {
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    // h is the height of one text row. The first two rows stand at y and y + h, the row at y + 2h
    // stays blank, and the italic rows follow at 3h and 4h.
    const int h = c->TextHeight("gh"), y = Height() / 2;
    c->TextOut(10, y, "Right-click and choose \"New Page\"");
    c->TextOut(10, y + h, "to insert a new tabsheet");
    TFontStyles italic;
    italic.Include(fsItalic);
    c->Font()->SetStyle(italic);
    c->TextOut(10, y + 3 * h, "If no such right-click menu option appears");
    c->TextOut(10, y + 4 * h, "please install designtime package!");
  }
}

void TAdvToolBarPager::DrawCaption() {
  if (!FCaption->GetVisible()) return;
  // The bar is composed on a bitmap of its own size and copied to the pager in one go. An empty
  // caption rectangle ends the method before a bitmap without area is made.
  const TRect R = GetCaptionRect();
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TVistaTextBackground* pc = FCurrentStyler->GetPagerCaption();
  TBitmap bmp;
  bmp.SetSize(R.Width(), R.Height());
  TCanvas* b = bmp.Canvas();
  // The rectangle is one pixel taller than the bitmap, so its last row is cut off.
  DrawVistaGradient(b, TRect(0, 0, R.Width(), R.Height() + 1), pc->GetColor(), pc->GetColorTo(), pc->GetColorMirror(),
                    pc->GetColorMirrorTo(), pc->GetBorderColor(), pc->GetGradient(), pc->GetGradientMirror(), "",
                    pc->GetFont(), GetEnabled(), false, FAntiAlias, false);
  TRect T(R.left + FCaption->GetIndent(), R.top, R.right - FCaption->GetRightIndent(), R.bottom);
  // With an FQAT that is not shown below, the text area begins where that control ends, and the
  // left indent no longer counts.
  if (FQAT && !GetShowQATBelow()) T.left = MaxQATRect().left + FQAT->QATControl()->Width();
  // Group captions stand in the caption bar above their tabs: the text starts right of them.
  int groupsRight = -1;
  // Both edges at -1 mean that a group has no rectangle. The furthest right edge wins: groups
  // ending at 120 and 260 give 260, which then replaces any start chosen above. Without such
  // groups the value stays -1 and the start is kept.
  for (int g = 0; g < FTabGroups->Count(); ++g) {
    bool s = true, e = true;
    const TRect gr = GetTabGroupRect(g, s, e);
    if (gr.left != -1 || gr.right != -1) groupsRight = std::max(groupsRight, gr.right);
  }
  if (groupsRight >= 0) T.left = groupsRight;
  b->Font()->Assign(pc->GetFont());
  b->Font()->SetColor(pc->GetTextColor());
  TRect textRect;
  // Until here T is in pager coordinates; the bitmap starts at 0, 0. With R.left at 4, a text
  // start of 260 becomes 256.
  T = TRect(T.left - R.left, T.top - R.top, T.right - R.left, T.bottom - R.top);
  DrawCaptionText(b, taCenter, T, FCaption->GetCaption(), FCaption->GetWideCaption(), b->Font(), GetEnabled(), true,
                  FAntiAlias, textRect);
  Canvas()->Draw(R.left, R.top, &bmp);
}

void TAdvToolBarPager::DrawAllTabs() {
  TCanvas* c = Canvas();
  TRect R = GetTabsArea();
  // The background continues below the tabs down to the pager's lower edge. DrawTab extends its
  // buffer's strip in the same way, so that both show the same gradient.
  R.bottom = GetClientRect().bottom;
  TGradientBackground* B = FCurrentStyler->GetTabAppearance()->GetBackGround();
  PaintStrip(c, B, R);
  if (FCaption->GetVisible() && Horizontal()) Line(c, BlendColor(clWhite, B->GetColor(), 70), R.left, R.top + 1, R.right, R.top + 1);
  // The groups come after the strip, which would wipe out their edge lines, and before the tabs,
  // which may cover those lines.
  DrawTabGroups();
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) DrawTab(i);
}

void TAdvToolBarPager::DrawTabGroups() {
  TCanvas* c = Canvas();
  const TRect area = GetTabsArea();
  for (int g = 0; g < FTabGroups->Count(); ++g) {
    bool startShown = true, endShown = true;
    const TRect G = GetTabGroupRect(g, startShown, endShown);
    if (G.left == -1 && G.right == -1) continue;
    const TTabGroupItem* item = FTabGroups->GetItem(g);
    TGroupAppearance* A = GroupAppearanceOf(g);
    // The caption box starts 8 pixels below the group's top and ends where the tabs area begins.
    // The side lines start 2 pixels higher, at G.top + 6.
    const TRect C(G.left, G.top + 8, G.right, area.top);
    DrawVistaGradient(c, C, A->GetColor(), A->GetColorTo(), A->GetColorMirror(), A->GetColorMirrorTo(), clNone,
                      A->GetGradient(), A->GetGradientMirror(), "", c->Font(), GetEnabled(), false, FAntiAlias, false);
    Line(c, BlendColor(A->GetColorMirrorTo(), clBlack, 80), G.left, C.bottom, G.right, C.bottom);
    const TColor captionColor = FCurrentStyler->GetPagerCaption()->GetColor();
    const TColor stripColor = FCurrentStyler->GetTabAppearance()->GetBackGround()->GetColor();
    // Each side is a gradient one pixel wide in two parts: above C.bottom it runs from the caption
    // colour to the border colour, below it from the border colour to the strip colour, so the
    // line fades out at both ends. The lower right part is left out when GetTabGroupRect reports
    // the group's end as not shown.
    DrawGradient(c, captionColor, A->GetBorderColor(), 40, TRect(G.left, G.top + 6, G.left + 1, C.bottom + 1), false);
    DrawGradient(c, captionColor, A->GetBorderColor(), 40, TRect(G.right - 1, G.top + 6, G.right, C.bottom + 2), false);
    DrawGradient(c, A->GetBorderColor(), stripColor, 40, TRect(G.left, C.bottom, G.left + 1, G.bottom), false);
    if (endShown) DrawGradient(c, A->GetBorderColor(), stripColor, 40, TRect(G.right - 1, C.bottom, G.right, G.bottom), false);

    TRect T = C;
    T.left += 3;
    TAlignment align = item->GetCaptionAlignment();
    c->Font()->Assign(A->GetFont());
    TCustomImageList* list = nullptr;
    bool greyed = false;
    if ((FImages || FDisabledImages) && item->GetImageIndex() >= 0) {
      // An enabled pager uses FImages alone, so list may stay null and the caption goes without an
      // image. A disabled one prefers FDisabledImages and otherwise draws the normal image greyed.
      if (GetEnabled()) list = FImages;
      else if (FDisabledImages) list = FDisabledImages;
      else list = FImages, greyed = true;
    }
    if (list) {
      const AnsiString caption = item->GetCaption();
      TRect calc(0, 0, 1000, 100);
      // DT_CALCRECT draws nothing and fits calc to the text. One pixel per character is added as
      // reserve: 8 characters measuring 50 pixels count as 58.
      c->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
      const int w = calc.Width() + int(caption.size());
      int x = T.left;
      // Image and text are aligned as one block. With C from 100 to 300, a 16 pixel image and w =
      // 58, right alignment gives x = 300 - 16 - 3 - 58 - 3 = 220, and centring gives 100 + 123 /
      // 2 = 161.
      if (align == taRightJustify) x = C.right - list->Width() - 3 - w - 3;
      else if (align == taCenter) x = C.left + (C.Width() - list->Width() - 3 - w) / 2;
      // A block wider than the group would start left of it, so x is held at the left inset.
      x = std::max(T.left, x);
      list->Draw(c, x, C.top + (C.Height() - list->Height()) / 2, item->GetImageIndex(), !greyed);
      T.left = x + list->Width() + 3;
      // The block is already in place, so the text must follow the image directly; the group's own
      // alignment would move it a second time.
      align = taLeftJustify;
    }
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(A->GetTextColor());
    TRect textRect;
    DrawFittedCaption(c, align, DT_VCENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS, T, item->GetCaption(),
                      item->GetWideCaption(), c->Font(), true, true, FAntiAlias, true, false, textRect);
  }
}

// Separators stand in for spacing: they appear once the gap between the tabs is down to its floor.
// The first visible tab gets none, since a separator is drawn on the left of its tab.
bool TAdvToolBarPager::ShouldDrawSeparator(int Index) const {
  return FTabSpacing <= FTabSettings->SpacingFloor() && FTabLeftMargin <= FTabSettings->GetLeftMargin() &&
         FTabRightMargin <= FTabSettings->GetRightMargin() && ValidIndex(Index) && Index != GetFirstVisibleTabIndex();
}

void TAdvToolBarPager::DrawTab(int Index) {
  if (!ValidIndex(Index) || FTabSettings->GetHeight() <= 0) return;
  const TRect T = GetTabRect(Index), S = GetTabsRect();
  // A tab with both edges below zero, or wholly outside the strip, is skipped before a buffer is
  // made for it.
  if (T.left < 0 && T.right < 0) return;
  if (T.right <= S.left || T.left >= S.right) return;
  TCustomTabAppearance* tabs = FCurrentStyler->GetTabAppearance();
  const bool partly = T.left < S.left || T.right > S.right;
  TBitmap buffer;
  TCanvas* c = Canvas();
  int cw = Width(), ch = Height();
  if (partly) {
    // A tab cut by the strip's edge is drawn whole on a buffer as large as the pager, so the same
    // coordinates serve both canvases. The strip is painted there first, because the rounded
    // corners and a tab without a face let it show through.
    buffer.SetSize(Width(), Height());
    c = buffer.Canvas();
    TRect strip = GetTabsArea();
    strip.bottom = GetClientRect().bottom;
    PaintStrip(c, tabs->GetBackGround(), strip);
  }
  if (ShouldDrawSeparator(Index) && !partly)
    DrawGradient(c, BlendColor(tabs->GetBackGround()->GetColor(), tabs->GetBorderColorSelected(), 60),
                 tabs->GetBorderColorSelected(), 40, TRect(T.left - 2, T.top + 1, T.left - 1, T.bottom), false);

  // Colours of the tab's state.
  TAdvPage* P = Page(Index);
  // A holds the colours of this tab, which may differ from tab to tab; the strip, the separators
  // and the caption font come from tabs.
  const TCustomTabAppearance* A = TabAppearanceOf(Index);
  const TGradientBackground* B = tabs->GetBackGround();
  const int a = P->HoverAmount(), s = P->SelectionAmount();
  const bool fading = P->GlowRunning();
  // Phase 0 fades the hover look and phase 1 the selection. When no glow is running neither flag
  // is set, and the amounts a and s are ignored.
  const bool hoverFade = fading && P->GlowPhase() == 0, selectFade = fading && P->GlowPhase() == 1;
  const bool enabled = P->GetTabEnabled();
  TTabColors k;
  bool face = true, focusLook = false;
  // The disabled colours apply only while unselected tabs have faces. Otherwise a disabled tab
  // takes the same path as the others and, when neither active nor hot, differs by its text
  // colour.
  if (enabled || !FShowNonSelectedTabs) {
    if (Index == FActivePageIndex) {
      // Later lines override earlier ones, so their order is the ranking: the selection fade
      // rewrites the whole face including the border, the hover fade then sets the border again,
      // and a pressed tab's border wins outside design mode.
      k = SelectedSet(A);
      if (Index == FHotTabIndex) k.Border = A->GetBorderColorSelectedHot();
      if (selectFade) BlendFace(k, SelectedSet(A), HotSet(A), s);
      if (hoverFade) k.Border = BlendColor(A->GetBorderColorSelectedHot(), A->GetBorderColorSelected(), a);
      if (Index == FDownTabIndex && !Designing()) k.Border = A->GetBorderColorDown();
    } else if (Index == FHotTabIndex) {
      k = HotSet(A);
      if (hoverFade) {
        if (FShowNonSelectedTabs) BlendFace(k, HotSet(A), NormalSet(A), a);
        else BlendFromStrip(k, A, B, a);
      }
    } else if (FShowNonSelectedTabs) {
      k = NormalSet(A);
      if (hoverFade) BlendFace(k, HotSet(A), NormalSet(A), a);
    } else {
      // At rest such a tab is bare text on the strip. The gradients are set all the same, because
      // BlendFromStrip does not supply them and a running hover fade turns the face on.
      face = false;
      k.Text = enabled ? A->GetTextColor() : A->GetTextColorDisabled();
      k.Gradient = A->GetGradientHot();
      k.GradientMirror = A->GetGradientMirrorHot();
      if (hoverFade) {
        BlendFromStrip(k, A, B, a);
        face = true;
      }
    }
  } else {
    k = DisabledSet(A);
  }
  // Keyboard focus comes last and replaces whatever colours the state gave the active tab, fades
  // included.
  if (Focused() && Index == FActivePageIndex) {
    const TTabColors hot = HotSet(A);
    k.Color = hot.Color, k.ColorTo = hot.ColorTo, k.ColorMirror = hot.ColorMirror, k.ColorMirrorTo = hot.ColorMirrorTo;
    k.Gradient = hot.Gradient, k.GradientMirror = hot.GradientMirror, k.Text = hot.Text;
    k.Border = A->GetBorderColorSelectedHot();
    focusLook = true;
  }

  c->Font()->Assign(A->GetFont());
  c->Font()->SetColor(k.Text);
  if (face) {
    DrawVistaGradient(c, T, k.Color, k.ColorTo, k.ColorMirror, k.ColorMirrorTo, k.Border, k.Gradient, k.GradientMirror,
                      "", A->GetFont(), GetEnabled(), false, FAntiAlias, true);
    // The rounded upper corners take what lies beyond them.
    CopyPixel(c, cw, ch, T.left - 1, T.top - 1, T.left, T.top);
    // Three pixels are replaced at each upper corner. Their sources all lie outside the tab, so
    // the copies do not affect one another, but they must follow DrawVistaGradient, which paints
    // the square corners.
    CopyPixel(c, cw, ch, T.left + 1, T.top - 1, T.left + 1, T.top);
    CopyPixel(c, cw, ch, T.left - 1, T.top, T.left, T.top + 1);
    CopyPixel(c, cw, ch, T.right + 1, T.top, T.right - 1, T.top);
    CopyPixel(c, cw, ch, T.right + 1, T.top, T.right - 2, T.top);
    CopyPixel(c, cw, ch, T.right + 1, T.top, T.right - 1, T.top + 1);
    // The inner highlight holds less white during a hover fade or under focus, 20 instead of 50
    // percent.
    const int p = hoverFade ? 20 : focusLook ? 20 : 50;
    Line(c, BlendColor(clWhite, k.Color, p), T.left + 3, T.top + 3, T.right - 3, T.top + 3);
    Line(c, BlendColor(k.Color, k.Border, 80), T.left + 3, T.top + 1, T.right - 3, T.top + 1);
    Line(c, BlendColor(k.Color, k.Border, 50), T.left + 1, T.top + 3, T.left + 1, T.bottom - 5);
    Line(c, BlendColor(k.Color, k.Border, 50), T.right - 2, T.top + 3, T.right - 2, T.bottom - 5);
  }

  const bool grouped = Grouped(Index);
  TRect X = T;
  // The margin in force is used, which ShrinkTabs may have narrowed. With T.left at 100, a margin
  // of 6 and a 16 pixel image, the image stands at 106 and the text starts at 106 + 16 + 2 = 124.
  X.left += CurrentLeftMargin(grouped);
  TCustomImageList* list = nullptr;
  bool greyed = false;
  if ((FImages || FDisabledImages) && P->GetImageIndex() >= 0) {
    // The choice follows the tab's own enabled state, not the pager's. GetRealTabWidth picks the
    // list by the same rule, so a change here has to be made there too.
    if (enabled) list = FImages;
    else if (FDisabledImages) list = FDisabledImages;
    else list = FImages, greyed = true;
  }
  if (list) {
    list->Draw(c, X.left, T.top + (T.Height() - list->Height()) / 2, P->GetImageIndex(), !greyed);
    X.left += list->Width() + 2;
  }
  X.right -= 2;
  // A caption wider than a squeezed tab ends in an ellipsis inside it.
  if (T.Height() > 0 && X.Width() > 0) {
    c->Font()->Assign(tabs->GetFont());
    c->Font()->SetColor(k.Text);
    c->Brush()->SetStyle(bsClear);
    TRect textRect;
    DrawCaptionText(c, taLeftJustify, X, P->GetText(), P->GetWideCaption(), c->Font(), enabled, true, FAntiAlias,
                    textRect);
  }
  if (partly) {
    // Just the part inside the strip reaches the pager. A tab from 40 to 110 in a strip starting
    // at 60 is copied from 60 to 110.
    const TRect shown(std::max(T.left, S.left), T.top, std::min(T.right, S.right), T.bottom);
    Canvas()->CopyRect(shown, c, shown);
  }
}

void TAdvToolBarPager::DrawTabScrollBtnLeft() {
  if (!FTabScroller->Visible()) return;
  const TRect r = GetTabScrollerLeftRect();
  TCanvas* c = Canvas();
  const TCustomTabAppearance* a = FCurrentStyler->GetTabAppearance();
  // The first condition that holds decides: grey when there is nothing to go back to, even if the
  // button is pressed or hot, then pressed, hot and normal.
  const TColor color = !FTabScroller->CanGoBack() ? TColor(0x808080)
                       : FArrowLeftDown            ? a->GetColorSelected()
                       : FArrowLeftHot             ? a->GetColorMirrorHotTo()
                                                   : a->GetTextColor();
  const int top = r.top + (r.Height() - 12) / 2;
  for (int i = 0; i < 4; ++i) Line(c, color, r.left + 9 - i, top + 4 - i, r.left + 9 - i, top + 5 + i);
}

void TAdvToolBarPager::DrawTabScrollBtnRight() {
  if (!FTabScroller->Visible()) return;
  const TRect r = GetTabScrollerRightRect();
  TCanvas* c = Canvas();
  const TCustomTabAppearance* a = FCurrentStyler->GetTabAppearance();
  const TColor color = !FTabScroller->CanGoForward() ? TColor(0x808080)
                       : FArrowRightDown              ? a->GetColorSelected()
                       : FArrowRightHot               ? a->GetColorMirrorHotTo()
                                                      : a->GetTextColor();
  const int top = r.top + (r.Height() - 12) / 2;
  // The columns shrink from 9 pixels to 7, 5 and 3, because the start moves down and the end moves
  // up by one at each step.
  for (int i = 0; i < 4; ++i) Line(c, color, r.left + 3 + i, top + i, r.left + 3 + i, top + 9 - i);
}

void TAdvToolBarPager::DrawTabScrollButtons() {
  DrawTabScrollBtnLeft();
  DrawTabScrollBtnRight();
}
