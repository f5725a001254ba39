/*
 * Runs scrolling containers and top-level forms, and hooks them into the application's message
 * loop. A form is built in two steps: the constructor registers it with Screen, then
 * AfterConstruction reads its resource, fires OnCreate and carries out a stored request to show.
 * Showing and hiding pass through SetVisible and ShowingChanged, while Close asks OnCloseQuery and
 * OnClose before it hides, minimises or releases. ShowModal and WaitFor pump messages until
 * FModalResult is set and CloseModal lets it stand. Width and Height include a frame the window
 * itself lacks, so bounds are converted in both directions.
 */
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/classes/Filer.h"
#include "platform/forms/Hints.h"
#include "platform/forms/Menus.h"

namespace {

// Key messages go to the focused control as CN_ messages first: dialog keys (Tab, arrows, Enter,
// Esc), accelerators and shortcuts are handled there and never reach translation.
bool IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  TWinControl* control = nullptr;
  // The message may be aimed at a native window with no control of its own, so the nearest parent
  // window that has one is taken.
  for (HWND h = Msg.hwnd; h && !control; h = GetParent(h)) control = FindControl(h);
  if (!control) return false;
  // Shortcuts are tried on key-down messages only, first on the form and then on its MDI frame. A
  // match consumes the key before the control sees it.
  if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) {
    if (TCustomForm* form = GetParentForm(control)) {
      if (form->IsShortCut(static_cast<Word>(Msg.wParam), KeyDataToShiftState(Msg.lParam))) return true;
      // An MDI child's keys reach its frame's menu and actions too.
      if (TCustomForm* frame = form->MDIFrame())
        if (frame->IsShortCut(static_cast<Word>(Msg.wParam), KeyDataToShiftState(Msg.lParam))) return true;
    }
  }
  try {
    // A nonzero result means the control used the key, and the caller then skips translation.
    return control->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
  } catch (...) {
    // Raised while handling the key (a Tab out of an edit that refuses to be left): shown as any
    // message's exception is, and the key is spent.
    if (!Application) throw;
    Application->HandleException(control);
    return true;
  }
}

// The MDI keys (Ctrl+F6, Ctrl+Tab, Ctrl+F4) act on the children of the frame that holds the
// keyboard, in a child or on the frame itself, before any control or shortcut sees them.
bool IsMDIMsg(const MSG& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  TWinControl* control = nullptr;
  for (HWND h = Msg.hwnd; h && !control; h = GetParent(h)) control = FindControl(h);
  TCustomForm* form = control ? GetParentForm(control) : nullptr;
  if (!form || !form->HandleAllocated()) return false;
  // Keys from a child and from the frame itself both end up at the frame's client window.
  if (TCustomForm* frame = form->MDIFrame()) form = frame;
  const HWND client = form->GetFormStyle() == fsMDIForm ? form->ClientHandle() : nullptr;
  return client && TranslateMDISysAccel(client, &Msg);
}

void DoApplicationIdle() {
  if (!Screen) return;
  // The count is read anew on each pass, since updating actions can run handlers that open or free
  // forms.
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->GetVisible()) f->UpdateActions();
  }
  if (TApplication::HintIdleHook) TApplication::HintIdleHook();
}

// The application object shows its main form, reads the resources of the forms it creates and lets
// key messages through the controls' dialog-key handling before they are translated.
bool InstallHooks() {
  TApplication::ShowMainFormHook = [](TComponent* MainForm) {
    if (auto* f = dynamic_cast<TCustomForm*>(MainForm)) f->Show();
  };
  TApplication::CloseMainFormHook = [](TComponent* MainForm) {
    if (auto* f = dynamic_cast<TCustomForm*>(MainForm)) f->Close();
  };
  // This is the step that finishes a form the application object has made; AfterConstruction
  // returns at once if it has already run.
  TApplication::FormCreatedHook = [](TComponent* Form) {
    if (auto* f = dynamic_cast<TCustomForm*>(Form)) f->AfterConstruction();
  };
  TApplication::PreTranslateHook = [](MSG& Msg) {
    // Esc ends a drag wherever the keyboard is.
    if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE && formsdrag::Active()) {
      CancelDrag();
      return true;
    }
    if (Application) {
      // Keys and clicks put the hint away; mouse moves move it on.
      bool cancel = Application->HintWindow() ? Application->HintWindow()->IsHintMsg(Msg)
                                              : Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN ||
                                                    Msg.message == WM_LBUTTONDOWN || Msg.message == WM_RBUTTONDOWN;
      // Hint handling never consumes the message; it goes on to the key handling below.
      if (cancel) Application->CancelHint();
      else if (Msg.message == WM_MOUSEMOVE) Application->HintMouseMessage(FindDragTarget(Msg.pt, true), Msg.pt);
    }
    return IsMDIMsg(Msg) || IsKeyMsg(Msg);
  };
  TApplication::IdleHook = [] { DoApplicationIdle(); };
  TControl::ContextPopupHook = [](TControl* Control, TPoint ScreenPos) {
    return ShowControlPopupMenu(Control, ScreenPos);
  };
  TBasicAction::FindTargetHook = [](TBasicAction* Action, bool Update) {
    // The active form's controls, then the main form's.
    UINT msg = Update ? CM_ACTIONUPDATE : CM_ACTIONEXECUTE;
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    if (active && active->Perform(msg, 0, reinterpret_cast<LPARAM>(Action)) != 0) return true;
    auto* main = Application ? dynamic_cast<TCustomForm*>(Application->GetMainForm()) : nullptr;
    // The main form is skipped when it is also the active one, which has been asked already.
    return main && main != active && main->Perform(msg, 0, reinterpret_cast<LPARAM>(Action)) != 0;
  };
  return true;
}
// Initialising this constant is what installs the hooks, so it happens during static
// initialisation and not on a call from the program.
const bool kHooks = InstallHooks();

