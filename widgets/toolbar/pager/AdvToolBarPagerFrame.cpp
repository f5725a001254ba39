// The pager as the caption of its form: caption buttons, the quick access toolbar's place, the form's
// messages through a filter on its window, the frame's hit test, the MDI buttons and their hook,
// re-parenting and loading.
#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

namespace {

// Makes the pager act as the caption of the form it sits on, with close, maximise and minimise
// buttons of its own and a second set for a maximised MDI child. FindParentForm is the link:
// glyphs, clicks and both window filters start from the form it returns. CreateWnd and SetParent
// put a filter on that form's window, where SubclassProc can answer messages before passing them
// on, and WM_DESTROY takes it off. UpdateCaptionButtons and UpdateMDIButtons create, place and
// enable the two sets on demand. The MDI hook is one record shared by the whole process.
const TRect kEmpty(-1, -1, -1, -1);
constexpr int kFrameButtonSize = 16;
constexpr int kMDIButtonGap = 2;
constexpr int kGlyphSize = 14;
constexpr TColor kGlyphKey = TColor(0xFF00FF);
// The frame of the pager that passes the mouse on to the form behind it.
constexpr int kTransparentTopLeft = 3, kTransparentRight = 6;

// The form window that carries the MDI hook; one in the process.
struct TMDIHook {
  TAdvToolBarPager* Pager = nullptr;
  HWND Form = nullptr;
  // Null means no hook: MDIHookedPager and InstallMDIHook test this field before they trust the
  // other two.
  HFILTER Filter = nullptr;
};
TMDIHook& MDIHook() {
  static TMDIHook hook;
  return hook;
}

}  // namespace

// ---- caption geometry and the quick access toolbar's place -----------------------------------------

TRect TAdvToolBarPager::GetCaptionButtonsRect() const {
  // The buttons stand in the order minimise, maximise, close, so the span runs from the left of
  // the first to the right of the last. In a pager 800 wide they start at 742, 760 and 778, which
  // gives 742 to 794.
  if (!FCaption->GetVisible() || !FCaptionClose || !FCaptionMin || !FCaptionMax) return kEmpty;
  return TRect(FCaptionMin->Left(), FCaptionMax->Top(), FCaptionClose->Left() + FCaptionClose->Width(),
               FCaptionMax->Top() + FCaptionMax->Height());
}

// A hidden bar counts as not below even in full size, and MaxQATRect then answers for the caption
// instead.
bool TAdvToolBarPager::GetShowQATBelow() const {
  return FQAT && FQAT->GetFullSize() && FQAT->QATControl()->GetVisible();
}

void TAdvToolBarPager::SetShowQATBelow(bool Value) {
  if (!FQAT || Value == GetShowQATBelow()) return;
  // The pager grows or shrinks by the bar's own height, so the strip below is added to the pages'
  // room and not cut out of it. The pages are laid out last, once height and bar mode agree.
  SetHeight(Height() + (Value ? GetQATHeight() : -GetQATHeight()));
  FQAT->SetFullSize(Value);
  SetAllPagesPosition();
}

TRect TAdvToolBarPager::MaxQATRect() const {
  if (!FQAT) return kEmpty;
  if (GetShowQATBelow()) {
    const TRect c = GetClientRect();
    return TRect(c.left + 2, c.bottom - GetQATHeight(), c.right - 2, c.bottom);
  }
  if (!FCaption->GetVisible()) return kEmpty;
  // Width kept free at the right: the caption's minimum, plus the stretch from the minimise button
  // to the edge and 2 pixels when there are buttons. With a width of 800, a minimum of 100 and the
  // button at 742 that is 100 + 58 + 2 = 160, so the bar may reach x = 640.
  int w = FCaption->GetMinWidth();
  if (!FCaptionButtons.Empty()) w += Width() - (FCaptionMin ? FCaptionMin->Left() : Width()) + 2;
  // Capped at the pager's width, so the right edge of the result cannot fall below 0 in a narrow
  // pager.
  w = std::min(Width(), w);
  const int bottom = GetCaptionRect().bottom;
  return TRect(FTabSettings->GetStartMargin() - 6, bottom - GetQATHeight(), Width() - w, bottom);
}

// ---- caption buttons -------------------------------------------------------------------------------

void TAdvToolBarPager::SetCaptionButtons(TCaptionButtons Value) {
  if (Value == FCaptionButtons) return;
  FCaptionButtons = Value;
  UpdateCaptionButtons(true);
  Invalidate();
}

