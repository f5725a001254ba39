/*
 * Implements a tab strip control, the pages that live in it and the page control that ties the two
 * together. The strip caches one rectangle per tab; whatever changes size, font, images or tab
 * list marks that cache stale, and the next query or paint rebuilds it. A user's click or arrow
 * key first asks for permission, then moves the index, then announces the change. The page control
 * keeps its page list, the strip's string list, the tab index and the active page in step, so code
 * that alters one must recompute the others, and pages whose tab is hidden have no tab index.
 */
#include "platform/forms/ComCtrls.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"

using namespace formspaint;

namespace {

// Layout, hit testing, arrow placement and the display area are computed from these values, so a
// change here moves all of them together.
constexpr int kStripMargin = 2;  // between the control's edge and the first tab
constexpr int kTabPadding = 6;   // each side of a tab's content
constexpr int kArrowWidth = 17;
constexpr COLORREF kTabFill = RGB(225, 225, 225);

}  // namespace

// ---- TCustomTabControl -----------------------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FTabs->OnChange = [this](TObject*) { TabsChanged(); };
}

// The callback captures this, so it is detached before the members are torn down. A late change in
// the list would otherwise run TabsChanged on a half-destroyed control.
TCustomTabControl::~TCustomTabControl() { FTabs->OnChange = nullptr; }

// Runs on changes to the string list. With three tabs and index 2, deleting one leaves a count of
// 2 and pulls the index back to 1; an emptied list gives index -1 and first visible 0. The clamp
// knows nothing of pages, so TPageControl works out FTabIndex again after its own inserts and
// deletes.
void TCustomTabControl::TabsChanged() {
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  if (FFirstVisible >= FTabs->Count()) FFirstVisible = std::max(0, FTabs->Count() - 1);
  FLayoutValid = false;
  Realign();
  Invalidate();
}

// Moves the selection without asking OnChanging or raising OnChange; SelectTab wraps it with those
// notifications. An index outside the list counts as -1, no selection.
void TCustomTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= FTabs->Count()) Value = -1;
  if (FTabIndex == Value) return;
  FTabIndex = Value;
  // A selected tab scrolled out of a single row comes into view.
  if (!FMultiLine && Value >= 0 && Value < FFirstVisible) FFirstVisible = Value;
  FLayoutValid = false;
  if (!FMultiLine && Value >= 0) {
    UpdateLayout();
    // A scrolled-out tab has an empty rectangle, so the strip scrolls on by one tab and lays out
    // again until the selected one gets a place. The loop ends at the latest when the selected tab
    // is itself the first visible one, because the layout places the first tab even if it is too
    // long.
    while (FRects[Value].IsEmpty() && FFirstVisible < Value) {
      ++FFirstVisible;
      FLayoutValid = false;
      UpdateLayout();
    }
  }
  Invalidate();
}

// The generated setters leave early on an unchanged value. Otherwise the cached layout is dropped
// before Realign, because child alignment reads the display area, which depends on these
// properties.
#define RK4T_TAB_SETTER(Name, Field, Type) \
  void TCustomTabControl::Set##Name(Type Value) { \
    if (Field == Value) return;                   \
    Field = Value;                                \
    FLayoutValid = false;                         \
    Realign();                                    \
    Invalidate();                                 \
  }
RK4T_TAB_SETTER(TabPosition, FTabPosition, TTabPosition)
RK4T_TAB_SETTER(TabHeight, FTabHeight, short)
RK4T_TAB_SETTER(TabWidth, FTabWidth, short)
RK4T_TAB_SETTER(MultiLine, FMultiLine, bool)
RK4T_TAB_SETTER(HotTrack, FHotTrack, bool)
RK4T_TAB_SETTER(RaggedRight, FRaggedRight, bool)
RK4T_TAB_SETTER(ScrollOpposite, FScrollOpposite, bool)
RK4T_TAB_SETTER(Style, FStyle, TTabStyle)
RK4T_TAB_SETTER(OwnerDraw, FOwnerDraw, bool)
#undef RK4T_TAB_SETTER

void TCustomTabControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // Asks to be told when the image list is freed, so that Notification can clear the pointer. The
  // old list's request is withdrawn first, while FImages still points to it.
  if (FImages) FImages->FreeNotification(this);
  FLayoutValid = false;
  Realign();
  Invalidate();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    FLayoutValid = false;
  }
}

// The cache is dropped before the inherited call, so that code run from there measures with the
// new size.
void TCustomTabControl::Resize() {
  FLayoutValid = false;
  TCustomControl::Resize();
}

