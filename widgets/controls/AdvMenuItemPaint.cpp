/*
 * Paints owner-drawn items of menu bars and drop-downs with the colours, images and fonts of the
 * menu's current styler. DrawMenuItemBackground lays down side bar, icon bar and background for a
 * drop-down item, passes the item on to the separator or item painter, and draws the window border
 * last. Gradients and images are laid out over the whole drop-down or bar and clipped to the item,
 * so that separately painted items join into one picture. DrawMenuItem adds highlight, picture and
 * arrow, and calls DrawMenuItemText first to measure the caption and then to draw it.
 */
#include "widgets/controls/AdvMenuItemPaint.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ActnList.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvMenuMeasure.h"
#include "widgets/controls/AdvMenuPaint.h"
#include "widgets/controls/AdvMenuUtil.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/drawing/AdvGDIP.h"

namespace advmenus {

namespace {

// Two characters, a backslash and an n, not a line break. The first one in a caption ends the
// caption proper, and later ones separate the notes lines.
constexpr std::string_view kNotesBreak = "\\n";

bool Disabled(TOwnerDrawState s) { return s.Contains(odDisabled) || s.Contains(odGrayed); }

// Null when the menu's object is not a TAdvMenuCore or has no such list; disabled items are then
// drawn from their ordinary list.
TCustomImageList* DisabledImagesOf(IAdvMenu* Menu) {
  auto* core = dynamic_cast<TAdvMenuCore*>(Menu->GetSelf());
  return core ? core->GetDisabledImages() : nullptr;
}

// The item's action list images when its action has them for its image index.
TCustomImageList* ActionImages(TMenuItem* Item) {
  auto* action = dynamic_cast<TContainedAction*>(Item->GetAction());
  if (!action || !action->GetActionList()) return nullptr;
  TCustomImageList* images = action->GetActionList()->GetImages();
  // The index must exist in this particular list: with 5 images, 0 to 4 pass and 5 does not.
  if (!images || Item->GetImageIndex() == -1 || images->GetCount() <= Item->GetImageIndex()) return nullptr;
  return images;
}

// Draws a glyph bitmap whose black pixels take Colour.
void DrawGlyph(TCanvas* Canvas, int X, int Y, TBitmap* Glyph, TColor Colour) {
  if (!Glyph || Glyph->Empty()) return;
  HDC dc = Canvas->Handle();
  // GDI draws the 0 bits of a monochrome bitmap in the text colour and the 1 bits in the
  // background colour, which is how black turns into Colour. Both are restored because the caption
  // is drawn on the same device context.
  COLORREF old = SetTextColor(dc, ColorToRGB(Colour));
  COLORREF oldBk = SetBkColor(dc, ::RGB(255, 255, 255));
  Canvas->Draw(X, Y, Glyph);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, old);
}

// The part of the canvas's window that the drop-down's entries cover, in the canvas's coordinates.
TRect DropDownRect(TMenuItem* Item, HWND Window) {
  TRect m = GetMenuRect(Item, Window);
  TPoint tl = m.TopLeft(), br = m.BottomRight();
  // Without a window, as for a memory canvas, the corners are left as GetMenuRect gave them.
  if (Window) {
    ScreenToClient(Window, &tl);
    ScreenToClient(Window, &br);
  }
  return TRect(tl, br);
}

void FillRect(TCanvas* C, const TRect& R, TColor Colour) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Colour);
  C->FillRect(R);
}

}  // namespace

