/*
 * Provides the popups around a toolbar's options: a panel of controls with up to two item rows at
 * its foot, a check menu that shows and hides the toolbar's controls, and a window for
 * customizing. Borderless forms carry the panels and take their size from them, so a panel is
 * arranged before its form is sized and placed. The arranging step also sets the rectangles that
 * painting and mouse handling read. While a child popup is open its parent's hiding on
 * deactivation is switched off, and a deactivation of the child is passed up so that the chain
 * closes together.
 */
#include "widgets/toolbar/toolbar/OptionWindow.h"

#include <algorithm>

#include "platform/forms/MenuEngine.h"
#include "platform/forms/Menus.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/customizer/CustomizeOption.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {
// Posted on deactivation: the popup hides once the activation change is over.
constexpr UINT kHideAfterDeactivation = WM_APP + 0x3A1;

// Only the corner is converted; the size stays the same because client and screen coordinates
// differ by a shift.
TRect ScreenRectOf(TControl* Owner, const TRect& R) {
  const TPoint tl = Owner->ClientToScreen(TPoint(R.left, R.top));
  return TRect(tl.x, tl.y, tl.x + R.Width(), tl.y + R.Height());
}

// A control that is itself a top-level window with no parent or owner yields null, as does one
// without a handle.
HWND RootOf(TWinControl* C) {
  if (!C || !C->HandleAllocated()) return nullptr;
  HWND root = GetAncestor(C->Handle(), GA_ROOT);
  return root == C->Handle() && !::GetParent(root) ? nullptr : root;
}

// A start colour of clNone draws nothing, and an end colour of clNone gives a flat fill instead of
// a gradient.
void FillBar(TCanvas* C, TColor From, TColor To, const TRect& R, bool Horizontal, int Steps) {
  if (From == clNone) return;
  if (To == clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(From);
    C->FillRect(R);
    return;
  }
  advtoolbar::DrawGradient(C, From, To, Steps, R, Horizontal);
}
}  // namespace

namespace advtoolbar {
// Puts the popup to the right of the item with their tops level, and on the item's left when the
// right side has no room. An item from 300 to 430 with a popup 150 wide and a work area ending at
// 500 gives 430 + 150 = 580, so the popup starts at 150.
TPoint PlacePopup(const TRect& ItemScreen, TSize Size, bool Vertical) {
  TPoint p(ItemScreen.right, ItemScreen.top);
  MONITORINFO mi;
  if (!GetMonitorInfo(MonitorFromPoint(POINT(p.x, p.y), MONITOR_DEFAULTTONEAREST), &mi)) return p;
  const RECT& w = mi.rcWork;
  // A popup 100 high that would start at 1000 above a bottom edge of 1040 starts at 938, leaving 2
  // pixels free.
  if (Vertical && p.y + Size.cy + 2 > w.bottom) p.y = w.bottom - Size.cy - 2;
  if (p.x + Size.cx > w.right) p.x = ItemScreen.left - Size.cx;
  // These limits come last, so a popup larger than the work area keeps its top-left corner in
  // view.
  p.x = std::max<int>(p.x, w.left);
  p.y = std::max<int>(p.y, w.top);
  return p;
}
}  // namespace advtoolbar

// ---- TOptionSelectorPanel --------------------------------------------------------------------------

TOptionSelectorPanel::TOptionSelectorPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelWidth(1);
  SetColor(TColor(0xF7F8F9));
}

void TOptionSelectorPanel::Paint() {
  TCustomPanel::Paint();
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  if (FColorTo != clNone) DrawGradient(c, GetColor(), FColorTo, 40, TRect(0, 0, w, h), FGradientDirection == gdHorizontal);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(FWindowBorderColor);
  c->MoveTo(0, 0);
  c->LineTo(0, h);
  c->MoveTo(0, 0);
  c->LineTo(w - 1, 0);
  c->MoveTo(0, h - 1);
  c->LineTo(w - 1, h - 1);
  // LineTo leaves out its end point, so the line runs on to -1 to include the pixel in the top
  // row.
  c->MoveTo(w - 1, h);
  c->LineTo(w - 1, -1);
}

// ---- popup forms -----------------------------------------------------------------------------------

TAdvPopupForm::TAdvPopupForm(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {
  SetBorderIcons(TBorderIcons{});
  SetBorderStyle(bsNone);
  SetCtl3D(false);
  SetFormStyle(fsStayOnTop);
  SetAutoScroll(false);
  SetBorderWidth(0);
  // A small starting size; the derived windows set the real one from their content before they are
  // shown.
  SetBounds(Left(), Top(), 10, 10);
}

void TAdvPopupForm::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // A window cannot be both child and popup. As a popup it is not clipped to its owner's area.
  Params.Style = (Params.Style | WS_POPUP) & ~WS_CHILD;
}