// The search starts with the owner itself and climbs the chain of owners; null means no form is
// among them.
TCustomForm* FormOfOwner(TComponent* owner) {
  for (TComponent* o = owner; o; o = o->Owner())
    if (auto* f = dynamic_cast<TCustomForm*>(o)) return f;
  return nullptr;
}

}  // namespace

// ---- TControlScrollBar -----------------------------------------------------------------------------

void TControlScrollBar::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TControlScrollBar*>(Source)) {
    FIncrement = s->FIncrement;
    FRange = s->FRange;
    FTracking = s->FTracking;
    FVisible = s->FVisible;
    // The position goes last because SetPosition clamps it to the range copied above.
    SetPosition(s->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

int TControlScrollBar::ControlSize() const {
  if (!FControl) return 0;
  // Without a window the size comes from TControl's own calculation, bypassing overrides. With
  // one, the real client area is used, which no longer counts the room taken by visible scroll
  // bars.
  TRect r = FControl->TControl::GetClientRect();
  if (FControl->HandleAllocated()) {
    RECT c;
    ::GetClientRect(FControl->Handle(), &c);
    r = c;
  }
  return FKind == sbHorizontal ? r.Width() : r.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  int range = std::max(FRange, FCalcRange);
  // Content that just fits needs no bar: with a client size of 300, a range of 300 hides it and
  // 301 shows it.
  return FVisible && range > ControlSize();
}

// Clamps the position and moves the children the opposite way. With a range of 500 and a client
// size of 300 the limit is 200, so asking for 250 from position 50 stores 200 and shifts the
// children by -150.
void TControlScrollBar::SetPosition(int Value) {
  int range = std::max(FRange, FCalcRange);
  int maxPos = std::max(0, range - ControlSize());
  Value = std::clamp(Value, 0, maxPos);
  if (Value == FPosition) return;
  int delta = FPosition - Value;
  FPosition = Value;
  if (FControl) {
    if (FKind == sbHorizontal) FControl->ScrollBy(delta, 0);
    else FControl->ScrollBy(0, delta);
    // The bars follow only after the children have moved, when child coordinates and position
    // agree again for CalcAutoRange.
    FControl->UpdateScrollBars();
  }
}

void TControlScrollBar::SetRange(int Value) {
  // A negative range counts as none.
  if (Value < 0) Value = 0;
  FRange = Value;
  if (FControl) FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  if (FControl) FControl->UpdateScrollBars();
}

// ---- TScrollingWinControl --------------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::CreateParams(TCreateParams& Params) { TWinControl::CreateParams(Params); }

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  // Without automatic scrolling the calculated ranges must go, or they would go on outweighing a
  // smaller FRange.
  if (!Value) {
    FHorzScrollBar->FCalcRange = 0;
    FVertScrollBar->FCalcRange = 0;
  }
  UpdateScrollBars();
}

// Measures how far the visible, unaligned children reach and stores that as the calculated range
// of each bar.
void TScrollingWinControl::CalcAutoRange() {
  if (!AutoScrollEnabled()) return;
  int right = 0, bottom = 0;
  for (TControl* c : FControls) {
    // Aligned controls take their size from the client area, so letting them widen the range would
    // feed the result back into itself.
    if (!c->GetVisible() || c->GetAlign() != alNone) continue;
    // Child coordinates are already shifted by scrolling, so the scroll position is added back.
    // With a ScrollPos of 50, a control at Left -50 and 200 wide still reaches to 200.
    right = std::max(right, c->Left() + c->Width() + FHorzScrollBar->ScrollPos());
    bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar->ScrollPos());
  }
  FHorzScrollBar->FCalcRange = right;
  FVertScrollBar->FCalcRange = bottom;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  // While an alignment is still in progress the bars are left alone.
  if (!FInAlign) UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  // Showing or hiding a bar changes the client area and brings WM_SIZE, which calls this method
  // again; the flag stops that recursion.
  if (FUpdatingScrollBars || ComponentState().Contains(csLoading)) return;
  FUpdatingScrollBars = true;
  CalcAutoRange();
  if (FHandle) {
    for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
      int which = bar->FKind == sbHorizontal ? SB_HORZ : SB_VERT;
      bool show = bar->IsScrollBarVisible();
      ShowScrollBar(FHandle, which, show);
      if (show) {
        SCROLLINFO si;
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        si.nMin = 0;
        // nMax is inclusive, hence the -1. A range of 500 with a page of 300 lets the thumb reach
        // 499 - 300 + 1 = 200, the same limit SetPosition uses.
        si.nMax = std::max(bar->FRange, bar->FCalcRange) - 1;
        si.nPage = static_cast<UINT>(bar->ControlSize());
        si.nPos = bar->FPosition;
        SetScrollInfo(FHandle, which, &si, TRUE);
      } else if (bar->FPosition != 0) {
        // A bar that is no longer needed takes its scrolling back: the position returns to 0 and
        // the children move by the old amount.
        int d = bar->FPosition;
        bar->FPosition = 0;
        if (bar->FKind == sbHorizontal) ScrollBy(d, 0);
        else ScrollBy(0, d);
      }
    }
  }
  FUpdatingScrollBars = false;
}

void TScrollingWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // Moving children one by one would otherwise start an alignment for each. The level is lowered
  // by hand below, because EnableAlign could run the alignment that has to be avoided.
  DisableAlign();
  for (TControl* c : FControls) {
    MoveChild(c, c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
  }
  FAlignLevel--;  // no realign for a scroll
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  TRect r = AControl->BoundsRect();
  TRect c = GetClientRect();
  // A control 30 pixels beyond the left edge lowers the position by 30; one ending at 350 in a
  // client 300 wide raises it by 50. The near edge is tested first, so it wins when both stick
  // out.
  if (r.left < 0) FHorzScrollBar->SetPosition(FHorzScrollBar->FPosition + r.left);
  else if (r.right > c.right) FHorzScrollBar->SetPosition(FHorzScrollBar->FPosition + r.right - c.right);
  if (r.top < 0) FVertScrollBar->SetPosition(FVertScrollBar->FPosition + r.top);
  else if (r.bottom > c.bottom) FVertScrollBar->SetPosition(FVertScrollBar->FPosition + r.bottom - c.bottom);
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  // LParam names a scroll-bar control when the message comes from a child; that one is reflected.
  if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
    TControlScrollBar* bar = Message.Msg == WM_HSCROLL ? FHorzScrollBar.get() : FVertScrollBar.get();
    int code = LOWORD(Message.WParam);
    int pos = bar->FPosition;
    int page = bar->ControlSize();
    switch (code) {
      // The horizontal codes have the same values as the vertical ones, so one switch serves both
      // bars.
      case SB_LINEUP: pos -= bar->FIncrement; break;
      case SB_LINEDOWN: pos += bar->FIncrement; break;
      case SB_PAGEUP: pos -= page; break;
      case SB_PAGEDOWN: pos += page; break;
      case SB_THUMBTRACK:
        // With tracking off, the content stays put during the drag and moves once, on
        // SB_THUMBPOSITION.
        if (!bar->FTracking) return;
        pos = static_cast<short>(HIWORD(Message.WParam));
        break;
      case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(Message.WParam)); break;
      case SB_TOP: pos = 0; break;
      // This lies past the last valid position on purpose; SetPosition clamps it.
      case SB_BOTTOM: pos = std::max(bar->FRange, bar->FCalcRange); break;
      default: return;
    }
    bar->SetPosition(pos);
    return;
  }
  if (Message.Msg == WM_SIZE) {
    // The base handles the new size first, since bar visibility and page size are worked out from
    // it.
    TWinControl::Dispatch(Message);
    UpdateScrollBars();
    return;
  }
  if (Message.Msg == CM_MOUSEWHEEL && FVertScrollBar->IsScrollBarVisible()) {
    TWinControl::Dispatch(Message);
    // The box scrolls only if the inherited handling left the wheel unused.
    if (Message.Result == 0) {
      int delta = static_cast<short>(HIWORD(Message.WParam));
      // One notch is 120 and moves three increments. Turning towards the user gives -120, so with
      // an increment of 8 the position grows by 24.
      FVertScrollBar->SetPosition(FVertScrollBar->FPosition - delta / 120 * FVertScrollBar->FIncrement * 3);
      Message.Result = 1;
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

// ---- TScrollBox ------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FBorderStyle = bsSingle;
  FWidth = 185;
  FHeight = 41;
  FControlStyle.Include(csCaptureMouse);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The edge is set in CreateParams, so it changes only with a new window.
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// ---- TCustomForm -----------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  (void)kHooks;
  RegisterFormsClasses();
  // While this flag is set, SetVisible merely records the wish to be shown; AfterConstruction
  // clears the flag and acts on the wish.
  FFormState.Include(fsCreating);
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  FParentFont = false;
  FParentColor = false;
  FParentShowHint = false;
  FColor = clBtnFace;
  FWidth = 320;
  FHeight = 240;
  FCanvas->SetControl(this);
  // A form floats as itself.
  FFloatingDockSiteClass = ClassType();
  GetHorzScrollBar()->SetVisible(true);
  SetAutoScroll(false);
  if (Screen) Screen->AddForm(this);
}

// The unnamed int only selects this overload. Forms made this way skip the resource in
// AfterConstruction.
TCustomForm::TCustomForm(TComponent* AOwner, int) : TCustomForm(AOwner) { FNoResource = true; }

TCustomForm::~TCustomForm() {
  Destroying();
  // OnDestroy runs only for a form whose creation got as far as AfterConstruction, and while its
  // members are still intact. An exception must not leave a destructor, so it is shown instead.
  if (FCreated) {
    try {
      DoDestroy();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  if (Screen) Screen->RemoveForm(this);
  ReleaseMDIChildren();
  // The canvas lets go of its handle and of the form before the base destructors take the window
  // apart.
  FCanvas->FreeHandle();
  FCanvas->SetControl(nullptr);
}

void TCustomForm::AfterConstruction() {
  if (FCreated) return;
  // The flag is set first, so a Show from the resource or from OnCreate does not start the
  // creation again.
  FCreated = true;
  if (!FNoResource) InitInheritedComponent(this, TForm::StaticClass());
  // Cleared before OnCreate, so a Show inside the handler works at once, while requests made
  // during reading wait for the check below.
  FFormState.Exclude(fsCreating);
  DoCreate();
  // An MDI child is shown as it is made.
  if (FFormState.Contains(fsVisible) || FFormStyle == fsMDIChild) {
    FFormState.Exclude(fsVisible);
    Show();
  }
}

void TCustomForm::ReadState(TReader* Reader) {
  // Children are read without being aligned one at a time. Both ways out call EnableAlign, which
  // keeps the nesting count balanced.
  DisableAlign();
  try {
    TScrollingWinControl::ReadState(Reader);
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // SetActiveControl does not check its argument while loading, so a control outside the form is
  // dropped here.
  if (FActiveControl && !ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  // The form keeps plain pointers to components it may not own; each one is cleared when its
  // target goes, or it would dangle.
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  if (AComponent == FMenu) FMenu = nullptr;
  if (AComponent == FWindowMenu) FWindowMenu = nullptr;
  if (AComponent == FPopupParent) FPopupParent = nullptr;
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  // The canvas draws on DC for the length of the Paint call.
  FCanvas->PaintOn(DC, [this] { Paint(); });
}

// ---- frame and bounds ------------------------------------------------------------------------------

TRect TCustomForm::FrameExtents() const {
  // The window manager draws the frame; the form's Width and Height include it, as the form
  // resources expect. An MDI child's frame is part of its window, drawn by our window system; a
  // docked form has none.
  if (FFormStyle == fsMDIChild || FParent) return TRect(0, 0, 0, 0);
  // The values are left, top, right and bottom. A sizeable form of 320 by 240 therefore has a
  // client area of 312 by 213, less the menu bar if there is one.
  switch (FFormBorderStyle) {
    case bsNone: return TRect(0, 0, 0, 0);
    case bsSingle: case bsDialog: return TRect(3, 22, 3, 3);
    case bsSizeable: return TRect(4, 23, 4, 4);
    case bsToolWindow: return TRect(3, 18, 3, 3);
    case bsSizeToolWin: return TRect(4, 19, 4, 4);
  }
  return TRect(0, 0, 0, 0);
}

TRect TCustomForm::GetClientRect() const {
  // An existing window knows its real client area; before that the size is predicted from frame
  // and menu.
  if (FHandle) {
    RECT r;
    ::GetClientRect(FHandle, &r);
    return r;
  }
  TRect f = FrameExtents();
  // The main menu's bar will take a line of the window, as it does once the window is made; a
  // form loading its controls before that anchors them to the client it is going to have.
  if (dynamic_cast<TMainMenu*>(FMenu)) f.top += GetSystemMetrics(SM_CYMENU);
  return TRect(0, 0, std::max(0, FWidth - f.left - f.right), std::max(0, FHeight - f.top - f.bottom));
}

TPoint TCustomForm::ClientOrigin() const {
  if (FHandle || FParent) return TWinControl::ClientOrigin();
  TRect f = FrameExtents();
  if (dynamic_cast<TMainMenu*>(FMenu)) f.top += GetSystemMetrics(SM_CYMENU);
  // A sizeable form at 100, 100 without a menu has its client origin at 104, 123.
  return TPoint(FLeft + f.left, FTop + f.top);
}

// Takes outer bounds, as Width and Height are meant, and gives the window the part inside the
// frame. A docked form has no frame and uses the inherited method.
void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FParent) {
    TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // The fields are set before the window moves, so an UpdateBounds during the move finds nothing
  // changed and returns without a second Resize.
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle) {
    TRect f = FrameExtents();
    SetWindowPos(FHandle, nullptr, FLeft + f.left, FTop + f.top, std::max(0, FWidth - f.left - f.right),
                 std::max(0, FHeight - f.top - f.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (sized) {
    Realign();
    // During loading the layout is still incomplete, so the Resize notification is held back.
    if (!ComponentState().Contains(csLoading)) Resize();
  }
}

void TCustomForm::UpdateBounds() {
  if (FParent) {
    TScrollingWinControl::UpdateBounds();
    return;
  }
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  // GetWindowRect answers in screen coordinates, but the position of an MDI child counts from its
  // parent window.
  if (FFormStyle == fsMDIChild && ::GetParent(FHandle)) MapWindowPoints(nullptr, ::GetParent(FHandle), reinterpret_cast<POINT*>(&r), 2);
  TRect f = FrameExtents();
  // The frame is added back, the exact reverse of SetBounds; otherwise the form would shrink by
  // its frame on each round trip.
  int l = r.left - f.left, t = r.top - f.top;
  int w = r.Width() + f.left + f.right, h = r.Height() + f.top + f.bottom;
  if (l == FLeft && t == FTop && w == FWidth && h == FHeight) return;
  bool sized = w != FWidth || h != FHeight;
  FLeft = l;
  FTop = t;
  FWidth = w;
  FHeight = h;
  if (sized) {
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
  }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FParent) {
    // Docked: a child window without a frame.
    Params.WinClassName = ClassName();
    return;
  }
  TRect f = FrameExtents();
  Params.X = FLeft + f.left;
  Params.Y = FTop + f.top;
  Params.Width = std::max(0, FWidth - f.left - f.right);
  Params.Height = std::max(0, FHeight - f.top - f.bottom);
  // The inherited styles describe a child control. WS_VISIBLE is removed so that the window first
  // appears in ShowingChanged, after positioning and OnShow.
  Params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  Params.ExStyle &= ~WS_EX_CONTROLPARENT;
  // The popup parent becomes the window's owner, which keeps this form above it. It counts only if
  // it already has a window, and none is created for it here.
  Params.WndParent = FPopupParent && FPopupParent->HandleAllocated() ? FPopupParent->Handle() : nullptr;
  Params.WinClassName = ClassName();
  switch (FFormBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: Params.Style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME; Params.ExStyle |= WS_EX_DLGMODALFRAME; break;
  }
  if (FFormBorderStyle == bsToolWindow || FFormBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    // Minimise and maximise boxes go only to bsSingle and bsSizeable frames, and only along with
    // the system menu.
    if (FFormBorderStyle != bsDialog && FFormBorderStyle != bsToolWindow && FFormBorderStyle != bsSizeToolWin) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  // This follows the general styles because it has to override them: an MDI child is a child
  // window and can be neither a popup nor topmost.
  if (FFormStyle == fsMDIChild) {
    Params.WndParent = MDIParentClient();
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD | WS_CLIPSIBLINGS;
    Params.ExStyle = (Params.ExStyle & ~(WS_EX_TOPMOST | WS_EX_NOACTIVATE)) | WS_EX_MDICHILD;
  }
  if (FNoActivate && FFormStyle != fsMDIChild) Params.ExStyle |= WS_EX_NOACTIVATE;
  if (FAlphaBlend) Params.ExStyle |= WS_EX_LAYERED;
  if (!FEnabled) Params.Style |= WS_DISABLED;
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // A layered window stays invisible until its attributes are set, which needs the handle.
  if (FAlphaBlend) SetLayeredWindowAttributes(FHandle, 0, FAlphaBlendValue, LWA_ALPHA);
  if (FFormStyle == fsMDIForm) {
    // The client window is made with no size, as a child of the new form window, and
    // PlaceMDIClient then places it.
    FClientHandle = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                   FHandle, nullptr, nullptr, nullptr);
    PlaceMDIClient();
    SendMDIMenus();
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FFormBorderStyle == Value) return;
  // Width and Height keep the outer size; the client area changes with the frame.
  FFormBorderStyle = Value;
  // Switching to a dialog border also drops the minimise and maximise icons from the property
  // itself.
  if (Value == bsDialog) FBorderIcons = TBorderIcons{biSystemMenu};
  if (FHandle) RecreateWnd();
  else Realign();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  if (!FHandle) return;
  LONG ex = GetWindowLong(FHandle, GWL_EXSTYLE);
  SetWindowLong(FHandle, GWL_EXSTYLE, Value ? (ex | WS_EX_LAYERED) : (ex & ~LONG(WS_EX_LAYERED)));
  // 255 is fully opaque.
  SetLayeredWindowAttributes(FHandle, 0, Value ? FAlphaBlendValue : 255, LWA_ALPHA);
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  FAlphaBlendValue = Value;
  if (FHandle && FAlphaBlend) SetLayeredWindowAttributes(FHandle, 0, Value, LWA_ALPHA);
}

void TCustomForm::SetMenu(TComponent* Value) {
  if (FMenu == Value) return;
  // The form asks to be told when the menu is freed, so Notification can clear the pointer; the
  // old menu's link is dropped before the new one is made.
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(this);
  // The bar follows at once: set, swapped or taken away while the form is open.
  HookFormMenu(this);
  SendMDIMenus();
}

void TCustomForm::SetWindowMenu(TComponent* Value) {
  if (FWindowMenu == Value) return;
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = Value;
  if (FWindowMenu) FWindowMenu->FreeNotification(this);
  SendMDIMenus();
}

void TCustomForm::SetPopupParent(TCustomForm* Value) {
  if (FPopupParent == Value) return;
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  if (FPopupParent) FPopupParent->FreeNotification(this);
  // CreateParams fixes the owner window, so a new parent needs a new window.
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetNoActivate(bool Value) {
  if (FNoActivate == Value) return;
  FNoActivate = Value;
  if (FHandle) RecreateWnd();
}

TWindowState TCustomForm::GetWindowState() const {
  if (FHandle) {
    // The user can change the state through the window, so a live window is asked before the
    // stored value.
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // A form that is not showing only remembers the state; ShowingChanged reads a maximised one when
  // it appears.
  FWindowState = Value;
  if (FHandle && Showing()) {
    ShowWindow(FHandle, Value == wsMaximized ? SW_SHOWMAXIMIZED : Value == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
  }
}

// ---- showing ---------------------------------------------------------------------------------------

bool TCustomForm::Showing() const {
  if (FParent) return TScrollingWinControl::Showing();
  return FHandle && IsWindowVisible(FHandle);
}

void TCustomForm::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // Between a window of its own and a child window the window is made anew.
  const bool framing = (FParent == nullptr) != (AParent == nullptr);
  if (framing && FHandle) {
    // The window is about to go, so the form is deactivated here by hand; with FActive cleared, a
    // later WM_ACTIVATE does not fire OnDeactivate twice.
    if (FActive) {
      FActive = false;
      Deactivate();
    }
    if (Screen && Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    DestroyHandle();
  }
  TScrollingWinControl::SetParent(AParent);
  // A form taken out of its dock site gets a framed window and is shown again if it was visible,
  // but not while it is being destroyed or before its creation is complete.
  if (framing && !AParent && FVisible && !ComponentState().Contains(csDestroying) && FCreated) {
    HandleNeeded();
    ShowingChanged(true);
  }
}

// A null result means that moving the form by its caption starts no docking.
TControl* TCustomForm::DesktopDockSource() { return FDragKind == dkDock ? this : nullptr; }

void TCustomForm::ApplyPosition() {
  // Centred forms are centred each time they are shown (a dialog resized between showings stays
  // in the middle); default positions are taken once.
  bool first = !FPositioned;
  FPositioned = true;
  TRect area;
  switch (FPosition) {
    case poScreenCenter: case poDesktopCenter: area = Screen ? Screen->DesktopRect() : TRect(); break;
    case poMainFormCenter: case poOwnerFormCenter: {
      TCustomForm* center = nullptr;
      if (FPosition == poOwnerFormCenter) center = FormOfOwner(Owner());
      if (!center && Application) center = dynamic_cast<TCustomForm*>(Application->GetMainForm());
      // The main form cannot be centred on itself and falls back to the desktop.
      if (center == this) center = nullptr;
      if (center) area = center->BoundsRect();
      else if (Screen) area = Screen->DesktopRect();
      break;
    }
    case poDefault: case poDefaultPosOnly:
      if (first && Screen) {
        TRect w = Screen->WorkAreaRect();
        SetBounds(w.left + 24, w.top + 24, FWidth, FHeight);
      }
      return;
    default: return;
  }
  // On a desktop 1920 wide starting at 0, a form 320 wide lands at x = 800.
  int x = area.left + (area.Width() - FWidth) / 2;
  int y = area.top + (area.Height() - FHeight) / 2;
  if (Screen) {
    // Centred forms stay on the monitor's work area where they fit.
    TRect wa = Screen->MonitorFromPoint(TPoint(x + FWidth / 2, y + FHeight / 2))->WorkareaRect();
    if (x + FWidth > wa.right) x = wa.right - FWidth;
    if (y + FHeight > wa.bottom) y = wa.bottom - FHeight;
    // The left and top limits come last, so a form larger than the work area keeps its upper left
    // corner in view.
    x = std::max<int>(x, wa.left);
    y = std::max<int>(y, wa.top);
  }
  SetBounds(x, y, FWidth, FHeight);
}

void TCustomForm::ShowingChanged(bool DoActivate) {
  HandleNeeded();
  if (FVisible) {
    // Positioning comes before OnShow, so the handler can still move the form.
    ApplyPosition();
    DoShow();
    if (!FVisible) return;  // OnShow hid it again
    int cmd = SW_SHOW;
    if (!DoActivate || FNoActivate) cmd = SW_SHOWNOACTIVATE;
    // Maximising takes precedence over the no-activate command chosen above.
    if (FWindowState == wsMaximized) cmd = SW_SHOWMAXIMIZED;
    ShowWindow(FHandle, cmd);
    if (FFormStyle == fsStayOnTop)
      SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (DoActivate && !FNoActivate && FFormStyle != fsMDIChild) {
      SetActiveWindow(FHandle);
      if (GetActiveWindow() == FHandle && !FActive) {
        // Already the active window: no WM_ACTIVATE comes, focus as activation would.
        FActive = true;
        if (Screen) Screen->SetActiveForm(this);
        if (!FActiveControl) SelectFirst();
        else if (FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
        Activate();
      }
    }
  } else {
    // OnHide and then OnDeactivate run while the window is still on the screen.
    DoHide();
    if (FActive) {
      FActive = false;
      Deactivate();
    }
    ShowWindow(FHandle, SW_HIDE);
  }
  UpdateShowing();
}

void TCustomForm::SetVisible(bool Value) {
  // A form made with new and shown at once completes its creation first.
  if (!FCreated && Value && !ComponentState().Contains(csLoading)) AfterConstruction();
  if (ComponentState().Contains(csLoading) || FFormState.Contains(fsCreating)) {
    // Shown once the resource is read and OnCreate has run.
    if (Value) FFormState.Include(fsVisible);
    else FFormState.Exclude(fsVisible);
    return;
  }
  if (FParent) {
    TScrollingWinControl::SetVisible(Value);
    return;
  }
  if (FVisible == Value) {
    // The property is already true but the window is hidden, so it is shown without another
    // visibility change message.
    if (Value && FHandle && !IsWindowVisible(FHandle)) ShowingChanged(!FShowNoActivate);
    return;
  }
  // Destruction is the exception, as the form has to be hidden then.
  if (!Value && FFormStyle == fsMDIChild && !ComponentState().Contains(csDestroying)) throw EInvalidOperation("Cannot hide an MDI Child Form");
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  ShowingChanged(!FShowNoActivate);
}

void TCustomForm::Show() {
  FShowNoActivate = false;
  SetVisible(true);
  // SetVisible does nothing for a form that is already visible, so raising it is a step of its
  // own.
  if (FHandle && !FNoActivate && !FParent) BringWindowToTop(FHandle);
}

void TCustomForm::ShowNoActivate() {
  // SetVisible passes the flag on to ShowingChanged; it is reset so that later showings activate
  // again.
  FShowNoActivate = true;
  SetVisible(true);
  FShowNoActivate = false;
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

bool TCustomForm::CloseQuery() {
  // Without a handler the form may close.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A form in a modal or waiting loop is not closed here. The result ends the loop, and CloseModal
  // then asks OnCloseQuery, so the question comes up only once.
  if (FFormState.Contains(fsModal) || FFormState.Contains(fsWaited)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // An MDI child cannot hide: closing minimises it, unless OnClose frees it.
  TCloseAction action = caHide;
  if (FFormStyle == fsMDIChild) action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(action);
  if (action == caNone) return;
  // Unless OnClose chose caNone, closing the main form ends the application, whatever action was
  // asked for.
  if (Application && Application->GetMainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  HWND h = Handle();
  // The message is posted so that the form is deleted only after the handler that called Release
  // has returned.
  PostMessage(h, CM_RELEASE, 0, 0);
}

// Decides whether a result set during a loop may stand. A refusal by OnCloseQuery, caNone from
// OnClose or an exception resets it to mrNone, and the loop goes on.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
    else if (action == caFree) Release();
  } catch (...) {
    FModalResult = mrNone;
    if (Application) Application->HandleException(this);
  }
}

int TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // A control that holds the mouse would keep receiving its input behind the modal form, so its
  // operation is cancelled first.
  if (GetCapture()) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FFormState.Include(fsModal);
  HWND activeBefore = GetActiveWindow();
  // Modality by disabling: every other form that is enabled now waits for this one.
  std::vector<HWND> disabled;
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f == this || !f->HandleAllocated()) continue;
      HWND h = f->Handle();
      // Windows that are disabled already are not recorded. In nested modal forms the inner one
      // thus does not enable what the outer one has blocked.
      if (IsWindowVisible(h) && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        disabled.push_back(h);
      }
    }
  auto restore = [&] {
    // A form may have been destroyed during the loop, so each handle is checked before use.
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    FFormState.Exclude(fsModal);
  };
  try {
    FModalResult = mrNone;
    Show();
    SendMessage(Handle(), CM_ACTIVATE, 0, 0);
    // At least one message is handled before the result is looked at.
    do {
      if (!Application) throw EInvalidOperation("No application object for a modal loop");
      Application->HandleMessage();
    } while (!ModalLoopEnds());
    SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
    // The other forms are enabled before this one hides; with all of them disabled, Windows could
    // activate another program's window.
    restore();
    Hide();
  } catch (...) {
    restore();
    if (FVisible) Hide();
    throw;
  }
  if (activeBefore && IsWindow(activeBefore) && IsWindowVisible(activeBefore)) SetActiveWindow(activeBefore);
  return FModalResult;
}

bool TCustomForm::ModalLoopEnds() {
  // Termination ends the loop without asking OnCloseQuery.
  if (Application->Terminated()) FModalResult = mrCancel;
  else if (FModalResult != mrNone) CloseModal();
  return FModalResult != mrNone;
}

// Waits without disabling other forms. The result is mrNone if Done ended the wait, mrCancel if
// the application is terminating, and otherwise the form's own modal result.
TModalResult TCustomForm::WaitFor(const std::function<bool()>& Done) {
  if (!Application) throw EInvalidOperation("No application object to wait in");
  if (FFormState.Contains(fsModal) || FFormState.Contains(fsWaited))
    throw EInvalidOperation("The form is waited on already");
  FFormState.Include(fsWaited);
  FModalResult = mrNone;
  TModalResult result = mrNone;
  try {
    for (;;) {
      // Done is tested before a message is awaited, since a condition already met might bring
      // none, and again afterwards, so that it takes precedence over a close.
      if (Done && Done()) break;
      if (Application->Terminated()) {
        result = mrCancel;
        break;
      }
      Application->HandleMessage();
      if (Done && Done()) break;
      if (ModalLoopEnds()) {
        result = FModalResult;
        break;
      }
    }
  } catch (...) {
    FFormState.Exclude(fsWaited);
    if (FVisible) Hide();
    throw;
  }
  FFormState.Exclude(fsWaited);
  FModalResult = result;
  if (FVisible) Hide();
  return result;
}

// ---- focus -----------------------------------------------------------------------------------------

bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // An MDI child is activated through the client window that holds it.
  if (FFormStyle == fsMDIChild) SendMessage(::GetParent(Handle()), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Handle()), 0);
  else SetActiveWindow(Handle());
  if (FActiveControl && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  else ::SetFocus(Handle());
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) {
    if (Control && FActive && !Control->Focused() && Control->CanFocus()) ::SetFocus(Control->Handle());
    return;
  }
  if (Control && !ComponentState().Contains(csLoading)) {
    if (Control == this || !ContainsControl(Control)) throw EInvalidOperation("Invalid active control");
    // A hidden form accepts a control that cannot take the focus yet; the test applies only while
    // the form is visible.
    if (FVisible && !Control->CanFocus())
      throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  if (Control && FActive && FHandle) ::SetFocus(Control->Handle());
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control || !Control->CanFocus()) {
    if (Control) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    return;
  }
  if (FHandle && IsWindowVisible(FHandle)) {
    if (!FActive && !FNoActivate) SetActiveWindow(FHandle);
    // Exceptions from focus handlers should not travel through the system's SetFocus call.
    // TakeFocusError stores one here, and it is thrown again once SetFocus has returned.
    std::exception_ptr error;
    // Focus calls can nest, so the outer call's slot is kept and put back on both ways out.
    std::exception_ptr* outer = std::exchange(FFocusError, &error);
    try {
      ::SetFocus(Control->Handle());
    } catch (...) {
      FFocusError = outer;
      throw;
    }
    FFocusError = outer;
    if (error) std::rethrow_exception(error);
    // The window had the focus already (no WM_SETFOCUS came), but the form saw another control.
    if (GetFocus() == Control->Handle() && FFocusedControl != Control) SetFocusedControl(Control);
  } else {
    // Nothing can be focused yet; the control is remembered and gets the focus when the form is
    // activated.
    FActiveControl = Control;
  }
}

bool TCustomForm::TakeFocusError(std::exception_ptr Error) {
  // False means that no FocusControl call is waiting or that its slot holds an earlier error, and
  // the caller still has the exception to deal with.
  if (!FFocusError || *FFocusError) return false;
  *FFocusError = std::move(Error);
  return true;
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) {
    FActiveControl = Control;
    return true;
  }
  TWinControl* old = FFocusedControl;
  // CM_EXIT up from the old control to the first parent the new one shares, CM_ENTER down.
  TWinControl* common = nullptr;
  // Moving from an edit in box A to an edit in box B exits the edit and A, then enters B and its
  // edit. Within one box, the box gets neither message.
  if (old && Control)
    for (TWinControl* p = old; p; p = p->Parent())
      if (p->ContainsControl(Control)) {
        common = p;
        break;
      }
  // Both fields change before any handler runs, so handlers see the new state and a further focus
  // change can be detected.
  FFocusedControl = Control;
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  for (TWinControl* p = old; p && p != common && p != this; p = p->Parent()) p->Perform(CM_EXIT);
  std::vector<TWinControl*> enter;
  for (TWinControl* p = Control; p && p != common && p != this; p = p->Parent()) enter.push_back(p);
  // The list was built from the inside out, so it is walked backwards to enter the outermost
  // parent first.
  for (auto it = enter.rbegin(); it != enter.rend(); ++it) {
    if (FFocusedControl != Control) return false;  // an OnExit or OnEnter moved the focus on
    (*it)->Perform(CM_ENTER);
  }
  // Screen and the controls are told only when the change went through without being overtaken.
  if (Screen) Screen->SetActiveControl(Control);
  TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control), 0};
  Broadcast(m);
  return true;
}

// Makes the form forget a control, or a parent of one, that is leaving or can no longer hold the
// focus.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (!Control) return;
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    bool hadFocus = FActiveControl && FActiveControl->Focused();
    FActiveControl = nullptr;
    if (hadFocus && FHandle && !Destroying()) {
      // Cleared before the form window takes the focus, so the WM_SETFOCUS handler sends no
      // CM_EXIT to the control being dropped.
      FFocusedControl = nullptr;
      ::SetFocus(FHandle);
    }
  }
}