// Length of a tab along the strip, whichever way the strip runs. A fixed FTabWidth wins; otherwise
// a caption 40 pixels wide with a 16 pixel image takes 40 + 2 * 6 + (16 + 4) = 72.
int TCustomTabControl::TabExtent(int Index) {
  if (FTabWidth > 0) return FTabWidth;
  // The screen's device context serves for measuring, so the control needs no window handle of its
  // own yet. The old font goes back in before the context is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  AnsiString text = FTabs->Strings(Index);
  RECT r(0, 0, 0, 0);
  DrawText(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r.right + 2 * kTabPadding + ImageRoom(Index);
}

int TCustomTabControl::ImageRoom(int TabIndex) {
  // Vertical tabs run their image along their length, so its height takes the room.
  if (!FImages || GetImageIndex(TabIndex) < 0) return 0;
  // The 4 is the gap between image and caption. Paint advances the content by the same amount, so
  // the two must change together.
  return (Vertical() ? FImages->Height() : FImages->Width()) + 4;
}

// Rebuilds FRects, FRowHeight and FRows in three steps: measure the tabs, deal them into rows,
// then turn rows into rectangles. Tabs that get no place keep an empty rectangle, and scrolling,
// painting and SetTabIndex read that as "not in view".
void TCustomTabControl::UpdateLayout() {
  if (FLayoutValid) return;
  // Set before the work starts, because measuring can reach an OnGetImageIndex handler. If that
  // handler asks for a tab rectangle it gets an empty one instead of starting the layout again.
  FLayoutValid = true;
  int n = FTabs->Count();
  FRects.assign(n, TRect());
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  TEXTMETRICA tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int content = tm.tmHeight;
  if (FImages) content = std::max(content, Vertical() ? FImages->Width() : FImages->Height());
  // Without a fixed height the row fits the taller of text and image plus 6: a font 13 high with
  // images 16 high gives 22.
  FRowHeight = FTabHeight > 0 ? FTabHeight : content + 6;
  FRows = n > 0 ? 1 : 0;
  int W = FWidth, H = FHeight;
  bool vertical = Vertical();
  std::vector<int> lengths(n);
  int total = 0;
  for (int i = 0; i < n; ++i) total += lengths[i] = TabExtent(i);
  int avail = (vertical ? H : W) - 2 * kStripMargin;
  std::vector<std::vector<int>> rows;
  // Vertical tabs always wrap into columns, as the system's strip does.
  if (FMultiLine || vertical) {
    rows.emplace_back();
    int x = 0;
    for (int i = 0; i < n; ++i) {
      // With 285 pixels available and tabs of 120, 100 and 90, the first two take 220 and the
      // third starts a new row, since 310 is too much. The x > 0 test lets an overlong tab have a
      // row to itself without leaving an empty row before it.
      if (x > 0 && x + lengths[i] > avail) {
        rows.emplace_back();
        x = 0;
      }
      rows.back().push_back(i);
      x += lengths[i];
    }
    // Rows that wrapped are stretched to the full length unless RaggedRight.
    if (!FRaggedRight && rows.size() > 1) {
      for (auto& row : rows) {
        int used = 0;
        for (int i : row) used += lengths[i];
        int extra = avail - used;
        if (extra <= 0) continue;
        // Dividing what is left by the tabs still to come hands out the rounding remainder too: 10
        // spare pixels over three tabs become 3, 3 and 4, so the row ends exactly at the edge.
        for (std::size_t k = 0; k < row.size(); ++k) {
          int share = extra / int(row.size() - k);
          lengths[row[k]] += share;
          extra -= share;
        }
      }
    }
    // The row of the selected tab moves next to the display area; the rows keep their cyclic order.
    if (rows.size() > 1 && FTabIndex >= 0) {
      auto sel = std::find_if(rows.begin(), rows.end(), [&](const std::vector<int>& row) {
        return std::find(row.begin(), row.end(), FTabIndex) != row.end();
      });
      // With three rows and the selection in row 0 the order becomes 1, 2, 0. If the selection is
      // already in the last row, the rotation changes nothing.
      if (sel != rows.end()) std::rotate(rows.begin(), sel + 1, rows.end());
    }
    FFirstVisible = 0;
  } else {
    rows.emplace_back();
    // Room for both arrows is taken off when the tabs overflow. ArrowsShown makes the same
    // comparison, so the two must stay alike or tabs would run under the arrows. Tabs of 120, 100
    // and 90 in 285 pixels leave 251, which holds the first two.
    if (total > avail) avail -= 2 * kArrowWidth;
    int x = 0;
    for (int i = FFirstVisible; i < n; ++i) {
      // The x > 0 test places the first visible tab even when it is longer than the strip; the
      // loop in SetTabIndex relies on it.
      if (x + lengths[i] > avail && x > 0) break;
      rows.back().push_back(i);
      x += lengths[i];
    }
  }
  FRows = std::max<int>(1, int(rows.size()));
  // Row 0 is the outermost; the last row touches the display area.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int across = 0;
    // Bottom and right strips count inwards from the far edge. With rows 20 high and a height of
    // 193, bottom row 0 starts at 171 and row 1 at 151, nearer the display area.
    switch (FTabPosition) {
      case tpTop: across = kStripMargin + int(r) * FRowHeight; break;
      case tpBottom: across = H - kStripMargin - int(r + 1) * FRowHeight; break;
      case tpLeft: across = kStripMargin + int(r) * FRowHeight; break;
      case tpRight: across = W - kStripMargin - int(r + 1) * FRowHeight; break;
    }
    int along = kStripMargin;
    for (int i : rows[r]) {
      FRects[i] = vertical ? TRect(across, along, across + FRowHeight, along + lengths[i])
                           : TRect(along, across, along + lengths[i], across + FRowHeight);
      along += lengths[i];
    }
  }
}