HWND TAdvPopupForm::GetParentWnd() { return nullptr; }

void TAdvPopupForm::Activate() {
  TCustomForm::Activate();
  if (!GetVisible()) return;
  // The program's main window keeps its active caption while the popup has the focus.
  if (HWND parent = GetParentWnd()) SendMessage(parent, WM_NCACTIVATE, 1, 0);
}

void TAdvPopupForm::Deactivate() {
  TCustomForm::Deactivate();
  if (FHideOnDeActivate && GetVisible() && HandleAllocated()) PostMessage(Handle(), kHideAfterDeactivation, 0, 0);
}

void TAdvPopupForm::Dispatch(TMessage& Message) {
  // The state is tested again because it can change between posting and handling: the focus may
  // have come back, or a child popup may have switched the hiding off.
  if (Message.Msg == kHideAfterDeactivation) {
    // Still without the focus and not kept by an open child popup.
    if (FHideOnDeActivate && GetVisible() && GetActiveWindow() != Handle()) DeactivateHide();
    return;
  }
  if (Message.Msg == WM_NCHITTEST) {
    TCustomForm::Dispatch(Message);
    const TPoint p = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    // Reporting the corner as a sizing border lets Windows do the resizing. In a window of 200 by
    // 100 this holds for x above 190 and y above 90.
    if (p.x > Width() - 10 && p.y > Height() - 10) Message.Result = HTBOTTOMRIGHT;
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TOptionSelectorWindow::SetWindowSize() {
  if (!FOptionsPanel) return;
  SetBounds(Left(), Top(), FOptionsPanel->Width(), FOptionsPanel->GetVisibleHeight());
}

HWND TOptionSelectorWindow::GetParentWnd() { return RootOf(FAdvToolBar); }

void TOptionSelectorWindow::DoHide() {
  TCustomForm::DoHide();
  // The panel is told as well, so that it can drop what it made for this showing, such as copied
  // separators.
  if (FOptionsPanel) FOptionsPanel->DoHide();
}

// ---- TControlSelectorPanel -------------------------------------------------------------------------

TControlSelectorPanel::TControlSelectorPanel(TComponent* AOwner)
    : TOptionSelectorPanel(AOwner), FControlList(std::make_unique<TDbgList>()) {
  FAddRemove.Caption = "Add or Remove Buttons";
  FOptions.Caption = "Options";
  FAddRemove.Width = FOptions.Width = 130;
  ReSetButtonSize();
}

TControlSelectorPanel::~TControlSelectorPanel() {
  // Only the lists are emptied; the controls are not deleted here.
  FControlList->Clear();
  FCopies.clear();  // owned as components
}

// A control already in the list is not added twice: its existing index comes back. Null gives -1.
int TControlSelectorPanel::AddControl(TControl* Control) {
  if (!Control) return -1;
  Control->SetParent(this);
  int i = FControlList->IndexOf(Control);
  if (i < 0) i = FControlList->Add(Control);
  return i;
}

// The control stays a child of the panel. ArrangeControls then finds it missing from the list and
// moves it above the visible area.
void TControlSelectorPanel::RemovePanelControl(TControl* Control) {
  if (FControlList->Remove(Control) >= 0) ArrangeControls();
}

// The copy lives only until the panel hides, when DoHide deletes it; the given separator is left
// where it is.
TAdvToolBarSeparator* TControlSelectorPanel::AddCopySeparator(TAdvToolBarSeparator* Separator) {
  auto* copy = new TAdvToolBarSeparator(this);
  copy->Assign(Separator);
  copy->SetBounds(0, 0, Separator->Width(), Separator->Height());
  FCopies.push_back(copy);
  AddControl(copy);
  return copy;
}

void TControlSelectorPanel::DoHide() {
  for (TAdvToolBarSeparator* s : FCopies) {
    // The copy leaves the list before it is deleted, so the list keeps no pointer to freed memory.
    FControlList->Remove(s);
    delete s;
  }
  FCopies.clear();
}

bool TControlSelectorPanel::IsEmpty() const {
  return FControlList->Count() == 0 && !FShowAddAndRemoveBtn && !ShowOptionsBtn();
}

void TControlSelectorPanel::SetTextAutoOptionMenu(const AnsiString& Text) {
  FAddRemove.Caption = Text;
  ReSetButtonSize();
}

void TControlSelectorPanel::SetTextOptionMenu(const AnsiString& Text) {
  if (Text == FOptions.Caption) return;
  FOptions.Caption = Text;
  ReSetButtonSize();
}

// Both items get the same width: 130, or the widest shown caption plus 15, so a caption of 140
// pixels gives 155. A bitmap's canvas does the measuring, so the panel needs no window handle yet.
void TControlSelectorPanel::ReSetButtonSize() {
  TBitmap measure;
  measure.SetSize(1, 1);
  TCanvas* c = measure.Canvas();
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  int w = 130;
  for (const TSelectorItem* item : {&FAddRemove, &FOptions}) {
    const bool shown = item == &FAddRemove ? FShowAddAndRemoveBtn : ShowOptionsBtn();
    if (shown) w = std::max(w, c->TextWidth(item->Caption) + 15);
  }
  FAddRemove.Width = FOptions.Width = w;
}

// Lays the listed controls out in rows, then sizes the panel and places the item rows at its foot.
// It must run again after the list or the shown items change, because painting and hit tests use
// its results.
void TControlSelectorPanel::ArrangeControls() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // A child outside the list is parked out of sight: one 22 pixels high goes to a top of -24.
    if (FControlList->IndexOf(c) < 0) c->SetTop(-c->Height() - 2);
  }
  ReSetButtonSize();
  // The row is at least as wide as the widest control.
  int cw = FAddRemove.Width;
  for (int i = 0; i < FControlList->Count(); ++i) cw = std::max(cw, static_cast<TControl*>(FControlList->Get(i))->Width());
  int x = MarginX, y = MarginY, rowH = 0;
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* c = static_cast<TControl*>(FControlList->Get(i));
    // With a margin of 2, a row width of 130 and controls of 60, two fit at 2 and 62; at 122 only
    // 8 pixels are left, so the third starts a new row. A break before anything is placed adds a
    // row height of 0 and leaves no gap.
    if (cw - x < c->Width()) {
      x = MarginX;
      y += rowH;
      rowH = 0;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width();
    rowH = std::max(rowH, c->Height());
  }
  int h = y + rowH;
  if (FShowAddAndRemoveBtn) h += FAddRemove.Height;
  if (ShowOptionsBtn()) h += FOptions.Height;
  // The gap is there only when there are controls above it and an item below it.
  if (FControlList->Count() > 0 && (FShowAddAndRemoveBtn || ShowOptionsBtn())) h += kSeparatorSize;
  SetBounds(0, 0, 2 * MarginX + cw, h + MarginY);
  // An item that is not shown keeps an empty rectangle. The panel is sized before this point
  // because the items are measured up from its bottom.
  FAddRemove.Rect = FOptions.Rect = TRect(0, 0, 0, 0);
  const int bottom = Height() - MarginY;
  if (FShowAddAndRemoveBtn) FAddRemove.Rect = TRect(MarginX, bottom - FAddRemove.Height, Width() - MarginX, bottom);
  if (ShowOptionsBtn()) {
    // The options item sits on top of the other one. With a bottom of 100 and both 20 high, add
    // and remove takes 80 to 100 and options 60 to 80.
    const int b = FShowAddAndRemoveBtn ? FAddRemove.Rect.top : bottom;
    FOptions.Rect = TRect(MarginX, b - FOptions.Height, Width() - MarginX, b);
  }
}

