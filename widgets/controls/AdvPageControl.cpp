// The page control's pages, tabs, active page and properties.
#include "widgets/controls/AdvPageControl.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "widgets/drawing/VersionText.h"

namespace {

// The width of a text in a font, as the strip measures its tabs.
int TextWidthIn(TFont* Font, const AnsiString& Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, Text.c_str(), int(Text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The width of a caption as a tab shows it: one line, "&" marking the accelerator.
int CaptionWidthIn(TFont* Font, const AnsiString& Caption) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  RECT r{0, 0, 0, 0};
  DrawText(dc, Caption.c_str(), int(Caption.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r.right - r.left;
}

// Room before a tab's caption (its drawing starts that far in) and after it.
constexpr int kCaptionPad = 4;
// Room a close button takes before the caption.
constexpr int kCloseRoom = 14;

}  // namespace

// ---- TTabMargin -------------------------------------------------------------------------------------

void TTabMargin::Assign(const TPersistent* Source) {
  if (auto* m = dynamic_cast<const TTabMargin*>(Source)) {
    std::copy(std::begin(m->FMargins), std::end(m->FMargins), std::begin(FMargins));
    return;
  }
  TPersistent::Assign(Source);
}

void TTabMargin::SetMargin(int Index, TMarginSize Value) {
  if (FMargins[Index] == Value) return;
  if (OnMarginChange) OnMarginChange(Value, FMargins[Index], Index);
  FMargins[Index] = Value;
}

// ---- TAdvPageControl: construction ------------------------------------------------------------------

TAdvPageControl::TAdvPageControl(TComponent* AOwner)
    : TCustomTabControl(AOwner),
      FClosedTabs(std::make_unique<TStringList>()),
      FActiveFont(std::make_unique<TFont>()),
      FCloseGlyph(std::make_unique<TBitmap>()),
      FTabBackGround(std::make_unique<TBitmap>()),
      FTabBackGroundActive(std::make_unique<TBitmap>()),
      FTabMargin(std::make_unique<TTabMargin>()) {
  FControlStyle = TControlStyle{csOpaque, csDoubleClicks};
  FActiveFont->SetName("Tahoma");
  FActiveFont->OnChange = [this](TObject*) {
    UpdateTabForActiveFont(FActivePage);
    Invalidate();
  };
  FTabMargin->OnMarginChange = [this](int NewValue, int OldValue, int Index) {
    TabMarginChange(NewValue, OldValue, Index);
  };
  // The strip draws nothing of its own tabs: DrawAllTabs does.
  FOwnerDraw = true;
}

TAdvPageControl::~TAdvPageControl() {
  FActiveFont->OnChange = nullptr;
  FTabMargin->OnMarginChange = nullptr;
  for (TAdvTabSheet* p : FPages) {
    p->FAdvPageControl = nullptr;
    p->FTabShowing = false;
  }
  FPages.clear();
  FActivePage = nullptr;
  if (FPageImages) FPageImages->RemoveFreeNotification(this);
}

int TAdvPageControl::GetVersionNr() { return 1 << 24 | 5 << 16 | 0 << 8 | 8; }

AnsiString TAdvPageControl::GetVersion() const { return VersionText(DWORD(GetVersionNr())); }

// ---- pages ------------------------------------------------------------------------------------------

TAdvTabSheet* TAdvPageControl::GetPage(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FPages[Index];
}

int TAdvPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }

void TAdvPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

void TAdvPageControl::SetActivePage(TAdvTabSheet* Page) {
  if (Page && Page->FAdvPageControl != this) return;
  ChangeActivePage(Page);
  if (!Page) {
    // No page at all: the one that showed goes too.
    if (FActivePage) {
      TAdvTabSheet* old = FActivePage;
      FActivePage = nullptr;
      old->SetVisible(false);
    }
    SetTabIndex(-1);
  }
  // A page that could not become active leaves the selection on the one that is.
  SelectActiveTab();
  Invalidate();
}

void TAdvPageControl::SelectActiveTab() { SetTabIndex(FActivePage ? FActivePage->GetTabIndex() : -1); }

void TAdvPageControl::ChangeActivePage(TAdvTabSheet* Page) {
  if (!Page || Page == FActivePage || !Page->FTabEnable) return;
  TCustomForm* form = GetParentForm(this);
  if (form && FActivePage && FActivePage->ContainsControl(form->ActiveControl())) {
    // The focus leaves the page that goes away first; a control that keeps it keeps the page.
    form->SetActiveControl(FActivePage);
    if (form->ActiveControl() != FActivePage) {
      SelectActiveTab();
      return;
    }
  }
  Page->BringToFront();
  Page->SetVisible(true);
  if (form && FActivePage && form->ActiveControl() == FActivePage) {
    if (Page->CanFocus()) form->SetActiveControl(Page);
    else form->SetActiveControl(this);
  }
  TAdvTabSheet* old = FActivePage;
  if (old) old->SetVisible(false);
  FActivePage = Page;
  UpdateTabForActiveFont(old);
  UpdateTabForActiveFont(Page);
  // The active tab measures its caption in ActiveFont.
  TabsChanged();
  if (form && form->ActiveControl() == Page) Page->SelectFirst();
}

void TAdvPageControl::UpdateActivePage() { SetActivePage(dynamic_cast<TAdvTabSheet*>(TabObject(GetTabIndex()))); }

TAdvTabSheet* TAdvPageControl::FindNextPage(TAdvTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : int(it - FPages.begin());
  int i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    if (!CheckTabVisible || FPages[i]->FTabVisible) return FPages[i];
  } while (i != start);
  return nullptr;
}

void TAdvPageControl::SelectNextPage(bool GoForward) {
  TAdvTabSheet* p = FindNextPage(FActivePage, GoForward, true);
  if (!p || p == FActivePage) return;
  FPendingTarget = p->GetPageIndex();
  bool allowed = CanChange();
  FPendingTarget = -1;
  if (!allowed) return;
  SetTabIndex(p->GetTabIndex());
  Change();
}

void TAdvPageControl::InsertPage(TAdvTabSheet* Page) {
  FPages.push_back(Page);
  Page->FAdvPageControl = this;
  Page->FreeNotification(this);
  Page->UpdateTabShowing();
}

void TAdvPageControl::RemovePage(TAdvTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  TAdvTabSheet* next = FindNextPage(Page, true, true);
  if (next == Page) next = nullptr;
  bool wasActive = Page == FActivePage;
  if (Page->FTabShowing) {
    int ti = Page->GetTabIndex();
    Page->FTabShowing = false;
    if (ti >= 0 && ti < FTabs->Count()) FTabs->Delete(ti);
  }
  Page->FAdvPageControl = nullptr;
  FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
  if (wasActive) {
    FActivePage = nullptr;
    if (!Destroying()) SetActivePage(next);
  } else {
    // Another page leaving keeps the active one where the user left it.
    SelectActiveTab();
  }
  if (!Destroying()) Invalidate();
}

void TAdvPageControl::InsertTab(TAdvTabSheet* Page) {
  int index = Page->GetTabIndex();
  FTabs->InsertObject(index, Page->FTabText, Page);
  // The first tab of a strip without a selection is selected, as the system's strip does.
  if (!FActivePage && !ComponentState().Contains(csLoading) && !Page->ComponentState().Contains(csLoading))
    FTabIndex = index;
  else
    SelectActiveTab();
  UpdateActivePage();
}

void TAdvPageControl::DeleteTab(TAdvTabSheet* Page, int Index) {
  bool wasActive = Page == FActivePage;
  if (Index >= 0 && Index < FTabs->Count()) FTabs->Delete(Index);
  if (wasActive) {
    if (Index >= FTabs->Count()) Index = FTabs->Count() - 1;
    SetTabIndex(Index);
  } else {
    SelectActiveTab();
  }
  UpdateActivePage();
}

void TAdvPageControl::MoveTab(int CurIndex, int NewIndex) {
  FTabs->Move(CurIndex, NewIndex);
  SelectActiveTab();
}

void TAdvPageControl::UpdateTab(TAdvTabSheet* Page) {
  int ti = Page->GetTabIndex();
  if (ti < 0 || ti >= FTabs->Count()) return;
  // The tab's length follows its caption, which the strip's entry may not show.
  TabsChanged();
  if (FTabBorder3D) FTabs->Put(ti, Page->GetCaption());
  else if (Page == FActivePage && (FActiveFont->GetStyle().Contains(fsBold) || FActiveFont->GetStyle().Contains(fsItalic)))
    UpdateTabForActiveFont(Page);
  else FTabs->Put(ti, Page->FTabText);
}

void TAdvPageControl::UpdateTabForActiveFont(TAdvTabSheet* Page) {
  if (FTabBorder3D || !Page) return;
  int ti = Page->GetTabIndex();
  AnsiString text = Page->FTabText;
  TFontStyles st = FActiveFont->GetStyle();
  if (Page == FActivePage && (st.Contains(fsBold) || st.Contains(fsItalic))) {
    int w1 = TextWidthIn(FActiveFont.get(), Page->FTabText);
    int w2 = TextWidthIn(GetFont(), Page->FTabText);
    // Blanks until the plain text is as wide as the active one; never more blanks than pixels to
    // make up, so a font whose blank has no width cannot hold the loop.
    AnsiString filler;
    for (int n = 0; n < w1 - w2 && TextWidthIn(GetFont(), filler) < w1 - w2; ++n) filler += ' ';
    text += filler;
  }
  if (ti >= 0 && ti < FTabs->Count() && FTabs->Strings(ti) != text) FTabs->Put(ti, text);
}

int TAdvPageControl::IndexOfTabAtEx(int X, int Y) {
  int ti = IndexOfTabAt(X, Y);
  if (ti < 0) return -1;
  // The tab index counts only pages with a tab; skip the others up to it.
  int seen = -1;
  for (int i = 0; i < PageCount(); ++i) {
    if (FPages[i]->FTabShowing && ++seen == ti) return i;
  }
  return -1;
}

TRect TAdvPageControl::TabRectEx(int PageIndex) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return TRect();
  int ti = PageIndex;
  for (int i = 0; i < PageIndex; ++i)
    if (!FPages[i]->FTabShowing) --ti;
  return TabRect(ti);
}