// Sums the full lengths of the tabs, not just those in view, so the arrows stay while the strip is
// scrolled to its end. Wrapped and vertical strips have none.
bool TCustomTabControl::ArrowsShown() {
  if (FMultiLine || Vertical()) return false;
  int total = 0;
  for (int i = 0; i < FTabs->Count(); ++i) total += TabExtent(i);
  return total > FWidth - 2 * kStripMargin;
}

// Which is 1 for the forward arrow at the right edge; other values give the back arrow beside it.
// In a control 289 wide, forward spans 270 to 287 and back 253 to 270. An arrow is at most 17 high
// and is centred in a taller row.
TRect TCustomTabControl::ArrowRect(int Which) {
  UpdateLayout();
  int top = FTabPosition == tpTop ? kStripMargin : FHeight - kStripMargin - FRowHeight;
  int h = std::min(FRowHeight, kArrowWidth);
  int y = top + (FRowHeight - h) / 2;
  int right = FWidth - kStripMargin;
  return Which == 1 ? TRect(right - kArrowWidth, y, right, y + h)
                    : TRect(right - 2 * kArrowWidth, y, right - kArrowWidth, y + h);
}

// Shifts the first visible tab within the list's bounds and leaves the selection alone, so the
// selected tab may scroll out of view.
void TCustomTabControl::ScrollTabs(int Delta) {
  int v = std::clamp(FFirstVisible + Delta, 0, std::max(0, FTabs->Count() - 1));
  if (v == FFirstVisible) return;
  FFirstVisible = v;
  FLayoutValid = false;
  Invalidate();
}

TRect TCustomTabControl::TabRect(int Index) {
  UpdateLayout();
  if (Index < 0 || Index >= int(FRects.size())) return TRect();
  return FRects[Index];
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) {
  UpdateLayout();
  // The arrows are tested first, so a point on them does not count as a hit on a tab.
  if (ArrowsShown() && (ArrowRect(0).Contains(TPoint(X, Y)) || ArrowRect(1).Contains(TPoint(X, Y)))) return -1;
  for (int i = 0; i < int(FRects.size()); ++i)
    if (FRects[i].Contains(TPoint(X, Y))) return i;
  return -1;
}

int TCustomTabControl::RowCount() {
  UpdateLayout();
  return FRows;
}

TRect TCustomTabControl::StripRect() {
  UpdateLayout();
  int n = FTabs->Count();
  if (n == 0) return TRect(0, 0, 0, 0);
  // The margin is counted once, at the outer edge; on the inner side the last row meets the
  // display area directly.
  int extent = kStripMargin + FRows * FRowHeight;
  switch (FTabPosition) {
    case tpTop: return TRect(0, 0, FWidth, extent);
    case tpBottom: return TRect(0, FHeight - extent, FWidth, FHeight);
    case tpLeft: return TRect(0, 0, extent, FHeight);
    case tpRight: return TRect(FWidth - extent, 0, FWidth, FHeight);
  }
  return TRect(0, 0, 0, 0);
}