void TControlSelectorPanel::PaintItem(const TSelectorItem& Item, bool AddRemove) {
  TCanvas* c = Canvas();
  TColor from = clNone, to = clNone, text = ItemTextColor;
  // The down colours win over the hot ones, so an item whose popup is open keeps its look while
  // the mouse is on it.
  if (Item.Down) {
    from = ItemColorDown;
    to = ItemColorDownTo;
    text = ItemTextColorDown;
  } else if (Item.Hot) {
    from = ItemColorHot;
    to = ItemColorHotTo;
    text = ItemTextColorHot;
  }
  const TRect& r = Item.Rect;
  if (from != clNone) {
    FillBar(c, from, to, r, false, 40);
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(r);
  }
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  c->Font()->SetColor(text);
  c->Brush()->SetStyle(bsClear);
  // The right 8 pixels are kept from the text for the arrow.
  TRect tr(r.left, r.top, r.right - 8, r.bottom);
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), Item.Caption.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  c->Pen()->SetColor(text);
  // Lines of 5, 3 and 1 pixels form an arrow that points down for add and remove, and to the right
  // for options.
  if (AddRemove) {
    c->MoveTo(r.right - 9, r.bottom - 10);
    c->LineTo(r.right - 4, r.bottom - 10);
    c->MoveTo(r.right - 8, r.bottom - 9);
    c->LineTo(r.right - 5, r.bottom - 9);
    c->SetPixels(r.right - 7, r.bottom - 8, text);
  } else {
    c->MoveTo(r.right - 8, r.top + 7);
    c->LineTo(r.right - 8, r.top + 12);
    c->MoveTo(r.right - 7, r.top + 8);
    c->LineTo(r.right - 7, r.top + 11);
    c->SetPixels(r.right - 6, r.top + 9, text);
  }
}