// Shared by the caption and MDI sets. The pager is both owner and parent; position, images and
// enabled state are left to the two update methods.
TAdvGlowButton* TAdvToolBarPager::MakeFrameButton(TNotifyEvent Click) {
  auto* b = new TAdvGlowButton(this);
  b->SetParent(this);
  b->SetText("");
  b->SetTransparent(true);
  b->SetWidth(kFrameButtonSize);
  b->SetHeight(kFrameButtonSize);
  b->OnClick = std::move(Click);
  return b;
}

// The three frame glyphs (close, maximise or restore by State, minimise) drawn anew in the caption's
// text colour.
void TAdvToolBarPager::FillGlyphs(TCustomImageList*& List, TWindowState State) {
  // Created on first use and handed back through the reference, so the caller's field keeps the
  // list for later calls.
  if (!List) {
    List = new TImageList(this);
    List->SetWidth(kGlyphSize);
    List->SetHeight(kGlyphSize);
    List->SetMasked(true);
  }
  // Image indexes are positions in this list, so the old glyphs must go before the new ones are
  // added from 0 again.
  List->Clear();
  // Needs a current styler; both callers test for one before they call.
  const TColor colour = FCurrentStyler->GetPagerCaption()->GetTextColor();
  auto add = [&](const std::function<void(TCanvas*, const TRect&)>& Draw) {
    TBitmap bmp;
    bmp.SetSize(kGlyphSize, kGlyphSize);
    TCanvas* c = bmp.Canvas();
    // Brush and pen both take the key colour, so the rectangle covers background and border alike
    // and AddMasked leaves just the glyph opaque.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(kGlyphKey);
    c->Pen()->SetColor(kGlyphKey);
    const TRect r(0, 0, kFrameButtonSize, kFrameButtonSize);
    c->Rectangle(r);
    Draw(c, r);
    return List->AddMasked(&bmp, kGlyphKey);
  };
  add([&](TCanvas* c, const TRect& r) { DrawCloseGlyph(c, r, colour, 7); });
  if (FindParentForm()) {
    // Any state other than normal gets the restore glyph, which matches ToggleFormMaximized: from
    // such a state it goes back to normal.
    if (State != wsNormal) add([&](TCanvas* c, const TRect& r) { DrawRestoreGlyph(c, r, colour, true); });
    else add([&](TCanvas* c, const TRect& r) { DrawMaximizeGlyph(c, r, colour, true); });
  }
  add([&](TCanvas* c, const TRect& r) { DrawMinimizeGlyph(c, r, colour, true); });
}

void TAdvToolBarPager::UpdateCaptionButtons(bool Redraw) {
  if (!FCaption->GetVisible() || FCaptionButtons.Empty()) {
    // The saved indent is valid only after buttons have been created, so it is put back only if
    // there is a button to remove.
    if (FCaptionClose || FCaptionMin || FCaptionMax) FCaption->SetRightIndent(FSavedRightIndent);
    delete FCaptionClose;
    delete FCaptionMin;
    delete FCaptionMax;
    // The other methods take a null pointer as "no button", and the next call creates the set
    // again on finding it.
    FCaptionClose = FCaptionMin = FCaptionMax = nullptr;
    return;
  }
  if (!FCaptionClose) {
    // Saved once, before the indent is widened below for the buttons; taken on a later call it
    // would already include them.
    FSavedRightIndent = FCaption->GetRightIndent();
    FCaptionClose = MakeFrameButton([this](TObject* s) { OnCaptionCloseBtnClick(s); });
  }
  if (!FCaptionMin) FCaptionMin = MakeFrameButton([this](TObject* s) { OnCaptionMinBtnClick(s); });
  if (!FCaptionMax) FCaptionMax = MakeFrameButton([this](TObject* s) { OnCaptionMaxBtnClick(s); });
  TAdvGlowButton* buttons[] = {FCaptionClose, FCaptionMax, FCaptionMin};
  if (FCurrentStyler)
    for (TAdvGlowButton* b : buttons) b->GetAppearance()->Assign(FCurrentStyler->GetGlowButtonAppearance());
  // A caption rectangle with a negative top counts as starting at 0, so the buttons stay inside
  // the pager.
  const int top = std::max(0, GetCaptionRect().top) + 4;
  // Placed from the right, each from the one before, so the order of these three lines matters. At
  // width 800 and 16 pixels a button: 800 - 2 - 16 - 4 = 778, then 760, then 742.
  FCaptionClose->SetLeft(Width() - 2 - FCaptionClose->Width() - 4);
  FCaptionMax->SetLeft(FCaptionClose->Left() - 2 - FCaptionMax->Width());
  FCaptionMin->SetLeft(FCaptionMax->Left() - 2 - FCaptionMin->Width());
  for (TAdvGlowButton* b : buttons) b->SetTop(top);
  // Keeps the caption clear of the buttons without reducing a larger indent that is already set:
  // at width 800 at least 800 - 742 = 58.
  FCaption->SetRightIndent(std::max(FCaption->GetRightIndent(), Width() - FCaptionMin->Left()));
  if (FCurrentStyler && Redraw) {
    TForm* form = FindParentForm();
    FillGlyphs(FCaptionGlyphs, form ? form->GetWindowState() : wsNormal);
    for (TAdvGlowButton* b : buttons) b->SetImages(FCaptionGlyphs);
    // Without a form there is no maximise glyph; the minimise glyph follows the close glyph.
    FCaptionClose->SetImageIndex(0);
    FCaptionMax->SetImageIndex(form ? 1 : -1);
    FCaptionMin->SetImageIndex(form ? 2 : 1);
  }
  // A button missing from FCaptionButtons stays in its place but is disabled; the set disappears
  // as a whole or not at all.
  FCaptionClose->SetEnabled(FCaptionButtons.Contains(cbClose));
  FCaptionMin->SetEnabled(FCaptionButtons.Contains(cbMinimize));
  FCaptionMax->SetEnabled(FCaptionButtons.Contains(cbMaximize));
  for (TAdvGlowButton* b : buttons) {
    b->SetVisible(true);
    b->BringToFront();
  }
}