// The area left for pages. A control of 289 by 193 with one top row 20 high has a strip of 22, and
// after the two pixel inset of tsTabs the result runs from (2, 24) to (287, 191). The checks at
// the end keep a tiny control from yielding a negative size.
TRect TCustomTabControl::DisplayRect() {
  TRect r(0, 0, FWidth, FHeight);
  TRect s = StripRect();
  switch (FTabPosition) {
    case tpTop: r.top = s.bottom; break;
    case tpBottom: r.bottom = s.top; break;
    case tpLeft: r.left = s.right; break;
    case tpRight: r.right = s.left; break;
  }
  if (FStyle == tsTabs) InflateRect(&r, -2, -2);
  else if (FTabPosition == tpTop) r.top += 3;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  Rect = DisplayRect();
  TCustomControl::AdjustClientRect(Rect);
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

// A tab whose attached object is a disabled control can't be chosen by mouse or arrow key and is
// drawn disabled. Tabs with no object, or with one that is not a control, pass.
bool TCustomTabControl::CanShowTab(int TabIndex) {
  if (TabIndex < 0 || TabIndex >= FTabs->Count()) return false;
  auto* c = dynamic_cast<TControl*>(TabObject(TabIndex));
  return !c || c->GetEnabled();
}

TObject* TCustomTabControl::TabObject(int TabIndex) const {
  return TabIndex >= 0 && TabIndex < FTabs->Count() ? FTabs->Objects(TabIndex) : nullptr;
}

bool TCustomTabControl::IsPageSwitchKey(const TMessage& Message) {
  // GetKeyState returns a negative value while a key is held, so >= 0 means that Ctrl is up.
  if (Message.Msg != CM_DIALOGKEY || Message.WParam != static_cast<WPARAM>(VK_TAB) || GetKeyState(VK_CONTROL) >= 0)
    return false;
  TCustomForm* form = GetParentForm(this);
  // Ctrl+Tab counts when the focus is on the strip itself or on a control inside it.
  return Focused() || (form && ContainsControl(form->ActiveControl()));
}

int TCustomTabControl::GetImageIndex(int TabIndex) {
  int index = TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab) {
    OnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  formspaint::Text(Canvas(), FTabs->Strings(TabIndex), Rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
                   GetEnabled() && CanShowTab(TabIndex));
}

// The path for a selection made by the user. TCN_SELCHANGING asks first, and a nonzero answer
// leaves everything as it was; TCN_SELCHANGE follows once the index has moved. The result tells
// whether the selection changed.
bool TCustomTabControl::SelectTab(int Index) {
  if (Index < 0 || Index >= FTabs->Count() || Index == FTabIndex) return false;
  // Through the parent, which reflects WM_NOTIFY back as CN_NOTIFY; directly without a parent window.
  HWND parent = FHandle ? ::GetParent(FHandle) : nullptr;
  NMHDR n{FHandle, FHandle ? UINT_PTR(GetWindowLongPtr(FHandle, GWLP_ID)) : 0, TCN_SELCHANGING};
  auto notify = [&] {
    return parent ? SendMessage(parent, WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n))
                  : Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  };
  // Holds the wanted index while the question is out, since FTabIndex still has the old one. It
  // goes back to -1 on refusal, on success and when a handler throws.
  FPendingTab = Index;
  LRESULT refused;
  try {
    refused = notify();
  } catch (...) {
    FPendingTab = -1;
    throw;
  }
  FPendingTab = -1;
  if (refused != 0) return false;
  // The index must move before TCN_SELCHANGE goes out: TPageControl::Change finds the page to show
  // from FTabIndex.
  SetTabIndex(Index);
  // The lambda holds n by reference, so the second call sends the new code.
  n.code = TCN_SELCHANGE;
  notify();
  return true;
}

void TCustomTabControl::Paint() {
  UpdateLayout();
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TRect all(0, 0, FWidth, FHeight);
  COLORREF face = ColorToRGB(FColor);
  // The whole area is filled here because WM_ERASEBKGND is answered without painting.
  FillRect(dc, all, face);
  // The frame of the display area.
  TRect frame = DisplayRect();
  if (FStyle == tsTabs) {
    // DisplayRect has already shrunk by two pixels for this style, so growing it again gives the
    // frame's outer edge. The frame comes before the tabs so that the active one can paint over
    // its line.
    InflateRect(&frame, 2, 2);
    FillRect(dc, frame, face);
    FrameRect(dc, frame, kBorder);
  }
  c->Font()->Assign(GetFont());
  for (int i = 0; i < int(FRects.size()); ++i) {
    TRect r = FRects[i];
    if (r.IsEmpty()) continue;
    bool active = i == FTabIndex;
    bool enabled = GetEnabled() && CanShowTab(i);
    bool hot = (FHotTrack && i == FHotTab && enabled) ||
               std::find(FHighlight.begin(), FHighlight.end(), i) != FHighlight.end();
    TRect t = r;
    if (FStyle == tsTabs) {
      // The selected tab stands out by two pixels and opens into the display area.
      if (active) {
        switch (FTabPosition) {
          case tpTop: t.top -= 2; t.bottom += 1; t.left -= 1; t.right += 1; break;
          case tpBottom: t.bottom += 2; t.top -= 1; t.left -= 1; t.right += 1; break;
          case tpLeft: t.left -= 2; t.right += 1; t.top -= 1; t.bottom += 1; break;
          case tpRight: t.right += 2; t.left -= 1; t.top -= 1; t.bottom += 1; break;
        }
        t.top = std::max<LONG>(t.top, 0);
        t.left = std::max<LONG>(t.left, 0);
      }
      FillRect(dc, t, active ? face : hot ? kHotFill : kTabFill);
      FrameRect(dc, t, kBorder);
      if (active) {
        // No line between the tab and its page; an accent line on the outer edge.
        switch (FTabPosition) {
          case tpTop:
            FillRect(dc, TRect(t.left + 1, t.bottom - 1, t.right - 1, t.bottom), face);
            FillRect(dc, TRect(t.left, t.top, t.right, t.top + 2), kAccent);
            break;
          case tpBottom:
            FillRect(dc, TRect(t.left + 1, t.top, t.right - 1, t.top + 1), face);
            FillRect(dc, TRect(t.left, t.bottom - 2, t.right, t.bottom), kAccent);
            break;
          case tpLeft:
            FillRect(dc, TRect(t.right - 1, t.top + 1, t.right, t.bottom - 1), face);
            FillRect(dc, TRect(t.left, t.top, t.left + 2, t.bottom), kAccent);
            break;
          case tpRight:
            FillRect(dc, TRect(t.left, t.top + 1, t.left + 1, t.bottom - 1), face);
            FillRect(dc, TRect(t.right - 2, t.top, t.right, t.bottom), kAccent);
            break;
        }
      }
    } else {
      TRect b = r;
      InflateRect(&b, -1, -1);
      if (FStyle == tsButtons) PushButton(dc, b, active ? Look::Pressed : hot ? Look::Hot : Look::Normal);
      else if (active || hot) {
        FillRect(dc, b, active ? kPressedFill : kHotFill);
        FrameRect(dc, b, kAccent);
      }
    }
    TRect content = r;
    if (FOwnerDraw) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_TAB;
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (active ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = FHandle;
      dis.hDC = dc;
      dis.rcItem = content;
      // Owner drawing may change font, colours or clipping; saving and restoring the context keeps
      // that from reaching the next tab. The continue below also skips the image, caption and
      // focus rectangle.
      int saved = SaveDC(dc);
      Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
      continue;
    }
    if (Vertical()) InflateRect(&content, 0, -kTabPadding);
    else InflateRect(&content, -kTabPadding, 0);
    int image = FImages ? GetImageIndex(i) : -1;
    // The handler or page supplies the image index, so it is checked against the list before
    // drawing.
    bool drawImage = image >= 0 && FImages && image < FImages->Count();
    if (Vertical()) {
      // The image at the start of the tab's reading direction, then the rotated caption.
      if (drawImage) {
        int x = content.left + (content.Width() - FImages->Width()) / 2;
        if (FTabPosition == tpLeft) {
          FImages->Draw(c, x, content.bottom - FImages->Height(), image, enabled);
          content.bottom -= FImages->Height() + 4;
        } else {
          FImages->Draw(c, x, content.top, image, enabled);
          content.top += FImages->Height() + 4;
        }
      }
      DrawVerticalText(c, FTabs->Strings(i), content, enabled);
    } else {
      if (drawImage) {
        int y = content.top + (content.Height() - FImages->Height()) / 2;
        FImages->Draw(c, content.left, y, image, enabled);
        content.left += FImages->Width() + 4;
      }
      UINT flags = DT_SINGLELINE | DT_VCENTER | (image >= 0 ? DT_LEFT : DT_CENTER);
      formspaint::Text(c, FTabs->Strings(i), content, flags, enabled);
    }
    if (active && Focused()) {
      TRect f = r;
      InflateRect(&f, -3, -3);
      DrawFocusRect(dc, &f);
    }
  }
  PaintScrollArrows(dc);
}