void TControlSelectorPanel::Paint() {
  TOptionSelectorPanel::Paint();
  if (!FShowAddAndRemoveBtn && !ShowOptionsBtn()) return;
  TCanvas* c = Canvas();
  // The line runs 4 pixels above the upper item, whichever of the two that is.
  const int lineY = (ShowOptionsBtn() ? FOptions.Rect.top : FAddRemove.Rect.top) - 4;
  c->Pen()->SetColor(TColor(0x808080));
  c->MoveTo(0, lineY);
  c->LineTo(Width(), lineY);
  if (FShowAddAndRemoveBtn) PaintItem(FAddRemove, true);
  if (ShowOptionsBtn()) PaintItem(FOptions, false);
}

// Popups open on hovering, without a click. The Hot flag makes this happen once per entry, and a
// held left button prevents it.
void TControlSelectorPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  const TPoint p(X, Y);
  const bool held = Shift.Contains(ssLeft);
  if (FShowAddAndRemoveBtn) {
    if (FAddRemove.Rect.Contains(p)) {
      if (!FAddRemove.Hot && !held) {
        FAddRemove.Hot = FAddRemove.Down = true;
        Invalidate();
        HideCustomizeWindow();
        ShowAddAndRemovePopup();
      }
    } else if (FAddRemove.Hot) {
      FAddRemove.Hot = FAddRemove.Down = false;
      Invalidate();
    }
  }
  if (ShowOptionsBtn()) {
    if (FOptions.Rect.Contains(p)) {
      if (!FOptions.Hot && !held) {
        FOptions.Hot = FOptions.Down = true;
        Invalidate();
        ShowOptionsBtnPopup();
      }
    } else if (FOptions.Hot) {
      FOptions.Hot = FOptions.Down = false;
      Invalidate();
      // Leaving upwards closes the customize window. Leaving to the side keeps it, so the mouse
      // can travel into it, and moving down onto the add and remove item closes it there.
      if (Y < FOptions.Rect.top - 4) HideCustomizeWindow();
    }
  }
}

void TControlSelectorPanel::HideCustomizeWindow() {
  if (!FCustomizeWindow || !FCustomizeWindow->GetVisible()) return;
  // The window's OnHide handler closes the whole option window unless this flag is up, so the flag
  // limits the hiding to the customize window.
  FInternalHiding = true;
  FCustomizeWindow->Hide();
  FInternalHiding = false;
}

void TControlSelectorPanel::Dispatch(TMessage& Message) {
  TOptionSelectorPanel::Dispatch(Message);
  if (Message.Msg != CM_MOUSELEAVE) return;
  FAddRemove.Hot = false;
  // The item stays down while its popup is open.
  FAddRemove.Down = FAddRemovePopup && FAddRemovePopup->GetVisible();
  FOptions.Hot = FOptions.Down = false;
  Invalidate();
}

// The popup window is made once and kept, but its items are rebuilt at each opening, so captions
// and check marks match the toolbar's present controls.
void TControlSelectorPanel::ShowAddAndRemovePopup() {
  if (!FShowAddAndRemoveBtn || (FAddRemovePopup && FAddRemovePopup->GetVisible())) return;
  TOptionSelectorWindow* window = Window();
  TAdvCustomToolBar* bar = window ? window->GetAdvToolBar() : GetAdvToolBar();
  if (!FAddRemovePopup) {
    FAddRemovePopup = new TATBPopupWindow(this, 0);
    FAddRemovePopup->CreateItems();
    FAddRemovePopup->SetAdvToolBar(bar);
    FAddRemovePopup->OnHide = [this](TObject* s) { OnAddAndRemoveWindowHide(s); };
    FAddRemovePopup->OnDeActivateHide = [this](TObject* s) { OnAARWindowDeActivateHide(s); };
  }
  TATBMenuItem* root = FAddRemovePopup->RootItem();
  root->Clear();
  TATBPopupPanel* panel = FAddRemovePopup->GetPopupPanel();
  panel->ShowIconBar = true;
  if (bar) {
    if (TCustomAdvToolBarStyler* s = bar->CurrentToolBarStyler()) panel->AdvMenuStyler = s->CurrentMenuStyler();
    // The root has a single item with the toolbar's caption, and the controls hang below it as a
    // submenu. Separators are left out.
    TATBMenuItem* top = root->Add();
    top->Caption = bar->GetToolBarCaption();
    for (int i = 0; i < bar->GetToolBarControlCount(); ++i) {
      TControl* c = bar->GetToolBarControls(i);
      if (dynamic_cast<TAdvToolBarSeparator*>(c)) continue;
      TATBMenuItem* item = top->Add();
      item->AutoCheck = true;
      item->Checked = c->GetVisible();
      // ToggleCheck uses this link to show or hide the control itself.
      item->Object = c;
      // Buttons are listed by the text the user sees; other controls fall back to their component
      // name.
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(c)) item->Caption = b->GetCaption();
      else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) item->Caption = g->GetText();
      else item->Caption = c->GetName();
    }
  }
  panel->SetItems(root);
  FAddRemovePopup->SetWindowSize();
  // The popup takes the focus when it shows, which would otherwise make the option window hide.
  // OnAddAndRemoveWindowHide switches the hiding on again.
  if (window) window->SetHideOnDeActivate(false);
  const TPoint p = PlacePopup(ScreenRectOf(this, FAddRemove.Rect), TSize(FAddRemovePopup->Width(), FAddRemovePopup->Height()), true);
  FAddRemovePopup->SetBounds(p.x, p.y, FAddRemovePopup->Width(), FAddRemovePopup->Height());
  FAddRemovePopup->Show();
}