void TAdvToolBarPager::OnCaptionCloseBtnClick(TObject* Sender) {
  // A handler replaces the default action entirely; the form is closed only when none is assigned.
  // The maximise and minimise clicks follow the same rule.
  if (OnCloseButtonClick) {
    OnCloseButtonClick(Sender);
    return;
  }
  if (TForm* form = FindParentForm()) form->Close();
}

void TAdvToolBarPager::ToggleFormMaximized() {
  TForm* form = FindParentForm();
  if (!form) return;
  form->SetWindowState(form->GetWindowState() == wsNormal ? wsMaximized : wsNormal);
}

void TAdvToolBarPager::OnCaptionMaxBtnClick(TObject* Sender) {
  if (OnMaxButtonClick) {
    OnMaxButtonClick(Sender);
    return;
  }
  if (!FindParentForm()) return;
  ToggleFormMaximized();
  // The form's state has just changed, so the glyph must switch between maximise and restore.
  UpdateCaptionButtons(true);
}

void TAdvToolBarPager::OnCaptionMinBtnClick(TObject* Sender) {
  if (OnMinButtonClick) {
    OnMinButtonClick(Sender);
    return;
  }
  // Minimises the application as a whole, not just the parent form.
  if (Application) Application->Minimize();
}

// After the control's own handling of the double click (see WndProc).
void TAdvToolBarPager::WMLButtonDblClk(TMessage& Message) {
  if (!FCaptionButtons.Contains(cbMaximize) || !FindParentForm()) return;
  const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  // The message carries client coordinates, so they compare directly with the caption; double
  // clicks on tabs or pages stop here.
  if (!GetCaptionRect().Contains(p)) return;
  ToggleFormMaximized();
  UpdateCaptionButtons(true);
}

// Shape buttons come from outside the family; repainting knows them by the exact class name.
void TAdvToolBarPager::UpdateShapeButton() {
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i)->ClassName() == "TAdvShapeButton") Controls(i)->Invalidate();
}

void TAdvToolBarPager::SetCaptionBarQATLeft() {
  if (!FQAT) return;
  TControl* bar = FQAT->QATControl();
  // The bar ends where it began; what counts is the handling that the two moves set off in it.
  bar->SetLeft(bar->Left() + 1);
  bar->SetLeft(bar->Left() - 1);
}

void TAdvToolBarPager::OnCaptionChanged(TObject*) {
  // The caption buttons are placed before the bar is nudged, because MaxQATRect reads the left
  // edge of the minimise button.
  SetAllPagesPosition();
  UpdateCaptionButtons(true);
  SetCaptionBarQATLeft();
  Invalidate();
}