void TCustomTabControl::PaintScrollArrows(HDC DC) {
  if (!ArrowsShown()) return;
  bool canBack = FFirstVisible > 0;
  // An empty last rectangle means that tabs remain beyond the right edge. MouseDown uses the same
  // test before it scrolls forward. FRects is current here because Paint updates the layout first.
  bool canForward = FTabs->Count() > 0 && FRects.back().IsEmpty();
  ScrollArrow(DC, ArrowRect(0), 2, canBack ? Look::Normal : Look::Disabled);
  ScrollArrow(DC, ArrowRect(1), 3, canForward ? Look::Normal : Look::Disabled);
}

void TCustomTabControl::DrawVerticalText(TCanvas* Canvas, const AnsiString& Text, const TRect& Rect, bool Enabled) {
  // Left tabs read upwards, right tabs downwards; the text is centred in the tab.
  bool left = FTabPosition == tpLeft;
  TFont rotated;
  rotated.Assign(Canvas->Font());
  // Angles are in tenths of a degree, counterclockwise: 900 reads upwards and 2700 downwards.
  rotated.SetOrientation(left ? 900 : 2700);
  HDC dc = Canvas->Handle();
  HGDIOBJ old = SelectObject(dc, rotated.Handle());
  // TextOut draws an ampersand literally, so the hotkey mark is taken out before measuring and
  // drawing.
  AnsiString shown = StripHotkey(Text);
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, shown.c_str(), int(shown.size()), &size);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Enabled ? ColorToRGB(Canvas->Font()->GetColor()) : kGrayText);
  int x, y;
  if (left) {
    // The rotated text's height cy runs across the tab and its width cx along it. For a tab 20
    // wide and 100 high with text 60 by 12, a left tab starts 4 in from the left and 20 above the
    // bottom, and runs up from there. A right tab mirrors this from its right and top edges.
    x = Rect.left + (Rect.Width() - size.cy) / 2;
    y = Rect.bottom - (Rect.Height() - size.cx) / 2;
  } else {
    x = Rect.right - (Rect.Width() - size.cy) / 2;
    y = Rect.top + (Rect.Height() - size.cx) / 2;
  }
  ::TextOut(dc, x, y, shown.c_str(), int(shown.size()));
  // The rotated font is local and dies on return, so it must not stay selected in the context.
  SelectObject(dc, old);
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (ArrowsShown()) {
    if (ArrowRect(0).Contains(TPoint(X, Y))) {
      ScrollTabs(-1);
      return;
    }
    if (ArrowRect(1).Contains(TPoint(X, Y))) {
      // Stops scrolling once the last tab is in view; ScrollTabs alone would go on until that tab
      // stood first.
      if (!FRects.empty() && FRects.back().IsEmpty()) ScrollTabs(1);
      return;
    }
  }
  int i = IndexOfTabAt(X, Y);
  if (i < 0) return;
  if (FTabStop && CanFocus() && !Focused()) SetFocus();
  if (i != FTabIndex && CanShowTab(i)) SelectTab(i);
}

void TCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  int n = FTabs->Count();
  if (n == 0) return;
  int step = 0;
  if (Key == VK_RIGHT || Key == VK_DOWN) step = 1;
  if (Key == VK_LEFT || Key == VK_UP) step = -1;
  if (step == 0) return;
  int i = FTabIndex;
  // Steps over tabs that can't be shown: from tab 0 with tab 1 disabled, Right lands on 2. There
  // is no wrapping; running off either end returns with Key untouched. Once a target is found Key
  // is cleared, even if the change is then refused.
  for (int k = 0; k < n; ++k) {
    i += step;
    if (i < 0 || i >= n) return;
    if (CanShowTab(i)) break;
  }
  SelectTab(i);
  Key = 0;
}

// Cases that return have answered the message fully; those that break also let the inherited class
// see it.
void TCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(Message.LParam);
      if (!n) return;
      if (n->code == TCN_SELCHANGING) Message.Result = CanChange() ? 0 : 1;
      else if (n->code == TCN_SELCHANGE) Change();
      return;
    }
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (!dis) return;
      // When the message comes from Paint the canvas already holds this context and nothing is
      // swapped. For another context the canvas borrows it for the drawing and then gets its old
      // handle back.
      HDC old = Canvas()->HandleAllocated() ? Canvas()->Handle() : nullptr;
      if (old != dis->hDC) Canvas()->SetHandle(dis->hDC);
      DrawTab(static_cast<int>(dis->itemID), dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
      if (old != dis->hDC) Canvas()->SetHandle(old);
      Message.Result = 1;
      return;
    }
    case TCM_GETITEMCOUNT: Message.Result = FTabs->Count(); return;
    case TCM_GETCURSEL: Message.Result = FTabIndex; return;
    case TCM_SETCURSEL: {
      int old = FTabIndex;
      SetTabIndex(static_cast<int>(Message.WParam));
      Message.Result = old;
      return;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      TRect t = TabRect(static_cast<int>(Message.WParam));
      if (r) *r = t;
      Message.Result = t.IsEmpty() ? 0 : 1;
      return;
    }
    case TCM_HITTEST: {
      auto* p = reinterpret_cast<POINT*>(Message.LParam);
      Message.Result = p ? IndexOfTabAt(p->x, p->y) : -1;
      return;
    }
    case TCM_GETROWCOUNT: Message.Result = RowCount(); return;
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      if (r) *r = DisplayRect();
      return;
    }
    case TCM_HIGHLIGHTITEM: {
      int i = static_cast<int>(Message.WParam);
      // Removing the index first keeps it from being listed twice when a tab is highlighted again.
      FHighlight.erase(std::remove(FHighlight.begin(), FHighlight.end(), i), FHighlight.end());
      if (LOWORD(Message.LParam)) FHighlight.push_back(i);
      Invalidate();
      Message.Result = 1;
      return;
    }
    case WM_MOUSEMOVE:
      if (FHotTrack) {
        int i = IndexOfTabAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        // Repaints when the pointer enters another tab or leaves the tabs, not on each move.
        if (i != FHotTab) {
          FHotTab = i;
          Invalidate();
        }
      }
      break;
    case CM_MOUSELEAVE:
      if (FHotTab >= 0) {
        FHotTab = -1;
        Invalidate();
      }
      break;
    case WM_GETDLGCODE:
      // Without this answer, dialog navigation would take the arrow keys before KeyDown could use
      // them.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS: case WM_KILLFOCUS:
      Invalidate();
      break;
    case CM_FONTCHANGED:
      FLayoutValid = false;
      Realign();
      Invalidate();
      break;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- TTabSheet -------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // A page starts hidden and unaligned; the page control shows it on activation and sets its
  // bounds itself.
  FVisible = false;
  FAlign = alNone;
}

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // The parent is set before InsertPage, because that call may activate the page at once and
  // position it as a child of the control.
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

void TTabSheet::ReadState(TReader* Reader) {
  // Joins the page control before the inherited read, so the page is already in place while its
  // own properties and children load.
  if (auto* pc = dynamic_cast<TPageControl*>(Reader->Parent())) SetPageControl(pc);
  TWinControl::ReadState(Reader);
}

int TTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  auto& v = FPageControl->FPages;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

