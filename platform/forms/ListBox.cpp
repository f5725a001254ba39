/*
 * Implements a list box that keeps, measures, scrolls and paints its own items, and a variant with
 * check marks. The items live in TItemStrings, which reports changes through OnItemsChanged;
 * ItemsChanged then adjusts the current and top index, the scroll bar and the picture. Keyboard
 * and mouse input mostly ends in MoveFocusTo, which applies the selection mode and reports the
 * change. Dispatch answers the LB_ messages from the same items, so callers using messages and
 * callers using methods see one state.
 */
#include "platform/forms/ListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

// ---- items ----------------------------------------------------------------------------------------

void TItemStrings::Check(int Index) const {
  if (Index < 0 || Index >= int(FItems.size())) Error("List index out of bounds (%d)", Index);
}

AnsiString TItemStrings::Get(int Index) const {
  Check(Index);
  return FItems[size_t(Index)].Text;
}

// The reference points into the vector, so it holds only until items are inserted, removed or
// reordered.
TItemStrings::TItem& TItemStrings::Item(int Index) {
  Check(Index);
  return FItems[size_t(Index)];
}

const TItemStrings::TItem& TItemStrings::Item(int Index) const {
  Check(Index);
  return FItems[size_t(Index)];
}

namespace {

WideString WideOf(const TItemStrings::TItem& Item) { return Item.HasWide ? Item.Wide : AnsiToWide(Item.Text); }

// Items given as UTF-16 order by their UTF-16 text, which orders code-page text as the 8-bit rule.
int CompareItems(const TItemStrings::TItem& A, const TItemStrings::TItem& B) {
  if (!A.HasWide && !B.HasWide) return AnsiCompareText(A.Text, B.Text);
  return WideCompareText(WideOf(A), WideOf(B));
}

TItemStrings::TItem TextItem(const AnsiString& S) {
  TItemStrings::TItem item;
  item.Text = S;
  return item;
}

// Keeps both forms: Wide holds the exact text, while Text is its code-page conversion for 8-bit
// callers and may lose characters.
TItemStrings::TItem WideItem(const WideString& S) {
  TItemStrings::TItem item;
  item.Text = WideToAnsi(S);
  item.Wide = S;
  item.HasWide = true;
  return item;
}

}  // namespace

// Expects the items to be in CompareItems order already when sorting is on. upper_bound puts an
// equal text after the existing ones: adding "bee" to "Ant", "Bee", "Cat" gives 2. Without sorting
// the place is the end.
int TItemStrings::SortedPlace(const TItem& Item) const {
  if (!IsSorted || !IsSorted()) return int(FItems.size());
  auto it = std::upper_bound(FItems.begin(), FItems.end(), Item,
                             [](const TItem& a, const TItem& b) { return CompareItems(a, b) < 0; });
  return int(it - FItems.begin());
}

void TItemStrings::InsertItem(int Index, TItem Item) {
  // An index equal to the size is allowed and appends.
  if (Index < 0 || Index > int(FItems.size())) Error("List index out of bounds (%d)", Index);
  FItems.insert(FItems.begin() + Index, std::move(Item));
  Notify(Index, 0);
}

int TItemStrings::Add(const AnsiString& S) {
  TItem item = TextItem(S);
  // The place must be found before the item is moved away, since the comparison needs its text.
  int at = SortedPlace(item);
  InsertItem(at, std::move(item));
  return at;
}

void TItemStrings::Insert(int Index, const AnsiString& S) { InsertItem(Index, TextItem(S)); }

WideString TItemStrings::GetWide(int Index) const {
  Check(Index);
  return WideOf(FItems[size_t(Index)]);
}

int TItemStrings::AddWide(const WideString& S) {
  TItem item = WideItem(S);
  int at = SortedPlace(item);
  InsertItem(at, std::move(item));
  return at;
}

void TItemStrings::InsertWide(int Index, const WideString& S) { InsertItem(Index, WideItem(S)); }

void TItemStrings::PutWide(int Index, const WideString& S) {
  Check(Index);
  // Only the text fields and the cached height change; object, selection and check state stay with
  // the item.
  TItem& item = FItems[size_t(Index)];
  item.Text = WideToAnsi(S);
  item.Wide = S;
  item.HasWide = true;
  // Marks the height as unknown, so ItemHeightOf measures the new text.
  item.Height = -1;
  Notify(Index, 2);
}