void TControlSelectorPanel::HideAddAndRemovePopup() {
  if (FAddRemovePopup && FAddRemovePopup->GetVisible()) FAddRemovePopup->Hide();
}

void TControlSelectorPanel::OnAddAndRemoveWindowHide(TObject*) {
  if (TOptionSelectorWindow* window = Window()) window->SetHideOnDeActivate(true);
  FAddRemove.Down = false;
  Invalidate();
}

void TControlSelectorPanel::OnAARWindowDeActivateHide(TObject*) {
  // The focus has gone elsewhere, so the option window closes together with its popup.
  if (TOptionSelectorWindow* window = Window()) window->Hide();
  FAddRemove.Down = FAddRemove.Hot = false;
}

// Opens the options menu if there is one, and otherwise the customize window. Without a toolbar,
// or with neither of the two, nothing happens.
void TControlSelectorPanel::ShowOptionsBtnPopup() {
  TOptionSelectorWindow* window = Window();
  TAdvCustomToolBar* bar = window ? window->GetAdvToolBar() : GetAdvToolBar();
  if (!bar || (!FOptionsMenu && !FCustomizer)) return;
  if (FShowAddAndRemoveBtn) {
    HideAddAndRemovePopup();
    // An open menu takes the mouse, so the panel sees no moves. The timer polls the cursor instead
    // and closes the menu when it reaches the add and remove item.
    if (!FWatchTimer) {
      FWatchTimer = std::make_unique<TTimer>(nullptr);
      FWatchTimer->SetInterval(1);
      FWatchTimer->OnTimer = [this](TObject*) {
        POINT cursor;
        GetCursorPos(&cursor);
        if (!ScreenRectOf(this, FAddRemove.Rect).Contains(TPoint(cursor.x, cursor.y))) return;
        // Closed by a direct call: the next move over the item opens its popup.
        FWatchTimer->SetEnabled(false);
        EndMenu();
      };
    }
    FWatchTimer->SetEnabled(true);
  }
  // The width is needed before opening, to decide on which side of the item there is room.
  int width = 0;
  if (FOptionsMenu) {
    // The menu's width: its widest caption and the room a menu row takes around it.
    for (int i = 0; i < FOptionsMenu->Items()->Count(); ++i)
      width = std::max(width, Canvas()->TextWidth(FOptionsMenu->Items()->Items(i)->GetCaption()) + 40);
  } else {
    if (!FCustomizeWindow) {
      FCustomizeWindow = new TOptionSelectorWindow(this, 0);
      FCustomizeWindow->SetVisible(false);
      FCustomizeWindow->SetBounds(0, 0, 100, 40);
      FCustomizeWindow->SetAdvToolBar(bar);
      // When the customize window closes by itself the option window goes too; HideCustomizeWindow
      // prevents this with FInternalHiding.
      FCustomizeWindow->OnHide = [this](TObject*) {
        if (!FInternalHiding)
          if (TOptionSelectorWindow* w = Window()) w->Hide();
      };
      auto* option = new TCustomizeOption(FCustomizeWindow);
      option->SetParent(FCustomizeWindow);
      FCustomizeWindow->SetOptionsPanel(option);
    }
    auto* option = static_cast<TCustomizeOption*>(FCustomizeWindow->GetOptionsPanel());
    option->SetAdvToolBar(bar);
    option->SetCustomizeText(FCustomizer->GetDialogSettings()->GetCustomize() + " " + bar->GetToolBarCaption());
    // The window copies the panel's size, so the panel is updated first.
    option->UpDateSize();
    FCustomizeWindow->SetWindowSize();
    width = FCustomizeWindow->Width();
  }
  const TRect item = ScreenRectOf(this, FOptions.Rect);
  TPoint p(item.right, item.top);
  MONITORINFO mi;
  // An item from 500 to 630 with a width of 150 and a right edge of 700 would end at 780, so the
  // popup starts at 350, left of the item.
  if (GetMonitorInfo(MonitorFromPoint(POINT(p.x, p.y), MONITOR_DEFAULTTONEAREST), &mi) && p.x + width > mi.rcWork.right)
    p = TPoint(item.left - width, item.top);
  // Deactivate tests this setting, so it goes off before the menu or window can take the focus.
  if (window) window->SetHideOnDeActivate(false);
  if (!FOptionsMenu) {
    FCustomizeWindow->SetBounds(p.x, p.y, FCustomizeWindow->Width(), FCustomizeWindow->Height());
    FCustomizeWindow->Show();
    if (window) window->SetHideOnDeActivate(true);
    Invalidate();
    return;
  }
  FOptionsMenu->Popup(p.x, p.y);
  if (FWatchTimer) FWatchTimer->SetEnabled(false);
  FOptions.Hot = FOptions.Down = false;
  POINT cursor;
  GetCursorPos(&cursor);
  // When the cursor is over the add and remove item, the option window stays open for that item's
  // popup; otherwise it closes with the menu.
  const bool overAddRemove = FShowAddAndRemoveBtn && ScreenRectOf(this, FAddRemove.Rect).Contains(TPoint(cursor.x, cursor.y));
  if (window) {
    if (!overAddRemove) window->Hide();
    window->SetHideOnDeActivate(true);
  }
  Invalidate();
}