int TAdvPageControl::GetImageIndex(int TabIndex) {
  if (OnGetImageIndex) return TCustomTabControl::GetImageIndex(TabIndex);
  auto* p = dynamic_cast<TAdvTabSheet*>(TabObject(TabIndex));
  return p ? p->StripImageIndex() : -1;
}

// ---- closed tabs -----------------------------------------------------------------------------------

bool TAdvPageControl::OpenClosedTab(const AnsiString& Name) {
  int i = FClosedTabs->IndexOf(Name);
  if (i < 0) return false;
  auto* page = static_cast<TAdvTabSheet*>(FClosedTabs->Objects(i));
  FClosedTabs->Delete(i);
  page->RemoveFreeNotification(this);
  page->SetAdvPageControl(this);
  return true;
}

void TAdvPageControl::OpenAllClosedTabs() {
  while (FClosedTabs->Count() > 0) OpenClosedTab(FClosedTabs->Strings(0));
}

void TAdvPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTabControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPageImages) {
    FPageImages = nullptr;
    SetTabMargins();
  }
  // A page freed while it is closed leaves the list, so no name answers with a dead page.
  int i = FClosedTabs->IndexOfObject(AComponent);
  if (i >= 0) FClosedTabs->Delete(i);
  auto* page = dynamic_cast<TAdvTabSheet*>(AComponent);
  if (page && page->FAdvPageControl == this) RemovePage(page);
}