void TItemStrings::Assign(const TPersistent* Source) {
  auto* items = dynamic_cast<const TItemStrings*>(Source);
  // Another kind of list, or this list itself, takes the general route, which also keeps Clear
  // from emptying the source.
  if (!items || items == this) {
    TStrings::Assign(Source);
    return;
  }
  TStringsUpdate update(this);
  Clear();
  // Only the texts and objects, as any list assignment.
  std::vector<TItem> copy;
  copy.reserve(items->FItems.size());
  for (const TItem& i : items->FItems) {
    // Building fresh items leaves selection, check state and measured height at their defaults.
    TItem t = i.HasWide ? WideItem(i.Wide) : TextItem(i.Text);
    t.Object = i.Object;
    copy.push_back(std::move(t));
  }
  for (TItem& t : copy) {
    // Each item is placed anew, so a sorted target keeps its own order whatever the order of the
    // source.
    int at = SortedPlace(t);
    InsertItem(at, std::move(t));
  }
}

void TItemStrings::Delete(int Index) {
  Check(Index);
  FItems.erase(FItems.begin() + Index);
  Notify(Index, 1);
}

void TItemStrings::Clear() {
  FItems.clear();
  Notify(-1, 3);
}

void TItemStrings::Put(int Index, const AnsiString& S) {
  Check(Index);
  FItems[size_t(Index)].Text = S;
  FItems[size_t(Index)].HasWide = false;
  // Drops the old UTF-16 text; otherwise GetWide and painting would still give it.
  FItems[size_t(Index)].Wide.clear();
  FItems[size_t(Index)].Height = -1;
  Notify(Index, 2);
}

TObject* TItemStrings::GetObject(int Index) const {
  Check(Index);
  return FItems[size_t(Index)].Object;
}

void TItemStrings::PutObject(int Index, TObject* AObject) {
  Check(Index);
  // Sends no notification, unlike Put, so changing the object alone causes no repaint.
  FItems[size_t(Index)].Object = AObject;
}

void TItemStrings::Exchange(int Index1, int Index2) {
  Check(Index1);
  Check(Index2);
  // Swaps whole items, so selection, check state and height go along with the text.
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
  Notify(-1, 2);
}

void TItemStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  Check(CurIndex);
  Check(NewIndex);
  TItem t = FItems[size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  // NewIndex counts after the removal and is the final place: moving 0 to 2 in A B C D gives B C A
  // D.
  FItems.insert(FItems.begin() + NewIndex, t);
  Notify(-1, 2);
}

void TItemStrings::Sort() {
  // The stable sort leaves items that compare equal in their present order. It does not move the
  // list box's current index; SetSorted does that.
  std::stable_sort(FItems.begin(), FItems.end(), [](const TItem& a, const TItem& b) { return CompareItems(a, b) < 0; });
  Notify(-1, 2);
}

// Searches once round the list from Start inclusive, ignoring case, and returns -1 if nothing
// matches. An empty prefix matches the starting item.
int TItemStrings::FindPrefix(std::string_view Prefix, int Start) const {
  int n = int(FItems.size());
  if (n == 0) return -1;
  // Brings any Start into range: with 5 items, -1 becomes 4 and 5 becomes 0. The check for an
  // empty list above prevents a division by zero.
  Start = ((Start % n) + n) % n;
  AnsiString p = AnsiUpperCase(AnsiString(Prefix));
  for (int k = 0; k < n; ++k) {
    int i = (Start + k) % n;
    const AnsiString& t = FItems[size_t(i)].Text;
    if (t.size() >= p.size() && AnsiUpperCase(t.substr(0, p.size())) == p) return i;
  }
  return -1;
}

int TItemStrings::FindExact(std::string_view S, int Start) const {
  int n = int(FItems.size());
  if (n == 0) return -1;
  Start = ((Start % n) + n) % n;
  for (int k = 0; k < n; ++k) {
    int i = (Start + k) % n;
    if (AnsiCompareText(FItems[size_t(i)].Text, AnsiString(S)) == 0) return i;
  }
  return -1;
}

int TItemStrings::FindPrefixWide(std::u16string_view Prefix, int Start) const {
  int n = int(FItems.size());
  if (n == 0) return -1;
  Start = ((Start % n) + n) % n;
  for (int k = 0; k < n; ++k) {
    int i = (Start + k) % n;
    // Compares in UTF-16, so items with wide text are matched on their exact characters, not on
    // the converted copy.
    WideString t = WideOf(FItems[size_t(i)]);
    if (t.size() >= Prefix.size() && WideCompareText(std::u16string_view(t).substr(0, Prefix.size()), Prefix) == 0) return i;
  }
  return -1;
}