// ---- the parent form -------------------------------------------------------------------------------

TForm* TAdvToolBarPager::FindParentForm() const {
  // Climbs the parents and returns the nearest form, so a pager inside a panel still finds it;
  // null when there is none.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (auto* form = dynamic_cast<TForm*>(p)) return form;
  return nullptr;
}

// The form is remembered by its window, which goes when the form goes; the filter comes off that
// window alone, whatever else has hooked it since, and follows the pager to another form.
void TAdvToolBarPager::SubclassForm() {
  TForm* form = Designing() ? nullptr : FindParentForm();
  const HWND h = form ? form->Handle() : nullptr;
  // Makes repeated calls harmless: CreateWnd and SetParent may both come here for the same living
  // window, and a second filter would handle each message twice.
  if (h && h == FSubclassedForm && IsWindow(h) && FFormFilter) return;
  ReleaseForm();
  if (!h) return;
  FSubclassedForm = h;
  FFormFilter = AddWindowFilter(h, [this](HWND Form, UINT Msg, WPARAM WParam, LPARAM LParam, const WindowFilterNext& Next) {
    return SubclassProc(Form, Msg, WParam, LParam, Next);
  });
}

void TAdvToolBarPager::ReleaseForm() {
  // Once the window is gone there is nothing to remove the filter from, so the fields are simply
  // cleared.
  if (FFormFilter && IsWindow(FSubclassedForm)) RemoveWindowFilter(FFormFilter);
  FFormFilter = nullptr;
  FSubclassedForm = nullptr;
}

LRESULT TAdvToolBarPager::SubclassProc(HWND, UINT Msg, WPARAM WParam, LPARAM LParam, const WindowFilterNext& Next) {
  if (Msg == CM_MOUSEWHEEL) {
    TPoint p;
    GetCursorPos(&p);
    const bool over = HandleAllocated() && GetClientRect().Contains(ScreenToClient(p));
    if (over || (HandleAllocated() && GetFocus() == Handle())) {
      const int active = GetActivePageIndex();
      // The high word is the signed wheel distance: up goes to the previous page, down to the
      // next. At the first or last page nothing changes.
      if (static_cast<SHORT>(HIWORD(WParam)) > 0) {
        if (active > 0) SetActivePageIndex(active - 1);
      } else if (active < GetAdvToolBarPageCount() - 1) {
        SetActivePageIndex(active + 1);
      }
      // The wheel message ends here even if no page changed, so nothing behind the pager scrolls
      // as well.
      return 1;
    }
  }
  // Alt or F10 tapped alone: the key tips answer it, not the form's menu bar as well.
  if (Msg == WM_SYSCOMMAND && (WParam & 0xFFF0) == SC_KEYMENU && LParam == 0 && OwnsAltKey()) return 0;
  // The form handles the message first; the tips, those of the toolbars included, are hidden
  // afterwards if it was moved, sized or clicked.
  const LRESULT result = Next(Msg, WParam, LParam);
  const bool hideTips = Msg == WM_MOVING || Msg == WM_LBUTTONDOWN || Msg == WM_SIZE ||
                        (Msg == WM_SYSCOMMAND && (WParam == SC_MAXIMIZE || WParam == SC_MINIMIZE));
  if (hideTips) HideShortCutHintOfAllPages(true);
  return result;
}

void TAdvToolBarPager::CreateWnd() {
  TCustomControl::CreateWnd();
  SubclassForm();
}

void TAdvToolBarPager::WndProc(TMessage& Message) {
  // Must come before the base handling, while the pager's window still exists; otherwise the
  // filter would go on calling into a pager without one.
  if (Message.Msg == WM_DESTROY && !Designing()) ReleaseForm();
  TCustomControl::WndProc(Message);
  if (Message.Msg == WM_LBUTTONDBLCLK) WMLButtonDblClk(Message);
}

bool TAdvToolBarPager::CaptionDoubleClickMaximizes() const { return FCaptionButtons.Contains(cbMaximize) && FindParentForm(); }

void TAdvToolBarPager::WMNCHitTest(TMessage& Message) {
  // The base answers first, so its result stands everywhere except in the border strip below.
  TCustomControl::Dispatch(Message);
  if (Designing()) return;
  // Hit tests carry screen coordinates, and the signed macros keep them right on a monitor left of
  // or above the main one. At width 800 the strip is x 0 to 2, x 795 to 799 and y 0 to 2.
  const TPoint p = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
  if (p.y < kTransparentTopLeft || p.x < kTransparentTopLeft || p.x > Width() - kTransparentRight)
    Message.Result = HTTRANSPARENT;
}