// ---- update lock -----------------------------------------------------------------------------------

void TAdvPageControl::BeginUpdate() {
  if (!Visible() || ComponentState().Contains(csLoading)) return;
  ++FUpdateCount;
  if (HandleAllocated()) SendMessage(FHandle, WM_SETREDRAW, 0, 0);
}

void TAdvPageControl::EndUpdate() {
  if (!Visible()) return;
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) {
    if (HandleAllocated()) SendMessage(FHandle, WM_SETREDRAW, 1, 0);
    Invalidate();
  }
}

// ---- margins ---------------------------------------------------------------------------------------

int TAdvPageControl::ImageRoom(int TabIndex) {
  if (FTabBorder3D) return TCustomTabControl::ImageRoom(TabIndex);
  // Every tab keeps the margins' and the images' room before its text, as a tab with an image does.
  return FMarginRoom + 4;
}

int TAdvPageControl::TabExtent(int Index) {
  auto* page = dynamic_cast<TAdvTabSheet*>(TabObject(Index));
  if (FTabBorder3D || GetTabWidth() > 0 || !page) return TCustomTabControl::TabExtent(Index);
  TFont* font = page == FActivePage ? FActiveFont.get() : GetFont();
  return kCaptionPad + FMarginRoom + (page->GetShowClose() ? kCloseRoom : 0) + CaptionWidthIn(font, page->GetCaption()) +
         kCaptionPad;
}