int TItemStrings::FindExactWide(std::u16string_view S, int Start) const {
  int n = int(FItems.size());
  if (n == 0) return -1;
  Start = ((Start % n) + n) % n;
  for (int k = 0; k < n; ++k) {
    int i = (Start + k) % n;
    if (WideCompareText(WideOf(FItems[size_t(i)]), S) == 0) return i;
  }
  return -1;
}

void TItemStrings::SetUpdateState(bool Updating) {
  // One general notification at the end of an update brings the scroll bar and picture up to date.
  if (!Updating) Notify(-1, 2);
}

// ---- the list box ---------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TItemStrings>()) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csClickEvents};
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  FItems->OnItemsChanged = [this](int Index, int Kind) { ItemsChanged(Index, Kind); };
  // A callback, so the items read the current FSorted at each insertion instead of keeping a copy.
  FItems->IsSorted = [this] { return FSorted; };
  SetBounds(0, 0, 121, 97);
}

// Cuts the link first, so the items cannot call back into a list box that is being destroyed.
TCustomListBox::~TCustomListBox() { FItems->OnItemsChanged = nullptr; }

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  Params.WinClassName = "LISTBOX";
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollBar does nothing without a handle, so items added earlier reach the scroll bar
  // only here.
  UpdateScrollBar();
}

// Uses a memory device context, so it works before the window exists. The result is at least 1, so
// rows always take up space.
int TCustomListBox::DefaultItemHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  TEXTMETRICA tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(tm.tmHeight, 1);
}