// Moves the page and, if it has one, its tab. Moving A to 2 in A, B, C gives B, C, A. An index
// outside the list throws, and a page without a page control ignores the call.
void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  int count = FPageControl->PageCount();
  if (Value < 0 || Value > count - 1)
    throw EListError("%d is an invalid PageIndex value.  PageIndex must be between 0 and %d", {Value, count - 1});
  int old = GetPageIndex();
  if (old == Value) return;
  bool showing = FTabShowing;
  TPageControl* pc = FPageControl;
  if (showing) {
    // The tab's position must be read while FTabShowing is still true, since TabIndex gives -1
    // without it. After the move it is worked out again from the new page order.
    int ti = TabIndex();
    FTabShowing = false;
    TObject* active = pc->FActivePage;
    pc->FTabs->Delete(ti);
    (void)active;
  }
  auto& v = pc->FPages;
  v.erase(v.begin() + old);
  v.insert(v.begin() + Value, this);
  if (showing) {
    FTabShowing = true;
    pc->FTabs->InsertObject(TabIndex(), GetText(), this);
  }
  // Deleting and inserting may have clamped or shifted the index, so it is taken afresh from the
  // active page.
  if (pc->FActivePage) pc->FTabIndex = pc->FActivePage->TabIndex();
  pc->Invalidate();
}

// Position among the pages that have a tab, which is the index into FTabs. With A, B, C and B's
// tab hidden, C has page index 2 but tab index 1.
int TTabSheet::TabIndex() const {
  if (!FTabShowing || !FPageControl) return -1;
  return ShowingIndexOf(FPageControl->FPages, this, [](const TTabSheet* p) { return p->FTabShowing; });
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->UpdateTabShowing(this);
}

void TTabSheet::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetHighlighted(bool Value) {
  FHighlighted = Value;
  // The flag is stored either way, but the strip is told only when the tab exists and loading is
  // over.
  if (FPageControl && FTabShowing && !ComponentState().Contains(csReading))
    FPageControl->Perform(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(TabIndex()), MAKELPARAM(Value ? 1 : 0, 0));
}

void TTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      if (FPageControl) FPageControl->UpdateTab(this);
      break;
    case CM_ENABLEDCHANGED:
      if (FPageControl) FPageControl->Invalidate();
      break;
    case CM_VISIBLECHANGED:
      try {
        if (Message.WParam) {
          if (OnShow) OnShow(this);
        } else if (OnHide) {
          OnHide(this);
        }
      } catch (...) {
        // An exception from OnShow or OnHide stops here, so the inherited dispatch below still
        // runs.
        if (Application) Application->HandleException(this);
      }
      break;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

// ---- TPageControl ----------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  FControlStyle = TControlStyle{csDoubleClicks, csOpaque, csCaptureMouse, csClickEvents};
}

TPageControl::~TPageControl() {
  // Pages may outlive this control for a while. With the back pointer cleared, their destructors
  // won't call RemovePage on it.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FPages[Index];
}

int TPageControl::GetActivePageIndex() const {
  if (!FActivePage) return -1;
  return FActivePage->GetPageIndex();
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  // The back pointer comes before UpdateTabShowing, which needs it to work out the tab's position.
  Page->FPageControl = this;
  Page->FreeNotification(this);
  UpdateTabShowing(Page);
  // The first page becomes active by itself, except during loading, when Loaded makes the choice.
  if (!FActivePage && !ComponentState().Contains(csLoading) && !Page->ComponentState().Contains(csLoading))
    SetActivePage(Page);
}

// Reached from a page's destructor, from Notification and from a change of page control. A page no
// longer in the list returns early, so a second call does no harm.
void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // The successor is looked up while the page is still in the list, as the search starts from its
  // position. In A, B, C, removing B picks C and removing C wraps to A. If no other page
  // qualifies, the search may return the page itself, which is turned into no page below.
  TTabSheet* next = FindNextPage(Page, true, !Destroying());
  if (Page->FTabShowing) {
    int ti = Page->TabIndex();
    Page->FTabShowing = false;
    if (ti >= 0 && ti < FTabs->Count()) FTabs->Delete(ti);
  }
  FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
  Page->FPageControl = nullptr;
  if (FActivePage == Page) {
    // Cleared before the successor is activated, so that ChangeActivePage does not move focus
    // from, or hide, a page that has already left.
    FActivePage = nullptr;
    FTabIndex = -1;
    if (!Destroying()) SetActivePage(next != Page ? next : nullptr);
  } else if (FActivePage) {
    FTabIndex = FActivePage->TabIndex();
  }
}

// FTabVisible is the wish, FTabShowing whether a tab is in the strip now; this brings the second
// in line with the first. The flag is set before an insert and cleared after the index is read for
// a delete, since TabIndex depends on it. Hiding the active page's tab leaves the page active with
// FTabIndex at -1.
void TPageControl::UpdateTabShowing(TTabSheet* Page) {
  bool show = Page->FTabVisible;
  if (show == Page->FTabShowing) return;
  if (show) {
    Page->FTabShowing = true;
    FTabs->InsertObject(Page->TabIndex(), Page->GetText(), Page);
  } else {
    int ti = Page->TabIndex();
    Page->FTabShowing = false;
    FTabs->Delete(ti);
  }
  FTabIndex = FActivePage ? FActivePage->TabIndex() : -1;
  Invalidate();
}