int TAdvPageControl::ImagesSize() const {
  if (!FPageImages) return 0;
  return Vertical() ? FPageImages->Height() : FPageImages->Width();
}

void TAdvPageControl::SetTabMargins() {
  // Along top and bottom tabs the left margin counts, along side tabs the top one.
  FMarginRoom = ImagesSize() + FTabMargin->GetRightMargin() +
                (Vertical() ? FTabMargin->GetTopMargin() : FTabMargin->GetLeftMargin());
  TabsChanged();
}

void TAdvPageControl::TabMarginChange(int NewValue, int OldValue, int Index) {
  // While a form is read, Loaded applies the margins; a control made in code applies them at once.
  if (!FLoadedDone && ComponentState().Contains(csLoading)) return;
  bool vertical = Vertical();
  if ((Index == 0 && !vertical) || (Index == 1 && vertical))
    FMarginRoom = ImagesSize() + FTabMargin->GetRightMargin() + NewValue;
  else if (Index == 2)
    FMarginRoom += NewValue - OldValue;
  TabsChanged();
}

// ---- loading and children ---------------------------------------------------------------------------

void TAdvPageControl::Loaded() {
  TCustomTabControl::Loaded();
  for (TAdvTabSheet* p : FPages) p->SetHighlighted(p->GetHighlighted());
  SetTabMargins();
  FLoadedDone = true;
  for (int i = PageCount() - 1; i >= 0; --i) UpdateTab(FPages[i]);
  // A resource that names no active page shows the first page with a tab.
  if (!FActivePage) SetActivePage(FindNextPage(nullptr, true, true));
  UpdateTabForActiveFont(FActivePage);
}

void TAdvPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TAdvTabSheet* p : FPages)
    if (p->Owner() == Root) Proc(p);
}

void TAdvPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* p = dynamic_cast<TAdvTabSheet*>(Child); p && p->FAdvPageControl == this) p->SetPageIndex(Order);
}

void TAdvPageControl::ShowControl(TControl* AControl) {
  if (auto* p = dynamic_cast<TAdvTabSheet*>(AControl); p && p->FAdvPageControl == this) SetActivePage(p);
  TCustomTabControl::ShowControl(AControl);
}

void TAdvPageControl::AdjustClientRect(TRect& Rect) {
  // Pages sit inside the 3-pixel frame and the border line around them.
  TCustomTabControl::AdjustClientRect(Rect);
  InflateRect(&Rect, -2, -2);
  if (Rect.right < Rect.left) Rect.right = Rect.left;
  if (Rect.bottom < Rect.top) Rect.bottom = Rect.top;
}

// ---- property setters -------------------------------------------------------------------------------

void TAdvPageControl::SetActiveFont(TFont* Value) {
  FActiveFont->Assign(Value);
  Invalidate();
}

void TAdvPageControl::SetCloseGlyph(TBitmap* Value) {
  FCloseGlyph->Assign(Value);
  Invalidate();
}

void TAdvPageControl::SetTabBackGround(TBitmap* Value) {
  FTabBackGround->Assign(Value);
  Invalidate();
}

void TAdvPageControl::SetTabBackGroundActive(TBitmap* Value) {
  FTabBackGroundActive->Assign(Value);
  Invalidate();
}

void TAdvPageControl::SetTabMargin(TTabMargin* Value) { FTabMargin->Assign(Value); }