void TCustomListBox::SetItemHeight(int Value) {
  if (Value < 0 || Value > 255) throw EInvalidOperation("Invalid item height %d", {Value});
  // Zero means the height of the font; ItemHeightOf uses a set height only in the owner-drawn
  // styles.
  FItemHeight = Value;
  for (int i = 0; i < Count(); ++i) FItems->Item(i).Height = -1;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// Rows share one height except in lbOwnerDrawVariable, where each is measured once and cached
// until its Height is set to -1. An index out of range, such as -1 for an empty list, gives the
// common height.
int TCustomListBox::ItemHeightOf(int Index) {
  int base = FItemHeight > 0 && IsOwnerDraw() ? FItemHeight : DefaultItemHeight();
  if (FStyle != lbOwnerDrawVariable || Index < 0 || Index >= Count()) return base;
  auto& item = FItems->Item(Index);
  if (item.Height < 0) {
    int h = base;
    MeasureItem(Index, h);
    // A handler that answers 0 or less still gets a row of 1 pixel, so positions keep growing from
    // row to row.
    item.Height = std::max(h, 1);
  }
  return item.Height;
}

// Counts rows that fit completely from the top one: a client height of 97 with rows of 16 gives 6,
// as a seventh would end at 112. If there are no items, or the first does not fit, it estimates
// from the common height; the result is at least 1.
int TCustomListBox::VisibleCount() {
  int h = GetClientHeight(), n = 0, y = 0;
  for (int i = FTopIndex; i < Count(); ++i) {
    y += ItemHeightOf(i);
    if (y > h) break;
    ++n;
  }
  if (Count() == 0 || n == 0) n = std::max(1, h / std::max(ItemHeightOf(-1), 1));
  return std::max(n, 1);
}

TRect TCustomListBox::ItemRect(int Index) {
  int w = GetClientWidth();
  int y = 0;
  if (Index >= FTopIndex) {
    for (int i = FTopIndex; i < Index; ++i) y += ItemHeightOf(i);
  } else {
    // Rows above the top one get negative positions: with top 5 and rows of 16, item 3 spans -32
    // to -16.
    for (int i = Index; i < FTopIndex; ++i) y -= ItemHeightOf(i);
  }
  return TRect(0, y, w, y + ItemHeightOf(Index));
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  if (Pos.y >= 0) {
    int y = 0;
    for (int i = FTopIndex; i < Count(); ++i) {
      int h = ItemHeightOf(i);
      // With Existing false a point beside a row still counts as that row, and one outside all
      // rows gives Count(); with Existing true both give -1.
      if (Pos.y < y + h) return (Pos.x >= 0 && Pos.x < GetClientWidth()) || !Existing ? i : -1;
      y += h;
    }
  }
  return Existing ? -1 : Count();
}

void TCustomListBox::SetTopIndex(int Value) {
  int maxTop = 0;
  {
    // The last page starts where the remaining items just fill the client area.
    int h = GetClientHeight(), y = 0, i = Count() - 1;
    for (; i >= 0; --i) {
      y += ItemHeightOf(i);
      if (y > h) break;
    }
    // Ten rows of 16 in a height of 97: rows 9 down to 4 take 96, row 3 would make 112, so the
    // loop stops at 3 and the limit is 4. If all rows fit, it is 0.
    maxTop = std::max(0, i + 1);
  }
  Value = std::clamp(Value, 0, maxTop);
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  UpdateScrollBar();
  Invalidate();
}

// Scrolls as little as possible: an item above becomes the top row, one below ends up as the last
// full row.
void TCustomListBox::MakeVisible(int Index) {
  if (Index < 0 || Index >= Count()) return;
  if (Index < FTopIndex) {
    SetTopIndex(Index);
    return;
  }
  int h = GetClientHeight();
  int y = 0;
  for (int i = FTopIndex; i <= Index; ++i) y += ItemHeightOf(i);
  int top = FTopIndex;
  // With top 0, rows of 16, height 97 and Index 8, y starts at 144 and drops to 96 as top reaches
  // 3. Stopping at Index makes a row taller than the client area the top one.
  while (y > h && top < Index) {
    y -= ItemHeightOf(top);
    ++top;
  }
  if (top != FTopIndex) {
    FTopIndex = top;
    UpdateScrollBar();
    Invalidate();
  }
}

void TCustomListBox::UpdateScrollBar() {
  if (!FHandle) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // Windows limits the position to nMax - nPage + 1; with 10 items and a page of 6 that is 4, the
  // same limit SetTopIndex finds.
  si.nMax = std::max(Count() - 1, 0);
  si.nPage = UINT(VisibleCount());
  si.nPos = FTopIndex;
  SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
}

// Keeps the current index on the same item. With item 4 current, an insertion at 2 makes it 5 and
// a deletion at 2 makes it 3; deleting item 4 itself gives -1. Kind 3 means cleared. Kind 2, a
// changed text or order, only refreshes the scroll bar and picture.
void TCustomListBox::ItemsChanged(int Index, int Kind) {
  if (Kind == 3) {
    FItemIndex = -1;
    FAnchor = -1;
    FTopIndex = 0;
  } else if (Kind == 0 && Index >= 0) {
    if (FItemIndex >= Index) ++FItemIndex;
  } else if (Kind == 1 && Index >= 0) {
    if (FItemIndex == Index) FItemIndex = -1;
    else if (FItemIndex > Index) --FItemIndex;
    if (FTopIndex > 0 && FTopIndex >= Count()) FTopIndex = std::max(0, Count() - 1);
  }
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= Count()) Value = -1;
  if (!FMultiSelect) {
    // Done before the early return below, so the flags agree with the index even when it does not
    // change.
    for (int i = 0; i < Count(); ++i) FItems->Item(i).Selected = i == Value;
  }
  if (Value == FItemIndex) return;
  // Raises no selection event; MoveFocusTo does that for user input, so setting the index from
  // code stays silent.
  FItemIndex = Value;
  FAnchor = Value;
  MakeVisible(Value);
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // Turning multiple selection on starts with nothing selected; turning it off leaves only the
  // current item marked.
  for (int i = 0; i < Count(); ++i) FItems->Item(i).Selected = !Value && i == FItemIndex;
  Invalidate();
}

bool TCustomListBox::GetSelected(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (%d)", {Index});
  // With single selection the current index decides and the Selected flags are not consulted.
  if (!FMultiSelect) return Index == FItemIndex;
  return FItems->Item(Index).Selected;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (%d)", {Index});
  if (!FMultiSelect) {
    if (Value) SetItemIndex(Index);
    else if (Index == FItemIndex) SetItemIndex(-1);
    return;
  }
  FItems->Item(Index).Selected = Value;
  Invalidate();
}