// ---- check menus -----------------------------------------------------------------------------------

TATBMenuItem* TATBMenuItem::Add() {
  FItems.push_back(std::make_unique<TATBMenuItem>());
  FItems.back()->FParent = this;
  return FItems.back().get();
}

TATBCustomPopupPanel::TATBCustomPopupPanel(TComponent* AOwner) : TOptionSelectorPanel(AOwner) {
  MarginX = MarginY = 2;
}

TATBPopupWindow* TATBPopupPanel::Window() const { return dynamic_cast<TATBPopupWindow*>(Parent()); }

void TATBPopupPanel::SetItems(TATBMenuItem* Value) {
  FItems = Value;
  // Both indexes refer to the previous items and would point at the wrong rows.
  FHotItem = FOpenItem = -1;
  ArrangeItems();
}

void TATBPopupPanel::ArrangeItems() {
  if (!FItems) return;
  TCanvas* c = Canvas();
  int w = 0;
  for (int i = 0; i < FItems->GetCount(); ++i) {
    TATBMenuItem* item = FItems->GetItem(i);
    w = std::max(w, c->TextWidth(item->Caption) + 7);
    if (item->HasChildren()) w += 30;
    // One item with an image is enough to give all rows the image column, so later items need no
    // test.
    if (ShowImageBar) continue;
    if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(item->Object))
      ShowImageBar = b->GetImageIndex() >= 0 || !b->GetGlyph()->Empty();
    else if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(item->Object))
      ShowImageBar = g->GetImageIndex() >= 0 || !g->GetPicture()->Empty();
  }
  if (AdvMenuStyler && ShowIconBar) w += AdvMenuStyler->GetIconBar()->GetSize();
  if (ShowImageBar) w += ImageBarSize;
  w = std::max(w, 70);
  // With a margin of 2 and an item height of 20, three items start at 2, 24 and 46. The final y of
  // 68 already includes the bottom margin and becomes the panel's height.
  int y = MarginY;
  for (int i = 0; i < FItems->GetCount(); ++i) {
    FItems->GetItem(i)->Rect = TRect(MarginX, y, MarginX + w, y + ItemHeight);
    y += ItemHeight + MarginY;
  }
  SetBounds(Left(), Top(), 2 * MarginX + w, y);
}

// The margins between and around the items belong to none of them and give -1, which the callers
// accept.
int TATBPopupPanel::IndexOfItemAt(int X, int Y) const {
  if (!FItems) return -1;
  for (int i = 0; i < FItems->GetCount(); ++i)
    if (FItems->GetItem(i)->Rect.Contains(TPoint(X, Y))) return i;
  return -1;
}

void TATBPopupPanel::InvalidateItem(int Index) {
  if (!FItems || Index < 0 || Index >= FItems->GetCount() || !HandleAllocated()) return;
  TRect r = FItems->GetItem(Index)->Rect;
  InvalidateRect(Handle(), &r, TRUE);
}

// Leaving an item closes its submenu. Both the old and the new row are repainted.
void TATBPopupPanel::SetHotItem(int Index) {
  if (Index == FHotItem) return;
  if (FHotItem >= 0) {
    HideItemPopup();
    InvalidateItem(FHotItem);
  }
  FHotItem = Index;
  if (Index >= 0) InvalidateItem(Index);
}

void TATBPopupPanel::ToggleCheck(int Index) {
  if (!FItems || Index < 0 || Index >= FItems->GetCount()) return;
  TATBMenuItem* item = FItems->GetItem(Index);
  if (!item->Object) return;
  item->Object->SetVisible(!item->Object->GetVisible());
  // The mark is read back from the control, so it shows the state the control ended up in.
  item->Checked = item->Object->GetVisible();
  InvalidateItem(Index);
}