void TAdvPageControl::SetDefaultTextColor(TColor Value) {
  for (TAdvTabSheet* p : FPages)
    if (p->FTextColor == FDefaultTextColor) p->FTextColor = Value;
  FDefaultTextColor = Value;
  Invalidate();
}

void TAdvPageControl::SetDefaultTabColor(TColor Value) {
  for (TAdvTabSheet* p : FPages)
    if (p->FTabColor == FDefaultTabColor) p->FTabColor = Value;
  FDefaultTabColor = Value;
  Invalidate();
}

void TAdvPageControl::SetDefaultTabColorTo(TColor Value) {
  for (TAdvTabSheet* p : FPages)
    if (p->FTabColorTo == FDefaultTabColorTo) p->FTabColorTo = Value;
  FDefaultTabColorTo = Value;
  Invalidate();
}

#define RK4T_ADVPAGE_ALWAYS(Name, Field, Type) \
  void TAdvPageControl::Set##Name(Type Value) { \
    Field = Value;                              \
    Invalidate();                               \
  }
RK4T_ADVPAGE_ALWAYS(ActiveColor, FActiveColor, TColor)
RK4T_ADVPAGE_ALWAYS(ActiveColorTo, FActiveColorTo, TColor)
RK4T_ADVPAGE_ALWAYS(TabBorderColor, FTabBorderColor, TColor)
#undef RK4T_ADVPAGE_ALWAYS

void TAdvPageControl::SetTabOverlap(TTabOverlapSize Value) {
  FTabOverlap = std::clamp(Value, 0, 15);
  Invalidate();
}

#define RK4T_ADVPAGE_CHANGED(Name, Field, Type) \
  void TAdvPageControl::Set##Name(Type Value) {  \
    if (Field == Value) return;                  \
    Field = Value;                               \
    Invalidate();                                \
  }
RK4T_ADVPAGE_CHANGED(TabSheet3D, FTabSheet3D, bool)
RK4T_ADVPAGE_CHANGED(TabSheetBorderColor, FTabSheetBorderColor, TColor)
RK4T_ADVPAGE_CHANGED(TabBackGroundColor, FTabBackGroundColor, TColor)
RK4T_ADVPAGE_CHANGED(RoundEdges, FRoundEdges, bool)
RK4T_ADVPAGE_CHANGED(TabStyle, FTabStyle, TTabStyle)
RK4T_ADVPAGE_CHANGED(LowerActive, FLowerActive, int)
#undef RK4T_ADVPAGE_CHANGED

void TAdvPageControl::SetTabSplitLine(bool Value) {
  if (FTabSplitLine == Value) return;
  if (Value && (FTabStyle == advpage::tsDotNet || FTabStyle == advpage::tsMorvane))
    throw Exception("TabSplitLine must be false when TabStyle is tsDotNet/tsMorvane");
  FTabSplitLine = Value;
  Invalidate();
}

void TAdvPageControl::SetTabBorder3D(bool Value) {
  if (FTabBorder3D == Value) return;
  FTabBorder3D = Value;
  TCustomTabControl::SetImages(Value ? FPageImages : nullptr);
  SetOwnerDraw(!Value);
  for (int i = PageCount() - 1; i >= 0; --i) UpdateTab(FPages[i]);
  if (!Value) UpdateTabForActiveFont(FActivePage);
  Invalidate();
}

void TAdvPageControl::SetImages(TCustomImageList* Value) {
  if (FPageImages == Value) return;
  if (FPageImages) FPageImages->RemoveFreeNotification(this);
  FMarginRoom -= ImagesSize();
  FPageImages = Value;
  if (FPageImages) FPageImages->FreeNotification(this);
  FMarginRoom += ImagesSize();
  if (FTabBorder3D) TCustomTabControl::SetImages(FPageImages);
  TabsChanged();
}

void TAdvPageControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  // The images' room moves from the width to the height of the internal list with the side.
  TCustomImageList* images = FPageImages;
  if (images) SetImages(nullptr);
  TCustomTabControl::SetTabPosition(Value);
  if (images) SetImages(images);
  SetTabMargins();
}

RK4T_PUBLISHED(TTabMargin)
RK4T_PUBLISHED(TAdvPageControl)