int TCustomListBox::GetSelCount() const {
  // There is no count with single selection; -1 says so, as LB_GETSELCOUNT does.
  if (!FMultiSelect) return -1;
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += FItems->Item(i).Selected;
  return n;
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) { SetItemIndex(-1); return; }
  for (int i = 0; i < Count(); ++i) FItems->Item(i).Selected = false;
  Invalidate();
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  for (int i = 0; i < Count(); ++i) FItems->Item(i).Selected = true;
  Invalidate();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value) {
    // Sorting moves the items but not the index, so the current item is found again by text and
    // object. Among identical pairs the first one becomes current. Turning sorting off leaves the
    // order as it is.
    TObject* keep = FItemIndex >= 0 ? FItems->Objects(FItemIndex) : nullptr;
    AnsiString keepText = FItemIndex >= 0 ? FItems->Get(FItemIndex) : AnsiString();
    bool had = FItemIndex >= 0;
    FItems->Sort();
    if (had) {
      for (int i = 0; i < Count(); ++i)
        if (FItems->Get(i) == keepText && FItems->Objects(i) == keep) { FItemIndex = i; break; }
    }
  }
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // The style decides how heights are found, so the measured ones no longer count.
  for (int i = 0; i < Count(); ++i) FItems->Item(i).Height = -1;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is chosen in CreateParams, so an existing window has to be created again to show
  // it.
  if (FHandle) RecreateWnd();
}

// Tells the parent window as a native list box would, then calls Click. Without a window only
// Click runs.
void TCustomListBox::SelectionChanged() {
  if (FHandle) {
    if (HWND parent = ::GetParent(FHandle))
      SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetWindowLongPtr(FHandle, GWLP_ID), LBN_SELCHANGE), LPARAM(FHandle));
  }
  Click();
}

// Moves the focus item as the keyboard or mouse asks, selecting as the selection mode says.
void TCustomListBox::MoveFocusTo(int Index, TShiftState Shift) {
  if (Count() == 0) return;
  // Callers may pass an index past either end; the arrow and page keys rely on this.
  Index = std::clamp(Index, 0, Count() - 1);
  if (!FMultiSelect) {
    bool changed = Index != FItemIndex;
    SetItemIndex(Index);
    // With single selection an event comes only when the index changes; with multiple selection
    // each call reaches SelectionChanged below.
    if (changed) SelectionChanged();
    return;
  }
  if (FExtendedSelect) {
    // Shift selects from the anchor to Index: anchor 2 and Index 5 select 2 to 5 and clear the
    // rest, while Ctrl with Shift adds them to what is selected. The anchor stays put, so the next
    // Shift move extends from the same item.
    if (Shift.Contains(ssShift) && FAnchor >= 0) {
      int a = std::min(FAnchor, Index), b = std::max(FAnchor, Index);
      if (!Shift.Contains(ssCtrl))
        for (int i = 0; i < Count(); ++i) FItems->Item(i).Selected = i >= a && i <= b;
      else
        for (int i = a; i <= b; ++i) FItems->Item(i).Selected = true;
    } else if (Shift.Contains(ssCtrl)) {
      // Ctrl alone moves focus and anchor and leaves the selection as it was.
      FAnchor = Index;
    } else {
      for (int i = 0; i < Count(); ++i) FItems->Item(i).Selected = i == Index;
      FAnchor = Index;
    }
  }
  FItemIndex = Index;
  MakeVisible(Index);
  Invalidate();
  SelectionChanged();
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The inherited KeyDown runs first and can use up the key by setting it to 0.
  if (Key == 0 || Count() == 0) return;
  int cur = FItemIndex < 0 ? -1 : FItemIndex;
  // One row less than a page, so a row of the old page remains in view.
  int page = std::max(1, VisibleCount() - 1);
  int to;
  switch (Key) {
    case VK_UP: to = cur < 0 ? 0 : cur - 1; break;
    // With no current item cur is -1, so Down goes to the first item.
    case VK_DOWN: to = cur + 1; break;
    case VK_PRIOR: to = cur - page; break;
    case VK_NEXT: to = cur + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count() - 1; break;
    default: return;
  }
  MoveFocusTo(to, Shift);
  // Marks the key as used; keys not listed above return earlier and keep their value.
  Key = 0;
}