// Works from back to front. The full backdrop is painted for drop-down items only; a bar item gets
// its look in DrawMenuItem. An item without a menu interface is left unpainted.
void DrawMenuItemBackground(TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State, bool SideBarVisible) {
  IAdvMenu* menu = GetMenuItemIntf(Item);
  if (!menu) return;
  TCustomAdvMenuStyler* s = menu->GetCurrentMenuStyler();
  TSideBar* side = s->GetSideBar();
  // An item after a menu break stands in a further column, with no side bar next to it to leave
  // room for.
  const bool withSideBar = SideBarVisible && !IsAfterMenuBreak(Item);
  TRect a = R;
  if (withSideBar) a.left += side->GetSize() + side->GetSplitterWidth();
  if (!IsInTopMainMenu(Item)) {
    HWND window = WindowFromDC(Canvas->Handle());
    TRect m = DropDownRect(Item, window);
    m.right -= 17;
    // The first visible item paints the side bar over the full height of the drop-down. The others
    // only keep clear of it through a.left.
    if (withSideBar && FirstVisibleItem(Item->Parent()) == Item) {
      TRect sr(m.left, m.top, m.left + side->GetSize() + side->GetSplitterWidth(), m.bottom);
      side->SetPopupHeight(sr.Height());
      DrawImage(Canvas, sr, side->GetBackground(), true);
      if (side->GetImage()->GetColor() != clNone) DrawImage(Canvas, sr, side->GetImage(), true);
      DrawBarCaption(menu, Canvas, sr);
      DrawBarBorder(menu, Canvas, sr);
      DrawBarSplitter(menu, Canvas, sr);
    }
    TIconBar* icons = s->GetIconBar();
    // The rectangle covers the drop-down's full height, while the item's own area serves as the
    // clip. In a drop-down 200 high, an item from 40 to 60 shows the part of a vertical gradient
    // between 20 and 30 percent.
    TRect ib(a.left, m.top, a.left + icons->GetSize(), m.bottom);
    DrawGradientClipped(nullptr, Canvas, ib, a, icons->GetColor(), icons->GetColorTo(), icons->GetGradientDirection());
    if (icons->GetSeparatorColor() != clNone) {
      Canvas->Pen()->SetColor(icons->GetSeparatorColor());
      Canvas->Pen()->SetWidth(1);
      Canvas->MoveTo(ib.right - 1, ib.top);
      Canvas->LineTo(ib.right - 1, ib.bottom);
    }
    TBackground* back = s->GetBackground();
    TRect b = a;
    b.left = ib.right;
    TRect f(b.left, m.top, b.right, m.bottom);
    // The solid fill has to come first: b shrinks by the margins afterwards, and the strip around
    // it keeps the plain colour while gradient and image only reach the inner part.
    if (back->GetMarginX() > 0 || back->GetMarginY() > 0) {
      FillRect(Canvas, b, back->GetColor());
      b = TRect(b.left + back->GetMarginX(), b.top + back->GetMarginY(), b.right - back->GetMarginX(),
                b.bottom - back->GetMarginY());
    }
    DrawGradientClipped(nullptr, Canvas, f, b, back->GetColor(), back->GetColorTo(), back->GetGradientDirection());
    if (back->HasImage() && m.Width() > 0 && m.Height() > 0) {
      TBitmap* cache = s->BackgroundCache();
      // The image is drawn at the drop-down's full size into a bitmap kept by the styler, and
      // drawn again only when that size changes. Items then merely copy their own piece.
      if (cache->GetWidth() != m.Width() || cache->GetHeight() != m.Height()) {
        cache->SetSize(m.Width(), m.Height());
        DrawImage(cache->Canvas(), TRect(0, 0, m.Width(), m.Height()), back, false);
      }
      // The cache starts at 0,0, so the drop-down's origin is taken off. With m starting at 3,2,
      // an area from 30,42 to 180,62 is copied from 27,40 to 177,60.
      TRect from = b;
      OffsetRect(&from, -m.left, -m.top);
      Canvas->CopyRect(b, cache->Canvas(), from);
    }
  }
  DrawMenuItemEx(menu, Item, Canvas, a, State);
  // Comes last, so the backdrops, which reach to the drop-down's edge, do not cover the border.
  DrawMenuWindowBorder(Item, Canvas);
}

void DrawMenuItemEx(IAdvMenu* Menu, TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State) {
  if (Item->IsLine()) DrawLineItem(Menu, Item, Canvas, R, State);
  else DrawMenuItem(Menu, Item, Canvas, R, State);
}

void DrawLineItem(IAdvMenu* Menu, TMenuItem*, TCanvas* Canvas, const TRect& R, TOwnerDrawState) {
  TCustomAdvMenuStyler* s = Menu->GetCurrentMenuStyler();
  TSeparator* sep = s->GetSeparator();
  // Splits the width around the middle with the odd pixel below: at mid 50 a width of 3 covers
  // rows 49 to 51, and a width of 1 only row 50. The line begins to the right of the icon bar.
  const int mid = R.top + R.Height() / 2, w = sep->GetWidth();
  DrawGradientEx(nullptr, Canvas, TRect(R.left + s->GetIconBar()->GetSize(), mid - w / 2, R.right, mid + (w + 1) / 2),
                 sep->GetColor(), sep->GetColorTo(), gdHorizontal, sep->GetGradientType(), sep->GetGradientWidth(),
                 sep->GetMargin());
}