void TPageControl::UpdateTab(TTabSheet* Page) {
  int ti = Page->TabIndex();
  // A page without a tab gives -1 and is skipped; its current caption is read when the tab is
  // inserted.
  if (ti >= 0 && ti < FTabs->Count()) FTabs->Put(ti, Page->GetText());
}

// Swaps the visible page without touching FTabIndex or raising change events. The new page is
// placed and shown before the old one is hidden, so no gap opens between them, and FActivePage
// already names the new page when the old one goes.
void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (FActivePage == Page) return;
  TCustomForm* form = GetParentForm(this);
  if (form && FActivePage && FActivePage->ContainsControl(form->ActiveControl())) {
    // The focus leaves the page that goes away.
    if (CanFocus()) form->SetActiveControl(this);
    else form->DefocusControl(FActivePage, false);
  }
  if (Page) {
    Page->BringToFront();
    TRect d = DisplayRect();
    MoveChild(Page, d.left, d.top, d.Width(), d.Height());
    Page->SetVisible(true);
  }
  TTabSheet* old = FActivePage;
  FActivePage = Page;
  if (old) old->SetVisible(false);
}

// Activates a page from code, without OnChanging or OnChange. Null clears the selection, and a
// page that belongs to another control is ignored.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->FPageControl != this) return;
  ChangeActivePage(Page);
  if (!Page) {
    FTabIndex = -1;
    FActivePage = nullptr;
  } else if (FActivePage == Page) {
    FTabIndex = Page->TabIndex();
    SetTabIndex(FTabIndex);
  }
  Invalidate();
}

void TPageControl::UpdateActivePage() {
  SetActivePage(dynamic_cast<TTabSheet*>(TabObject(FTabIndex)));
}

void TPageControl::Change() {
  // The page is switched first, so an OnChange handler already finds the new page active.
  UpdateActivePage();
  TCustomTabControl::Change();
}

int TPageControl::GetImageIndex(int TabIndex) {
  if (OnGetImageIndex) return TCustomTabControl::GetImageIndex(TabIndex);
  auto* p = dynamic_cast<TTabSheet*>(TabObject(TabIndex));
  return p ? p->GetImageIndex() : -1;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // For a page not in the list the start is chosen so that the first step lands on page 0 going
  // forward, or on the last page going back.
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : int(it - FPages.begin());
  int i = start;
  do {
    // Adding n - 1 instead of subtracting 1 keeps the value from going negative: from 0 with three
    // pages, back gives 2. The start page is tested last, so it is returned when it alone
    // qualifies.
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = FPages[i];
    if (!CheckTabVisible || p->FTabVisible) return p;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* p = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // Asks OnChanging directly, as this path does not go through SelectTab's notifications.
  if (p && p != FActivePage && CanChange()) {
    SetActivePage(p);
    Change();
  }
}

void TPageControl::ShowControl(TControl* AControl) {
  if (auto* p = dynamic_cast<TTabSheet*>(AControl); p && p->FPageControl == this) SetActivePage(p);
  TCustomTabControl::ShowControl(AControl);
}

void TPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TTabSheet* p : FPages)
    if (p->Owner() == Root) Proc(p);
}

void TPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* p = dynamic_cast<TTabSheet*>(Child); p && p->FPageControl == this) p->SetPageIndex(Order);
}

void TPageControl::Loaded() {
  TCustomTabControl::Loaded();
  TTabSheet* active = FActivePage;
  // Cleared so that ChangeActivePage does not return early on the same page and really places and
  // shows it. Without a stored active page, the first one with a visible tab is taken.
  FActivePage = nullptr;
  if (!active && !FPages.empty()) active = FindNextPage(nullptr, true, true);
  for (TTabSheet* p : FPages)
    if (p != active) p->FVisible = false;
  SetActivePage(active);
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTabControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A page being freed leaves the control at once; the next page becomes active.
  if (auto* p = dynamic_cast<TTabSheet*>(AComponent); p && p->FPageControl == this) RemovePage(p);
}

void TPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY:
      if (IsPageSwitchKey(Message)) {
        // Shift reverses the direction; GetKeyState is >= 0 while it is up.
        SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      for (TTabSheet* p : FPages) {
        if (p->FTabShowing && IsAccel(static_cast<Word>(Message.WParam), p->GetText()) && p->GetEnabled() &&
            CanFocus()) {
          // The key counts as handled once it matches an enabled page with a tab, even if that
          // page is already active or OnChanging refuses.
          Message.Result = 1;
          if (p != FActivePage && CanChange()) {
            SetActivePage(p);
            Change();
          }
          return;
        }
      }
      break;
    default: break;
  }
  TCustomTabControl::Dispatch(Message);
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomTabControl::AlignControls(AControl, Rect);
  // Every page fills the display area; only the active one shows.
  FLayoutValid = false;
  TRect d = DisplayRect();
  for (TTabSheet* p : FPages) MoveChild(p, d.left, d.top, d.Width(), d.Height());
}

RK4T_PUBLISHED(TCustomTabControl)
RK4T_PUBLISHED(TTabControl)
RK4T_PUBLISHED(TTabSheet)
RK4T_PUBLISHED(TPageControl)