void TAdvToolBarPager::SetParent(TWinControl* AParent) {
  // Checked before the base call, so a refused parent leaves the pager where it was.
  if (dynamic_cast<TAdvDockPanel*>(AParent) || dynamic_cast<TAdvCustomToolBar*>(AParent) ||
      dynamic_cast<TAdvToolBarPager*>(AParent) || dynamic_cast<TAdvPage*>(AParent))
    throw Exception("Invalid Parent");
  TCustomControl::SetParent(AParent);
  // The window may stay while its form changes.
  if (HandleAllocated()) SubclassForm();
  else if (!FindParentForm()) ReleaseForm();
}

void TAdvToolBarPager::CMControlChange(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  auto* control = reinterpret_cast<TControl*>(Message.WParam);
  // A control on its way out may be half destroyed: it is known by its address then.
  if (!Message.LParam) {
    if (control && control == FQATControl) FQAT = nullptr, FQATControl = nullptr;
    return;
  }
  // Found by interface, not by class. A bar inserted later takes the place of an earlier one.
  if (auto* bar = dynamic_cast<IPagerQuickAccessBar*>(control)) FQAT = bar, FQATControl = control;
}

// ---- MDI buttons -----------------------------------------------------------------------------------

TAdvToolBarPager* TAdvToolBarPager::MDIHookedPager() { return MDIHook().Filter ? MDIHook().Pager : nullptr; }

void TAdvToolBarPager::InstallMDIHook() {
  auto& hook = MDIHook();
  TForm* form = FindParentForm();
  // The first pager to install keeps the hook while its form's window lives; a record whose window
  // has gone is overwritten.
  if (!form || (hook.Filter && IsWindow(hook.Form))) return;  // one hook in the process
  hook.Pager = this;
  hook.Form = form->Handle();
  hook.Filter = AddWindowFilter(hook.Form, [](HWND, UINT Msg, WPARAM WParam, LPARAM LParam, const WindowFilterNext& Next) {
    // The pager is looked up in the shared record at each message and not captured, so the filter
    // follows whatever the record holds.
    if (Msg == WM_WINDOWPOSCHANGED && MDIHook().Pager) MDIHook().Pager->Invalidate();
    return Next(Msg, WParam, LParam);
  });
}

// Takes the hook off the form's window only; the window region is left alone.
void TAdvToolBarPager::RemoveMDIHook() {
  auto& hook = MDIHook();
  if (hook.Filter && IsWindow(hook.Form)) RemoveWindowFilter(hook.Filter);
  hook = TMDIHook();
}

void TAdvToolBarPager::SetAutoMDIButtons(bool Value) {
  if (Value == FAutoMDIButtons) return;
  FAutoMDIButtons = Value;
  // While designing or loading the value is only stored; no hook is installed and no button
  // created.
  if (Designing() || Loading()) return;
  if (Value) {
    InstallMDIHook();
  } else if (MDIHook().Filter) {
    RemoveMDIHook();
  }
  // The tab strip changes its length either way.
  Invalidate();
  UpdateMDIButtons(true);
}

void TAdvToolBarPager::SetMDIButtonsVisible(bool Value) {
  if (Value == FMDIButtonsVisible) return;
  FMDIButtonsVisible = Value;
  Invalidate();
}

void TAdvToolBarPager::UpdateMDIButtonsShowing() {
  TCustomForm* form = FindParentForm();
  TCustomForm* child = FAutoMDIButtons && form ? form->ActiveMDIChild() : nullptr;
  // The buttons stand in for those a maximised child has lost to the frame, so a normal or
  // minimised child, or none, hides them.
  const bool visible = FAutoMDIButtons && child && child->GetWindowState() == wsMaximized;
  if (visible == FMDIButtonsVisible) return;
  FMDIButtonsVisible = visible;
  UpdateMDIButtons(true);
}

TRect TAdvToolBarPager::GetMDIButtonsRectRect() const {
  if (!FMDIButtonsVisible || !FAutoMDIButtons) return kEmpty;
  // The buttons follow the tab scroller when it is shown, otherwise the tabs themselves.
  const TRect r = FTabScroller->Visible() ? GetTabScrollerRect() : GetTabsRect();
  // Three buttons of 16 with gaps of 2: from r.right + 2 to r.right + 56, with the buttons
  // starting at 2, 20 and 38.
  return TRect(r.right + kMDIButtonGap, r.top, r.right + (kFrameButtonSize + kMDIButtonGap) * 3 + kMDIButtonGap, r.bottom);
}