// Paints in layers: highlight, picture or check mark, submenu arrow, then caption and shortcut. R
// is a copy, and the caption steps narrow it as they go.
void DrawMenuItem(IAdvMenu* Menu, TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State) {
  if (!GetParentMenuEx(Item)) return;
  TCustomAdvMenuStyler* s = Menu->GetCurrentMenuStyler();
  const bool bar = IsInTopMainMenu(Item);
  const bool selected = State.Contains(odSelected), hot = State.Contains(odHotLight), disabled = Disabled(State);
  TCustomImageList* list = Item->GetImageList();
  TCustomImageList* disabledImages = DisabledImagesOf(Menu);
  TRootItem* root = s->GetRootItem();
  TSelectedItem* sel = s->GetSelectedItem();
  TIconBar* icons = s->GetIconBar();

  // 1. The bar item's look.
  if (bar) {
    // The bar's gradient runs over the whole bar; each item paints its part, the rightmost one also
    // the rest of the bar (also while it is selected or hot, so that the rest keeps the gradient).
    auto barGradient = [&](TRect clip) {
      HWND wnd = GetMenuWnd(GetParentMenuEx(Item));
      // Without a bar window there is nothing to lay the gradient out on. An item at rest is then
      // abandoned altogether, while a selected or hot one still gets its own look.
      if (!IsWindow(wnd)) return false;
      RECT wr, client;
      GetWindowRect(wnd, &wr);
      GetClientRect(wnd, &client);
      POINT origin(0, 0);
      ClientToScreen(wnd, &origin);
      // Turns the client area into window coordinates. With the window at 100, the client origin
      // at 104 and a client width of 600, the gradient runs from 4 to 604.
      TRect barRect(origin.x - wr.left, R.top, origin.x - wr.left + client.right, R.bottom);
      if (IsRightmost(Item)) clip.right = barRect.right;
      DrawGradientClipped(nullptr, Canvas, barRect, clip, root->GetColor(), root->GetColorTo(), root->GetGradientDirection());
      return true;
    };
    if (selected || hot) {
      // The clip has no width, so for most items nothing is painted. Only for the rightmost does
      // barGradient pull its right edge out to the end of the bar, which fills the rest beside the
      // item.
      if (root->GetColor() != clNone) barGradient(TRect(R.right, R.top, R.right, R.bottom));
      auto colour = [&](int i) { return selected ? root->GetSelectedColor(i) : root->GetHoverColor(i); };
      TGradientDirection dir = selected ? root->GetSelectedGradientDirection() : root->GetHoverGradientDirection();
      TColor border = selected ? root->GetSelectedBorderColor() : root->GetHoverBorderColor();
      // The third colour decides: when set, the four-colour gradient with a mirrored half is used,
      // otherwise the plain one with two colours.
      if (colour(2) != clNone) DrawFramedVistaGradient(nullptr, Canvas, R, colour(0), colour(1), colour(2), colour(3), dir, border, true);
      else DrawFramedGradient(nullptr, Canvas, R, colour(0), colour(1), dir, border, true);
      // Overdraws the bottom edge in the drop-down's background colour, so that a selected bar
      // item looks joined to the menu opened below it.
      if (selected && Item->Count() > 0) {
        Canvas->Pen()->SetColor(s->GetBackground()->GetColor());
        Canvas->MoveTo(R.left, R.bottom - 1);
        Canvas->LineTo(R.right - 1, R.bottom - 1);
      }
    } else if (root->GetColor() != clNone) {
      if (!barGradient(R)) return;
    }
  } else if (selected) {
    // 2. The selected drop-down item.
    DrawFramedVistaGradient(nullptr, Canvas, R, sel->GetColor(), sel->GetColorTo(), sel->GetColorMirror(),
                            sel->GetColorMirrorTo(), sel->GetGradientDirection(), sel->GetBorderColor(), true);
  }

  // 3. The icon cell: the largest square in the icon bar's part of the item.
  TRect cell(R.left, R.top + 1, R.left + icons->GetSize(), R.bottom - 1);
  // With an icon bar of 24 and an item 22 high, the cell is 24 by 20 and shrinks to a centred
  // square of 20.
  const int side = std::min(cell.Width(), cell.Height());
  CenterRect(cell, side, side);

  // 4. What picture the item has.
  const bool image = list && Item->GetImageIndex() >= 0 && Item->GetImageIndex() < list->GetCount();
  TCustomImageList* actionImages = ActionImages(Item);
  const bool bitmap = !image && Item->HasBitmap();
  // A check or radio glyph of its own appears only where no image or bitmap takes the cell; a
  // checked item with a picture gets a coloured box behind the picture instead. Bar items get no
  // such glyph.
  const bool checkOnly = Item->Checked() && !bar && !image && !bitmap;
  TRect g;
  if (image || actionImages || bitmap || checkOnly) {
    // Same precedence as in the drawing below: action images, then disabled images, then the
    // item's own list. If the two differed, an image would be centred by another list's size.
    TCustomImageList* sizes = actionImages ? actionImages : (disabled && disabledImages) ? disabledImages : list;
    if (Item->Checked()) {
      auto cc = [&](int i) { return selected ? sel->GetCheckColor(i) : icons->GetCheckColor(i); };
      DrawFramedGradient(nullptr, Canvas, cell, cc(0), cc(1),
                         selected ? sel->GetCheckGradientDirection() : icons->GetCheckGradientDirection(),
                         selected ? sel->GetCheckBorder() : icons->GetCheckBorder(), !disabled);
    }
    if ((image || actionImages) && sizes) {
      g = cell;
      CenterRect(g, sizes->GetWidth(), sizes->GetHeight());
      // On the bar the picture goes to 6 pixels from the item's left edge and keeps only its
      // vertical centring.
      if (bar) OffsetRect(&g, R.left + 6 - g.left, 0);
      const int index = Item->GetImageIndex();
      // Checked again because the chosen list may be shorter than the one the index was first
      // tested against.
      if (index >= 0 && index < sizes->GetCount()) {
        if (actionImages) actionImages->Draw(Canvas, g.left, g.top, index, Item->Enabled());
        else if (disabled && disabledImages) disabledImages->Draw(Canvas, g.left, g.top, index, true);
        else if (list) list->Draw(Canvas, g.left, g.top, index, Item->Enabled());
      }
    } else {
      g = cell;
      CenterRect(g, 16, 16);
      if (bar) OffsetRect(&g, R.left + 6 - g.left, 0);
      if (checkOnly) {
        // 6. The check or radio glyph in its box.
        const bool radio = Item->GetRadioItem();
        auto colour = [&](int i) {
          if (radio) return selected ? sel->GetRadioColor(i) : icons->GetRadioColor(i);
          return selected ? sel->GetCheckColor(i) : icons->GetCheckColor(i);
        };
        TColor border = radio ? (selected ? sel->GetRadioBorder() : icons->GetRadioBorder())
                              : (selected ? sel->GetCheckBorder() : icons->GetCheckBorder());
        TGradientDirection dir = radio ? (selected ? sel->GetRadioGradientDirection() : icons->GetRadioGradientDirection())
                                       : (selected ? sel->GetCheckGradientDirection() : icons->GetCheckGradientDirection());
        DrawFramedGradient(nullptr, Canvas, cell, colour(0), colour(1), dir, border, !disabled);
        if (selected) {
          Canvas->Brush()->SetStyle(bsSolid);
          Canvas->Brush()->SetColor(sel->GetBorderColor());
          Canvas->FrameRect(R);
        }
        TBitmap* glyph = radio ? s->GetGlyphs()->GetRadio() : s->GetGlyphs()->GetCheck();
        DrawGlyph(Canvas, g.left, g.top, glyph, clBtnText);
      } else if (bitmap) {
        TBitmap* b = Item->GetBitmap();
        // In automatic mode the transparent colour comes from the bitmap itself, so it need not be
        // given here.
        b->SetTransparentMode(tmAuto);
        b->SetTransparent(true);
        Canvas->Draw(g.left, g.top, b);
      }
    }
  }

  // 7. The submenu arrow (no right-to-left menus here).
  if (!bar && Item->Count() > 0) {
    TBitmap* arrow = s->GetGlyphs()->GetSubMenu();
    // The small rectangle only sets the centre, and CenterRect then gives it the arrow's size. For
    // an item from 40 to 62, y is (102 - 5) / 2 = 48, so the arrow is centred on row 51.
    const int y = (R.top + R.bottom - 5) / 2;
    TRect ar(R.right - 8, y, R.right - 5, y + 6);
    CenterRect(ar, arrow->GetWidth(), arrow->GetHeight());
    DrawGlyph(Canvas, ar.left, ar.top, arrow, clBlack);
  }

  // 8. - 10. Caption and shortcut.
  if (!bar) R.left += icons->GetSize() + 8;
  else if (image || actionImages || bitmap) R.left += g.Width();
  const UINT format = (bar ? UINT(DT_CENTER) : UINT(DT_LEFT)) | DT_SINGLELINE | DT_EXPANDTABS;
  // Keeps the full caption area, since the measuring call below may shrink R to the size of the
  // text.
  const TRect t = R;
  DrawMenuItemText(Item, Canvas, Item->Caption(), R, State, format | DT_CALCRECT | DT_NOCLIP);
  // Centres the measured text: an area 22 high with text 13 high moves down by 4. For anti-aliased
  // text and notes R comes back unchanged and the shift is 0.
  OffsetRect(&R, 0, (t.Height() - R.Height()) / 2);
  // The width is restored for bar items, because DT_CENTER has to centre in the item and not in
  // the text's own width.
  if (bar) {
    R.left = t.left;
    R.right = t.right;
  }
  DrawMenuItemText(Item, Canvas, Item->Caption(), R, State, format);
  if (!bar && Item->ShortCut() != scNone) {
    TRect sc(R.right, R.top, t.right - 10, R.bottom);
    DrawMenuItemText(Item, Canvas, AdvShortCutToText(Item->ShortCut(), Menu->GetIntlKeybShortCuts()), sc, State,
                     DT_RIGHT | DT_SINGLELINE | DT_EXPANDTABS);
  }
}