// ---- messages --------------------------------------------------------------------------------------

void TCustomForm::CMDialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is held, so this branch runs only without Alt.
  if (GetKeyState(VK_MENU) >= 0) {
    int key = static_cast<int>(Message.WParam);
    switch (key) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Tab moves forward and Shift+Tab back, through tab stops only; Ctrl+Tab is left to the
          // inherited handling.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          // Arrow keys move within the parent of the active control and do not ask for tab stops.
          FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
          Message.Result = 1;
          return;
        }
        break;
      default: break;
    }
  }
  TScrollingWinControl::CMDialogKey(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case WM_ACTIVATE: {
      bool active = LOWORD(Message.WParam) != WA_INACTIVE;
      if (active) {
        // A form that must not be activated ignores the message and leaves FActive unset.
        if (FNoActivate) return;
        FActive = true;
        if (Screen) Screen->SetActiveForm(this);
        if (FActiveControl && FActiveControl->CanFocus()) {
          ::SetFocus(FActiveControl->Handle());
        } else {
          // A remembered control that cannot take the focus is given up for the first one that
          // can, or else for the form's own window.
          FActiveControl = nullptr;
          SelectFirst();
          if (!FActiveControl) ::SetFocus(FHandle);
        }
        Activate();
      } else {
        // ShowingChanged and SetParent may have deactivated the form already; the check keeps
        // OnDeactivate from firing twice.
        if (FActive) {
          FActive = false;
          Deactivate();
        }
      }
      return;
    }
    case WM_MDIACTIVATE:
      if (FFormStyle == fsMDIChild) {
        // LParam names the child being activated; the child losing activation gets the same
        // message and therefore passes false.
        MDIActivated(reinterpret_cast<HWND>(Message.LParam) == FHandle);
        return;
      }
      break;
    case WM_MOUSEACTIVATE:
      if (FNoActivate) {
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    case WM_SETFOCUS:
      // The form's own window has the focus: no control of it is focused.
      if (FFocusedControl && FFocusedControl != this) {
        for (TWinControl* p = FFocusedControl; p && p != this; p = p->Parent()) p->Perform(CM_EXIT);
        FFocusedControl = nullptr;
      }
      break;
    case CM_RELEASE:
      // The object is gone after this, so the method returns without touching a member or calling
      // the base.
      delete this;
      return;
    case WM_MOVING:
      // The desktop moving a dockable form by its caption drags it to the dock sites.
      if (!FParent) {
        if (TControl* source = DesktopDockSource()) formsdrag::DesktopMove(source, this);
      }
      break;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off before
      // comparing.
      if ((Message.WParam & 0xFFF0) == SC_MINIMIZE) FWindowState = wsMinimized;
      if ((Message.WParam & 0xFFF0) == SC_MAXIMIZE) FWindowState = wsMaximized;
      if ((Message.WParam & 0xFFF0) == SC_RESTORE) FWindowState = wsNormal;
      break;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      if (info) {
        TRect f = FrameExtents();
        int fw = f.left + f.right, fh = f.top + f.bottom;
        // Constraints are meant for outer sizes, but the window covers only the client part. A
        // minimum width of 200 on a sizeable form becomes 192.
        if (FConstraints->GetMinWidth() > 0) info->ptMinTrackSize.x = FConstraints->GetMinWidth() - fw;
        if (FConstraints->GetMinHeight() > 0) info->ptMinTrackSize.y = FConstraints->GetMinHeight() - fh;
        if (FConstraints->GetMaxWidth() > 0) info->ptMaxTrackSize.x = FConstraints->GetMaxWidth() - fw;
        if (FConstraints->GetMaxHeight() > 0) info->ptMaxTrackSize.y = FConstraints->GetMaxHeight() - fh;
      }
      Message.Result = 0;
      return;
    }
    default: break;
  }
  TScrollingWinControl::Dispatch(Message);
}

// The form's own handler comes first, and ShortCutHook is asked only if it did not take the key.
bool TCustomForm::IsShortCut(Word Key, TShiftState Shift) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Key, Shift, handled);
  if (handled) return true;
  if (ShortCutHook) return ShortCutHook(this, Key, Shift);
  return false;
}

void TCustomForm::UpdateActions() {
  std::vector<TComponent*> all;
  // The list is copied first, since an action's update handler may add or remove components during
  // the loop.
  for (int i = 0; i < ComponentCount(); ++i) all.push_back(Components(i));
  for (TComponent* c : all) {
    if (auto* control = dynamic_cast<TControl*>(c)) {
      // A hidden control is still updated if it has an action link, because the action may be what
      // makes it visible again.
      if (control->GetVisible() || control->ActionLink()) control->InitiateAction();
    }
  }
}

RK4T_PUBLISHED(TControlScrollBar)
RK4T_PUBLISHED(TScrollingWinControl)
RK4T_PUBLISHED(TScrollBox)
RK4T_PUBLISHED(TCustomForm)
RK4T_PUBLISHED(TForm)