void TCustomListBox::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  unsigned char c = static_cast<unsigned char>(Key);
  if (c == 0) return;
  // In the simple multiple mode MoveFocusTo only moves the focus, so Space is the key that
  // selects.
  if (c == ' ' && FMultiSelect && !FExtendedSelect && FItemIndex >= 0) {
    FItems->Item(FItemIndex).Selected = !FItems->Item(FItemIndex).Selected;
    Invalidate();
    SelectionChanged();
    return;
  }
  if (c < 32) return;
  // Type-ahead: letters typed within a second of each other search as one prefix.
  std::uint64_t now = GetTickCount64();
  if (now - FTypeAheadTime > 1000) FTypeAhead.clear();
  FTypeAheadTime = now;
  FTypeAhead += Key;
  // A first letter searches after the current item, so it moves on; a longer prefix starts at the
  // current item, which may still match. With "Ant", "Bat", "Bee" and "Bat" current, b goes to
  // "Bee", then a makes "ba" and wraps round to "Bat".
  int start = FItemIndex < 0 ? 0 : (FTypeAhead.size() == 1 ? FItemIndex + 1 : FItemIndex);
  int i = FItems->FindPrefix(FTypeAhead, start);
  if (i < 0 && FTypeAhead.size() > 1) {
    // The same letter again steps through the items beginning with it.
    bool same = std::all_of(FTypeAhead.begin(), FTypeAhead.end(), [&](char x) { return x == FTypeAhead[0]; });
    if (same) i = FItems->FindPrefix(FTypeAhead.substr(0, 1), FItemIndex + 1);
  }
  if (i >= 0) MoveFocusTo(i, TShiftState());
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    int i = ItemAtPos(TPoint(X, Y), true);
    // The first press of a double click has already selected; handling the second would toggle the
    // item back in the multiple modes.
    if (Shift.Contains(ssDouble)) {
      TCustomControl::MouseDown(Button, Shift, X, Y);
      return;
    }
    if (i >= 0) {
      if (FMultiSelect && !FExtendedSelect) {
        FItems->Item(i).Selected = !FItems->Item(i).Selected;
        FItemIndex = i;
        Invalidate();
        SelectionChanged();
      } else if (FMultiSelect && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
        FItems->Item(i).Selected = !FItems->Item(i).Selected;
        FItemIndex = FAnchor = i;
        Invalidate();
        SelectionChanged();
      } else if (!(FDragMode == dmAutomatic && GetSelected(i))) {
        MoveFocusTo(i, Shift);
      }
      FMouseSelecting = true;
    }
    // With automatic drag a press on a selected item keeps the selection for the drag; a release
    // without a drag selects the item alone.
    FDragPress = FDragMode == dmAutomatic && i >= 0;
  }
  // Called after the selection has changed, so inherited handling works with the new state.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging with the button held moves the selection only with single selection, and only when
  // another row is reached.
  if (FMouseSelecting && Shift.Contains(ssLeft) && !FMultiSelect) {
    int i = ItemAtPos(TPoint(X, Y), true);
    if (i >= 0 && i != FItemIndex) MoveFocusTo(i, TShiftState());
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseSelecting = false;
  if (FDragPress) {
    // The press did not become a drag (a drag takes the release itself).
    int i = ItemAtPos(TPoint(X, Y), true);
    // A release with Ctrl or Shift is left out, as it would undo what the press did to the
    // selection.
    if (i >= 0 && FMultiSelect && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) MoveFocusTo(i, Shift);
  }
  FDragPress = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- painting -------------------------------------------------------------------------------------

void TCustomListBox::DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = Canvas();
  // Relies on Paint having set brush and font for the row; the background is filled even when the
  // index is out of range.
  c->FillRect(Rect);
  if (Index < 0 || Index >= Count()) return;
  const TItemStrings::TItem& item = FItems->Item(Index);
  if (item.HasWide) c->TextRectW(Rect, Rect.left + 2, Rect.top, item.Wide);
  else c->TextOut(Rect.left + 2, Rect.top, item.Text);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (IsOwnerDraw() && OnDrawItem) OnDrawItem(this, Index, Rect, State);
  else DefaultDrawItem(Index, Rect, State);
}

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  TRect client = GetClientRect();
  c->Font()->Assign(GetFont());
  int y = 0;
  bool focused = Focused();
  // The last row is painted even if only part of it fits, so one more row may show than
  // VisibleCount gives.
  for (int i = FTopIndex; i < Count() && y < client.bottom; ++i) {
    int h = ItemHeightOf(i);
    TRect r(0, y, client.right, y + h);
    TOwnerDrawState st;
    bool sel = GetSelected(i);
    if (sel) st.Include(odSelected);
    if (focused && i == FItemIndex) st.Include(odFocused);
    if (!GetEnabled()) st.Include(odDisabled);
    // Set again for each row, because the previous row's colours or a draw handler may have
    // changed the font.
    c->Font()->Assign(GetFont());
    if (sel) {
      c->Brush()->SetColor(clHighlight);
      c->Font()->SetColor(clHighlightText);
    } else {
      c->Brush()->SetColor(FColor);
      if (!GetEnabled()) c->Font()->SetColor(clGrayText);
    }
    DrawItem(i, r, st);
    // A draw handler gets odFocused and draws its own focus mark; a second DrawFocusRect would
    // erase one drawn the same way, since it works by XOR.
    if (focused && i == FItemIndex && !(IsOwnerDraw() && OnDrawItem)) {
      c->Brush()->SetColor(FColor);
      c->DrawFocusRect(r);
    }
    y += h;
  }
  // Nothing else paints below the last row, as WM_ERASEBKGND is answered without erasing.
  if (y < client.bottom) {
    c->Brush()->SetColor(FColor);
    c->FillRect(TRect(0, y, client.right, client.bottom));
  }
  if (focused && Count() == 0) {
    int h = ItemHeightOf(-1);
    c->DrawFocusRect(TRect(0, 0, client.right, h));
  }
}