void TATBPopupPanel::ItemClick(int Index) {
  if (FItems && Index >= 0 && Index < FItems->GetCount() && FItems->GetItem(Index)->AutoCheck) ToggleCheck(Index);
}

void TATBPopupPanel::ShowItemPopup() {
  // Moving within the item whose submenu is open does not open it again.
  if (FHotItem < 0 || FOpenItem == FHotItem || !FItems) return;
  HideItemPopup();
  TATBMenuItem* hot = FItems->GetItem(FHotItem);
  if (!hot->HasChildren()) return;
  TATBPopupWindow* parent = Window();
  // The child window has a panel of this same class, so deeper levels open in the same way. It is
  // made at the first need and reused.
  if (!FItemPopup) {
    FItemPopup = new TATBPopupWindow(this, 0);
    FItemPopup->SetAdvToolBar(parent ? parent->GetAdvToolBar() : nullptr);
    FItemPopup->OnHide = [this](TObject*) {
      if (TATBPopupWindow* w = Window()) w->SetHideOnDeActivate(true);
      FOpenItem = -1;
    };
    // A deactivation travels up the chain of popups.
    FItemPopup->OnDeActivateHide = [this](TObject*) {
      if (TATBPopupWindow* w = Window()) {
        // The parent hides first and then calls its own handler, which repeats this one level up.
        // In the option panel's popup the chain ends in OnAARWindowDeActivateHide.
        w->Hide();
        if (w->OnDeActivateHide) w->OnDeActivateHide(w);
      }
    };
  }
  TATBPopupPanel* panel = FItemPopup->GetPopupPanel();
  panel->ShowIconBar = true;
  panel->AdvMenuStyler = AdvMenuStyler;
  panel->SetItems(hot);
  // Set after HideItemPopup, because hiding an open popup runs the handler that resets it to -1.
  FOpenItem = FHotItem;
  FItemPopup->SetWindowSize();
  // Keeps this level open when the submenu takes the focus; the submenu's OnHide puts it back.
  if (parent) parent->SetHideOnDeActivate(false);
  // The item is taken 2 pixels wider to the right, so the submenu clears the panel's edge.
  const TPoint p = PlacePopup(ScreenRectOf(this, TRect(hot->Rect.left, hot->Rect.top, hot->Rect.right + 2, hot->Rect.bottom)),
                              TSize(FItemPopup->Width(), FItemPopup->Height()), true);
  FItemPopup->SetBounds(p.x, p.y, FItemPopup->Width(), FItemPopup->Height());
  FItemPopup->Show();
}

void TATBPopupPanel::HideItemPopup() {
  if (FItemPopup && FItemPopup->GetVisible()) FItemPopup->Hide();
}

void TATBPopupPanel::BeforeHide() {
  HideItemPopup();
  FHotItem = FOpenItem = -1;
}

void TATBPopupPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TATBCustomPopupPanel::MouseMove(Shift, X, Y);
  const int i = IndexOfItemAt(X, Y);
  // A position between two items gives -1 and leaves the hot item as it is, so its submenu
  // survives the crossing.
  if (i >= 0 && i != FHotItem && !Shift.Contains(ssLeft)) {
    SetHotItem(i);
    ShowItemPopup();
  }
}

void TATBPopupPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TATBCustomPopupPanel::MouseUp(Button, Shift, X, Y);
  ItemClick(IndexOfItemAt(X, Y));
}

void TATBPopupPanel::Dispatch(TMessage& Message) {
  TATBCustomPopupPanel::Dispatch(Message);
  // With a submenu open the mouse has probably moved into it, so its item stays marked.
  if (Message.Msg == CM_MOUSELEAVE && FOpenItem < 0) SetHotItem(-1);
}

void TATBPopupPanel::Paint() {
  TOptionSelectorPanel::Paint();
  if (!FItems) return;
  TCanvas* c = Canvas();
  const TRect inner(MarginX, MarginY, Width() - MarginX, Height() - MarginY);
  TRect bar(inner.left, inner.top, inner.left, inner.bottom);
  if (AdvMenuStyler && ShowIconBar) {
    TIconBar* icons = AdvMenuStyler->GetIconBar();
    // The bar spans the icon column and, when present, the image column. Without a menu styler it
    // has no width and is not filled.
    bar.right = inner.left + icons->GetSize() + (ShowImageBar ? ImageBarSize : 0);
    FillBar(c, icons->GetColor(), icons->GetColor() == clNone ? clNone : icons->GetColorTo(), bar, true, 40);
  }
  for (int i = 0; i < FItems->GetCount(); ++i) DrawItem(i);
}