void TAdvToolBarPager::UpdateMDIButtons(bool Redraw) {
  if (Designing()) return;
  TForm* form = FindParentForm();
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  // No active child at all does not hide the buttons here; they stay, and the empty icon set
  // further down disables them.
  if (!FMDIButtonsVisible || !FAutoMDIButtons || !form || form->GetBorderIcons().Empty() ||
      (child && child->GetWindowState() != wsMaximized)) {
    for (TAdvGlowButton* b : {FMDIClose, FMDIMin, FMDIMax})
      if (b) b->SetVisible(false);
    return;
  }
  if (!FMDIClose) FMDIClose = MakeFrameButton([this](TObject* s) { OnMDICloseBtnClick(s); });
  if (!FMDIMin) FMDIMin = MakeFrameButton([this](TObject* s) { OnMDIMinBtnClick(s); });
  if (!FMDIMax) FMDIMax = MakeFrameButton([this](TObject* s) { OnMDIMaxBtnClick(s); });
  TAdvGlowButton* buttons[] = {FMDIClose, FMDIMax, FMDIMin};
  if (FCurrentStyler)
    for (TAdvGlowButton* b : buttons) b->GetAppearance()->Assign(FCurrentStyler->GetGlowButtonAppearance());
  const TRect r = GetMDIButtonsRectRect();
  FMDIMin->SetLeft(r.left);
  FMDIMax->SetLeft(FMDIMin->Left() + FMDIMin->Width() + kMDIButtonGap);
  FMDIClose->SetLeft(FMDIMax->Left() + FMDIMax->Width() + kMDIButtonGap);
  FMDIClose->SetTop(r.top + (r.Height() - FMDIClose->Height()) / 2 - 4);
  FMDIMin->SetTop(FMDIClose->Top());
  FMDIMax->SetTop(FMDIClose->Top());
  if (FCurrentStyler && Redraw) {
    FillGlyphs(FMDIGlyphs, form->GetWindowState());
    for (TAdvGlowButton* b : buttons) b->SetImages(FMDIGlyphs);
    // These indexes are fixed, unlike those of the caption set, because a form is certain here and
    // the list holds all three glyphs.
    FMDIClose->SetImageIndex(0);
    FMDIMax->SetImageIndex(1);
    FMDIMin->SetImageIndex(2);
  }
  const TBorderIcons icons = child ? child->GetBorderIcons() : TBorderIcons();
  FMDIClose->SetEnabled(icons.Contains(biSystemMenu));
  FMDIMin->SetEnabled(icons.Contains(biMinimize));
  FMDIMax->SetEnabled(icons.Contains(biMaximize));
  for (TAdvGlowButton* b : buttons) {
    b->SetVisible(true);
    b->BringToFront();
  }
}

// The active child read afresh, when the MDI buttons may act on it: shown for a maximised child.
TCustomForm* TAdvToolBarPager::MDIChildToActOn() {
  TCustomForm* form = FindParentForm();
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  // A click can arrive after the child was restored or closed, so the conditions are tested again
  // and null means do nothing.
  if (!FAutoMDIButtons || !child || child->GetWindowState() != wsMaximized || !FMDIButtonsVisible) return nullptr;
  return child;
}

void TAdvToolBarPager::OnMDICloseBtnClick(TObject*) {
  TCustomForm* child = MDIChildToActOn();
  if (!child) return;
  // The child may be gone after this call; the update reads the active child anew and does not use
  // this pointer.
  child->Close();
  UpdateMDIButtons(true);
}

void TAdvToolBarPager::OnMDIMaxBtnClick(TObject*) {
  TCustomForm* child = MDIChildToActOn();
  if (!child) return;
  // The child is known to be maximised here, so the button can only restore it.
  if (child->GetBorderIcons().Contains(biMaximize)) child->SetWindowState(wsNormal);
  UpdateMDIButtons(true);
}

void TAdvToolBarPager::OnMDIMinBtnClick(TObject*) {
  TCustomForm* child = MDIChildToActOn();
  if (child && child->GetBorderIcons().Contains(biMinimize)) child->SetWindowState(wsMinimized);
}