namespace {

TFont* MenuFont() {
  // Stands in when there is no Screen object; being static, it stays valid after the return, so
  // callers get a usable font either way.
  static TFont fallback;
  return Screen ? Screen->MenuFont() : &fallback;
}

// The disabled text colour, on a selected item the highlight one where the two would be the same.
void DisabledColour(TCanvas* Canvas, TOwnerDrawState State) {
  if (!Disabled(State)) return;
  TColor c = clBtnShadow;
  if (State.Contains(odSelected) && ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow)) c = clBtnHighlight;
  Canvas->Font()->SetColor(c);
}

// Anti-aliased text in the layout rectangle: regular style, prefixed letters underlined.
void DrawSmooth(TCanvas* Canvas, TAntiAlias Mode, const AnsiString& Text, const TGPRectF& Layout, bool Centred,
                bool VCentre) {
  TGPGraphics graphics(Canvas->Handle());
  TGPFontFamily family(AnsiToWide(Canvas->Font()->GetName()));
  TGPFont font(&family, float(Canvas->Font()->GetSize()), FontStyleRegular, UnitPoint);
  // Called only with anti-aliasing on, so any mode other than ClearType means plain grey
  // smoothing.
  graphics.SetTextRenderingHint(Mode == aaClearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias);
  TGPStringFormat format(StringFormatFlagsNoWrap, 0);
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  // Captions on a single line are centred vertically. Notes captions pass false, because their
  // lines are stacked downwards from the top.
  if (VCentre) format.SetLineAlignment(StringAlignmentCenter);
  format.SetAlignment(Centred ? StringAlignmentCenter : StringAlignmentNear);
  TGPSolidBrush brush(ColorToARGB(Canvas->Font()->GetColor()));
  graphics.DrawString(Text, -1, &font, Layout, &format, &brush);
}

}  // namespace