void TATBPopupPanel::DrawItem(int Index) {
  TCanvas* c = Canvas();
  TATBMenuItem* item = FItems->GetItem(Index);
  const TRect ir = item->Rect;
  TRect tr = ir;
  TSelectedItem* selected = AdvMenuStyler ? AdvMenuStyler->GetSelectedItem() : nullptr;
  if (Index == FHotItem) {
    // Without a menu styler the toolbar's hot colour marks the item.
    const TColor from = selected ? selected->GetColor() : TColor(0xD2BDB6);
    const TColor to = selected ? selected->GetColorTo() : clNone;
    FillBar(c, from, from == clNone ? clNone : to, ir, false, 40);
    if (selected && selected->GetBorderColor() != clNone) {
      c->Brush()->SetColor(selected->GetBorderColor());
      c->FrameRect(ir);
    }
  }
  if (ShowIconBar) {
    // Without a menu styler the icon column is 24 pixels wide.
    const int size = AdvMenuStyler ? AdvMenuStyler->GetIconBar()->GetSize() : 24;
    const TRect column(ir.left, ir.top, ir.left + size, ir.bottom);
    tr.left = column.right;
    // Only an enabled item that can be checked and is checked gets the box and the mark.
    if (item->AutoCheck && item->Checked && item->Enabled) {
      const TRect box(column.left + 1, ir.top + 1, column.right - 2, ir.bottom - 1);
      TIconBar* icons = AdvMenuStyler ? AdvMenuStyler->GetIconBar() : nullptr;
      // A hot item takes the check colours of the selection, any other those of the icon bar, and
      // without a styler a fixed flat colour is used.
      const TColor from = Index == FHotItem && selected ? selected->GetCheckColorFrom() : icons ? icons->GetCheckColorFrom() : TColor(0x6FC0FF);
      const TColor to = Index == FHotItem && selected ? selected->GetCheckColorTo() : icons ? icons->GetCheckColorTo() : clNone;
      FillBar(c, from, from == clNone ? clNone : to, box, true, 16);
      const TColor frame = Index == FHotItem && selected ? selected->GetBorderColor() : icons ? icons->GetCheckBorder() : clNone;
      if (frame != clNone) {
        c->Brush()->SetColor(frame);
        c->FrameRect(box);
      }
      // The check mark: two strokes, as menus draw it.
      const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
      c->Pen()->SetColor(clBlack);
      // The second pass is one pixel lower, which makes the mark two pixels thick.
      for (int d = 0; d < 2; ++d) {
        c->MoveTo(cx - 3, cy - 1 + d);
        c->LineTo(cx - 1, cy + 1 + d);
        c->LineTo(cx + 4, cy - 4 + d);
      }
    }
  }
  if (ShowImageBar) tr.left += ImageBarSize;
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(clBlack);
  TRect text(tr.left + 4, tr.top, tr.right, tr.bottom);
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), item->Caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
  if (item->HasChildren()) {
    // The sub-menu arrow.
    const int top = (ir.top + ir.bottom - 5) / 2;
    c->Pen()->SetColor(clBlack);
    // Three upright lines of 7, 5 and 3 pixels narrow to the right and form the arrow.
    for (int i = 0; i < 3; ++i) {
      c->MoveTo(ir.right - 8 + i, top + i);
      c->LineTo(ir.right - 8 + i, top + 7 - i);
    }
  }
}

TATBPopupWindow::TATBPopupWindow(TComponent* AOwner, int Dummy) : TAdvPopupForm(AOwner, Dummy) {
  // The form owns the panel both as component and as parent, so nothing here deletes it.
  FPanel = new TATBPopupPanel(this);
  FPanel->SetParent(this);
}

void TATBPopupWindow::SetWindowSize() {
  // The window shows the panel's visible height only, while the panel keeps its full height inside
  // it.
  SetBounds(Left(), Top(), FPanel->Width(), FPanel->GetVisibleHeight());
  FPanel->SetBounds(0, 0, FPanel->Width(), FPanel->Height());
}

HWND TATBPopupWindow::GetParentWnd() { return RootOf(FAdvToolBar); }

void TATBPopupWindow::DoHide() {
  // Open submenus close and the hot item is cleared before this window itself goes.
  FPanel->BeforeHide();
  TCustomForm::DoHide();
}

// Calling Hide directly closes only this popup. This path also runs OnDeActivateHide, which tells
// the level above that the focus has left.
void TATBPopupWindow::DeactivateHide() {
  Hide();
  if (OnDeActivateHide) OnDeActivateHide(this);
}

RK4T_PUBLISHED(TOptionSelectorPanel)
RK4T_PUBLISHED(TAdvPopupForm)
RK4T_PUBLISHED(TOptionSelectorWindow)
RK4T_PUBLISHED(TControlSelectorPanel)
RK4T_PUBLISHED(TATBCustomPopupPanel)
RK4T_PUBLISHED(TATBPopupPanel)
RK4T_PUBLISHED(TATBPopupWindow)