void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Claims arrows and characters, which a dialog would otherwise use for moving between
    // controls.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SETFOCUS: case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      // The focus rectangle depends on Focused(), so both gaining and losing the focus need a
      // repaint.
      Invalidate();
      return;
    case WM_VSCROLL: {
      int top = FTopIndex, page = std::max(1, VisibleCount() - 1);
      switch (LOWORD(Message.WParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: top = HIWORD(Message.WParam); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = Count(); break;
        default: return;
      }
      // The positions above may lie outside the list, such as Count() for SB_BOTTOM; SetTopIndex
      // limits them.
      SetTopIndex(top);
      return;
    }
    case WM_MOUSEWHEEL:
      TCustomControl::Dispatch(Message);
      if (Message.Result) return;
      // One wheel notch is 120 and scrolls three rows: 120 moves the top up by 3, -240 moves it
      // down by 6.
      SetTopIndex(FTopIndex - short(HIWORD(Message.WParam)) / 120 * 3);
      Message.Result = 1;
      return;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      UpdateScrollBar();
      return;
    case WM_CANCELMODE:
      // The capture is lost and the release may not arrive, so a press in progress is forgotten.
      FDragPress = false;
      FMouseSelecting = false;
      break;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      // Measured heights may depend on the font, so they are taken again when next needed.
      for (int i = 0; i < Count(); ++i) FItems->Item(i).Height = -1;
      UpdateScrollBar();
      return;
    case LB_ADDSTRING: Message.Result = FItems->Add(reinterpret_cast<const char*>(Message.LParam)); return;
    case LB_INSERTSTRING: {
      int i = int(Message.WParam);
      // A negative index, -1 by convention, appends.
      if (i < 0) i = Count();
      if (i > Count()) { Message.Result = -1; return; }
      FItems->Insert(i, reinterpret_cast<const char*>(Message.LParam));
      Message.Result = i;
      return;
    }
    case LB_DELETESTRING: {
      int i = int(Message.WParam);
      if (i < 0 || i >= Count()) { Message.Result = -1; return; }
      FItems->Delete(i);
      // The answer is the number of items left, as Windows defines for this message.
      Message.Result = Count();
      return;
    }
    case LB_RESETCONTENT: FItems->Clear(); return;
    case LB_GETCOUNT: Message.Result = Count(); return;
    case LB_GETCURSEL: Message.Result = FItemIndex; return;
    case LB_SETCURSEL: SetItemIndex(int(Message.WParam)); Message.Result = FItemIndex; return;
    case LB_GETTOPINDEX: Message.Result = FTopIndex; return;
    case LB_SETTOPINDEX: SetTopIndex(int(Message.WParam)); return;
    case LB_GETTEXTLEN: {
      int i = int(Message.WParam);
      Message.Result = i < 0 || i >= Count() ? -1 : LRESULT(FItems->Get(i).size());
      return;
    }
    case LB_GETTEXT: {
      int i = int(Message.WParam);
      if (i < 0 || i >= Count() || !Message.LParam) { Message.Result = -1; return; }
      AnsiString s = FItems->Get(i);
      // Copies the ending zero too, so the caller's buffer needs one byte more than LB_GETTEXTLEN
      // reports.
      memcpy(reinterpret_cast<char*>(Message.LParam), s.c_str(), s.size() + 1);
      Message.Result = LRESULT(s.size());
      return;
    }
    case LB_GETITEMDATA: {
      int i = int(Message.WParam);
      // The item data is the item's object pointer, so a value set by LB_SETITEMDATA also shows up
      // in Objects.
      Message.Result = i < 0 || i >= Count() ? -1 : reinterpret_cast<LRESULT>(FItems->Objects(i));
      return;
    }
    case LB_SETITEMDATA: {
      int i = int(Message.WParam);
      if (i < 0 || i >= Count()) { Message.Result = -1; return; }
      FItems->PutObject(i, reinterpret_cast<TObject*>(Message.LParam));
      return;
    }
    case LB_GETITEMHEIGHT: Message.Result = ItemHeightOf(int(Message.WParam)); return;
    case LB_SETITEMHEIGHT: SetItemHeight(LOWORD(Message.LParam)); return;
    case LB_GETITEMRECT: {
      if (Message.LParam) *reinterpret_cast<RECT*>(Message.LParam) = ItemRect(int(Message.WParam));
      Message.Result = 1;
      return;
    }
    case LB_ITEMFROMPOINT: {
      TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      int i = ItemAtPos(p, true);
      // The high word is 1 when the point is on no item; the low word then names the last item, or
      // 0 for an empty list.
      Message.Result = i < 0 ? MAKELONG(std::max(Count() - 1, 0), 1) : MAKELONG(i, 0);
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---- check list box -------------------------------------------------------------------------------

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

// Leaves room for the 13-pixel check mark however small the font is.
int TCheckListBox::DefaultItemHeight() { return std::max(TCustomListBox::DefaultItemHeight(), 16); }

// The states are 0 unchecked, 1 checked and 2 grayed; a grayed item does not count as checked.
bool TCheckListBox::GetChecked(int Index) const { return FItems->Item(Index).State == 1; }
void TCheckListBox::SetChecked(int Index, bool Value) { SetState(Index, Value ? 1 : 0); }
int TCheckListBox::GetState(int Index) const { return FItems->Item(Index).State; }

void TCheckListBox::SetState(int Index, int Value) {
  auto& it = FItems->Item(Index);
  if (it.State == Value) return;
  // Values outside the range are limited, so 5 is stored as 2. OnClickCheck is not raised here,
  // only in ToggleClickCheck.
  it.State = std::clamp(Value, 0, 2);
  Invalidate();
}

bool TCheckListBox::GetItemEnabled(int Index) const { return FItems->Item(Index).Enabled; }

void TCheckListBox::SetItemEnabled(int Index, bool Value) {
  FItems->Item(Index).Enabled = Value;
  Invalidate();
}

void TCheckListBox::ToggleClickCheck(int Index) {
  if (Index < 0 || Index >= Count() || !GetItemEnabled(Index)) return;
  int s = GetState(Index);
  // Runs 0, 1, 2 and back to 0 when FAllowGrayed is set, otherwise 0, 1, 0; a grayed item goes to
  // 0 either way.
  s = s == 0 ? 1 : (s == 1 && FAllowGrayed ? 2 : 0);
  SetState(Index, s);
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  TRect box(Rect.left, Rect.top, Rect.left + CheckWidth(), Rect.bottom);
  TColor keep = c->Brush()->GetColor();
  // The box keeps the list's own colour even on a selected row. The row's brush is put back below
  // because the text part is filled with it.
  c->Brush()->SetColor(FColor);
  c->FillRect(box);
  int sz = 13;
  // Centres the mark in the row: in a height of 16 it starts 1 pixel down and ends at 14.
  TRect mark(box.left + 1, box.top + (box.Height() - sz) / 2, box.left + 1 + sz, box.top + (box.Height() - sz) / 2 + sz);
  bool en = GetEnabled() && GetItemEnabled(Index);
  formspaint::CheckBox(c->Handle(), mark, GetState(Index), en ? formspaint::Look::Normal : formspaint::Look::Disabled);
  c->Brush()->SetColor(keep);
  // The text part starts where the box ends, so no pixel of the row is left unpainted.
  TRect text(Rect.left + CheckWidth(), Rect.top, Rect.right, Rect.bottom);
  if (!en) c->Font()->SetColor(clGrayText);
  TCustomListBox::DefaultDrawItem(Index, text, State);
}

void TCheckListBox::KeyPress(char& Key) {
  // Space toggles the check mark, except in the simple multiple mode, where the base class uses it
  // to toggle the selection.
  if (Key == ' ' && FItemIndex >= 0 && !(FMultiSelect && !FExtendedSelect)) {
    ToggleClickCheck(FItemIndex);
    Key = 0;
    return;
  }
  TCustomListBox::KeyPress(Key);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base class goes first, so the row is already current when OnClickCheck runs for a plain
  // click.
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int i = ItemAtPos(TPoint(X, Y), true);
  if (i >= 0 && X < CheckWidth()) ToggleClickCheck(i);
}

RK4T_PUBLISHED(TItemStrings)
RK4T_PUBLISHED(TCustomListBox)
RK4T_PUBLISHED(TListBox)
RK4T_PUBLISHED(TCheckListBox)