// R goes both ways: measuring plain text with DT_CALCRECT sets it to the text's size, and the
// caller relies on that for centring. Text is a copy and may be changed freely.
void DrawMenuItemText(TMenuItem* Item, TCanvas* Canvas, AnsiString Text, TRect& R, TOwnerDrawState State, UINT Format) {
  IAdvMenu* menu = GetMenuItemIntf(Item);
  if (!menu) return;
  TCustomAdvMenuStyler* s = menu->GetCurrentMenuStyler();
  const bool calc = (Format & DT_CALCRECT) != 0;
  // An empty caption, or a lone prefix mark, would measure as nothing; the space gives the
  // rectangle the height of a line.
  if (calc && (Text.empty() || Text == "&")) Text += " ";
  Canvas->Brush()->SetStyle(bsClear);
  const bool selected = State.Contains(odSelected);
  const bool top = IsInTopMenu(Item);
  if (top) {
    TRootItem* root = s->GetRootItem();
    Canvas->Font()->Assign(root->GetUseSystemFont() ? MenuFont() : root->GetFont());
    // Selected goes before hot. A colour of clNone leaves the one that came with the assigned
    // font.
    if (selected && root->GetSelectedTextColor() != clNone) Canvas->Font()->SetColor(root->GetSelectedTextColor());
    else if (State.Contains(odHotLight) && root->GetHoverTextColor() != clNone)
      Canvas->Font()->SetColor(root->GetHoverTextColor());
  } else if (!selected) {
    Canvas->Font()->Assign(s->GetUseSystemFont() ? MenuFont() : s->GetFont());
  } else {
    Canvas->Font()->Assign(s->GetSelectedItem()->GetUseSystemFont() ? MenuFont() : s->GetSelectedItem()->GetFont());
  }
  // Has to follow the font assignments above, each of which replaces the style along with the
  // rest.
  if (Item->GetDefault()) {
    TFontStyles style = Canvas->Font()->GetStyle();
    style.Include(fsBold);
    Canvas->Font()->SetStyle(style);
  }
  DisabledColour(Canvas, State);

  const bool notes = IsNotesCaption(Text) && menu->GetShowNotes();
  const TAntiAlias mode = s->GetAntiAlias();
  // Anti-aliased text and notes are not measured this way: the rectangle stays as it is.
  if (calc && (mode != aaNone || notes)) return;
  if (!notes) {
    if (mode == aaNone) {
      Canvas->TextRect(R, Text, Format);
    } else {
      DrawSmooth(Canvas, mode, Text, MakeRect(float(R.left), float(R.top), float(R.Width()), float(R.Height())), top,
                 true);
    }
    return;
  }
  // A notes caption: the caption proper at the top, the notes lines under it in the notes font.
  AnsiString rest = Text;
  // Counts on the caption containing the mark, which notes is there to ensure: without one, p
  // would be npos and p + 2 would wrap round to 1. Save\nOne\nTwo gives p = 4, the caption Save,
  // and One\nTwo as the rest after 6 characters are erased.
  std::size_t p = rest.find(kNotesBreak);
  AnsiString caption = rest.substr(0, p);
  rest.erase(0, p + kNotesBreak.size());
  TFont* notesFont = selected ? s->GetSelectedItem()->GetNotesFont() : s->GetNotesFont();
  if (mode == aaNone) {
    TRect line = R;
    Canvas->TextRect(line, caption, DT_SINGLELINE | DT_LEFT | DT_TOP);
    // Taken while the caption's font is still selected, because the next line switches to the
    // notes font. The letters g and h cover both descender and ascender.
    int y = R.top + Canvas->TextHeight("gh");
    Canvas->Font()->Assign(notesFont);
    // Assigning the notes font replaced the colour too, so the disabled one has to be applied
    // again.
    DisabledColour(Canvas, State);
    const int step = Canvas->TextHeight("gh");
    // Each round draws the text up to the next mark. At the last line q is npos, substr takes all
    // that is left, and the loop ends only after drawing it, so empty notes still pass through
    // once.
    for (;;) {
      std::size_t q = rest.find(kNotesBreak);
      TRect r(R.left, y, R.right, y + step);
      Canvas->TextRect(r, rest.substr(0, q), DT_SINGLELINE | DT_LEFT | DT_TOP);
      y += step;
      if (q == AnsiString::npos) break;
      rest.erase(0, q + kNotesBreak.size());
    }
    return;
  }
  TGPRectF layout = MakeRect(float(R.left), float(R.top), float(R.Width()), float(R.Height()));
  DrawSmooth(Canvas, mode, caption, layout, top, false);
  Canvas->Font()->Assign(notesFont);
  DisabledColour(Canvas, State);
  // The first notes line starts a fixed 20 units below the caption here, whereas the plain branch
  // uses the caption's measured height.
  layout.Y += 20;
  // Measured on the canvas after the notes font was assigned, so the step fits the notes and not
  // the caption.
  const float step = float(std::lround(Canvas->TextHeight("gh")));
  // The same splitting as in the plain branch. Only layout.Y moves; the height stays as it was,
  // which does no harm because the text is aligned to the top of the rectangle.
  for (;;) {
    std::size_t q = rest.find(kNotesBreak);
    DrawSmooth(Canvas, mode, rest.substr(0, q), layout, top, false);
    layout.Y += step;
    if (q == AnsiString::npos) break;
    rest.erase(0, q + kNotesBreak.size());
  }
}

}  // namespace advmenus
