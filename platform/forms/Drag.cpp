// Dragging controls onto controls: one drag at a time, driven by the mouse messages of the window
// that holds the mouse for it, across every form of the program. A dock drag (DragKind dkDock)
// looks for dock sites instead of drop targets and shows where the control would go with a frame
// on the screen; one that the desktop drives (a form moved by its caption) follows the desktop's
// pointer instead of the mouse messages.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"

struct DragAccess {
  static void StartDock(TControl* Control, TDragDockObject*& Object) { Control->DoStartDock(Object); }
  // Where the control floats again once it leaves the site it was dropped on.
  static void KeepFloatRect(TControl* Control, const TRect& R) {
    Control->FFloatRect = R;
    Control->FUndockWidth = R.Width();
    Control->FUndockHeight = R.Height();
  }
};

namespace {

struct TDragState_ {
  TControl* Source = nullptr;
  TWinControl* Host = nullptr;         // the window whose mouse messages drive the drag
  TDragObject* Object = nullptr;
  std::unique_ptr<TDragObject> Owned;  // the object made here when OnStartDrag gave none
  TPoint Start;
  int Threshold = DefaultDragThreshold;
  bool Active = false;                 // past the threshold: targets are being asked
  bool Accepted = false;
  TControl* Target = nullptr;
  bool Dock = false;                   // a dock drag: targets are dock sites
  bool Desktop = false;                // the desktop moves the window: its pointer drives the drag
  TPoint LastPoll;
  TRect FloatBefore;                   // a desktop drag: the window's bounds before the desktop moved it
};
TDragState_ gDrag;

// The timer of a drag the desktop drives, on the moving window.
constexpr UINT_PTR kDesktopDockTimer = 0xD0C4;
constexpr UINT kDesktopDockPollMs = 20;

std::vector<TWinControl*>& DockSites() {
  static std::vector<TWinControl*> sites;
  return sites;
}

// ---- the dock rectangle on the screen: a frame of a grey dither, 3 pixels wide -------------------

constexpr int kFrameWidth = 3;
HWND gFeedback = nullptr;
TRect gFeedbackRect;

LRESULT FeedbackProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // The dither the desktop shows a drag frame with: every other pixel dark.
      HBRUSH light = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
      FillRect(dc, &r, light);
      DeleteObject(light);
      HBRUSH dark = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
      auto dither = [&](int l, int t, int rr, int b) {
        for (int y = t; y < b; ++y)
          for (int x = l + ((y + l) & 1); x < rr; x += 2) {
            RECT px{x, y, x + 1, y + 1};
            FillRect(dc, &px, dark);
          }
      };
      const int w = r.right, h = r.bottom, f = kFrameWidth;
      dither(0, 0, w, std::min(f, h));
      dither(0, std::max(0, h - f), w, h);
      dither(0, f, std::min(f, w), h - f);
      dither(std::max(0, w - f), f, w, h - f);
      DeleteObject(dark);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void HideFeedback() {
  if (gFeedback && IsWindow(gFeedback)) DestroyWindow(gFeedback);
  gFeedback = nullptr;
  gFeedbackRect = TRect();
}

void ShowFeedback(const TRect& R) {
  if (R.IsEmpty()) {
    HideFeedback();
    return;
  }
  if (gFeedback && R == gFeedbackRect) return;
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = FeedbackProc;
    wc.lpszClassName = "TDockFeedback";
    RegisterClass(&wc);
    registered = true;
  }
  if (!gFeedback) {
    gFeedback = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "TDockFeedback",
                               "", WS_POPUP, R.left, R.top, R.Width(), R.Height(), nullptr, nullptr, nullptr, nullptr);
    if (!gFeedback) return;
  } else {
    SetWindowPos(gFeedback, HWND_TOPMOST, R.left, R.top, R.Width(), R.Height(), SWP_NOACTIVATE);
  }
  gFeedbackRect = R;
  ShowWindow(gFeedback, SW_SHOWNOACTIVATE);
  // Only the frame shows: what lies inside stays in sight. The shape goes to the desktop's window,
  // which exists once shown.
  HRGN outer = CreateRectRgn(0, 0, R.Width(), R.Height());
  if (R.Width() > 2 * kFrameWidth && R.Height() > 2 * kFrameWidth) {
    HRGN inner = CreateRectRgn(kFrameWidth, kFrameWidth, R.Width() - kFrameWidth, R.Height() - kFrameWidth);
    CombineRgn(outer, outer, inner, RGN_DIFF);
    DeleteObject(inner);
  }
  SetWindowRgn(gFeedback, outer, TRUE);
  InvalidateRect(gFeedback, nullptr, TRUE);
}

// ---- finding a dock site ---------------------------------------------------------------------------

bool InsideDragged(TWinControl* Site, TControl* Control) {
  for (TControl* c = Site; c; c = c->Parent())
    if (c == Control) return true;
  // The host it floats in is no site for it either.
  return Control->Floating() && Site == Control->GetHostDockSite();
}

// The site under Pos that would take Control: the smallest influence rectangle holding Pos wins,
// so that a site inside another is reachable.
TWinControl* FindDockSite(TControl* Control, const TPoint& Pos) {
  TWinControl* best = nullptr;
  long bestArea = 0;
  for (TWinControl* site : std::vector<TWinControl*>(DockSites())) {
    if (!site->GetDockSite() || !site->Showing() || !site->Enabled() || InsideDragged(site, Control)) continue;
    TRect influence;
    bool canDock = true;
    site->GetSiteInfo(Control, influence, Pos, canDock);
    if (!canDock || !influence.Contains(Pos)) continue;
    long area = long(influence.Width()) * influence.Height();
    if (!best || area < bestArea) {
      best = site;
      bestArea = area;
    }
  }
  return best;
}

TObject* SourceOf(TDragObject* o) {
  if (auto* c = dynamic_cast<TDragControlObject*>(o)) return c->Control;
  return o;
}

TPoint CursorPos() {
  POINT p;
  GetCursorPos(&p);
  return TPoint(p.x, p.y);
}

void ShowDragCursor() {
  TPoint p = gDrag.Object->DragPos;
  ::SetCursor(CursorHandle(gDrag.Object->GetDragCursor(gDrag.Accepted, p.x, p.y)));
}

// Asks the dock site under Pos, telling the previous one it was left, and shows the rectangle the
// control would take.
void DockTo(const TPoint& Pos) {
  auto* o = static_cast<TDragDockObject*>(gDrag.Object);
  o->DragPos = Pos;
  TControl* control = o->Control;
  TWinControl* site = FindDockSite(control, Pos);
  if (gDrag.Target && gDrag.Target != site) {
    auto* old = static_cast<TWinControl*>(gDrag.Target);
    gDrag.Target = nullptr;
    bool ignored = false;
    TPoint p = old->ScreenToClient(Pos);
    old->DockOver(o, p.x, p.y, dsDragLeave, ignored);
    if (!gDrag.Object) return;
  }
  TDragState state = gDrag.Target == site ? dsDragMove : dsDragEnter;
  gDrag.Target = site;
  o->DragTarget = site;
  gDrag.Accepted = false;
  if (site) {
    TPoint p = site->ScreenToClient(Pos);
    gDrag.Accepted = true;
    site->DockOver(o, p.x, p.y, state, gDrag.Accepted);
    if (!gDrag.Object) return;
  }
  o->Floating = !gDrag.Accepted;
  if (o->Floating) {
    TPoint tl(Pos.x - o->GrabOffset.x, Pos.y - o->GrabOffset.y);
    o->DockRect = TRect(tl.x, tl.y, tl.x + o->FloatSize.cx, tl.y + o->FloatSize.cy);
  }
  // The desktop shows the floating window moving itself; only a site's rectangle is drawn then.
  if (gDrag.Desktop && o->Floating) HideFeedback();
  else ShowFeedback(o->DockRect);
  ::SetCursor(CursorHandle(crDefault));
}

// Asks the target under Pos, telling the previous one it was left.
void DragTo(const TPoint& Pos) {
  if (gDrag.Dock) {
    DockTo(Pos);
    return;
  }
  TDragObject* o = gDrag.Object;
  o->DragPos = Pos;
  TControl* target = FindDragTarget(Pos, false);
  TObject* source = SourceOf(o);
  if (gDrag.Target && gDrag.Target != target) {
    TControl* old = gDrag.Target;
    gDrag.Target = nullptr;
    bool ignored = false;
    TPoint p = old->ScreenToClient(Pos);
    old->DragOver(source, p.x, p.y, dsDragLeave, ignored);
    if (!gDrag.Object) return;  // the handler ended the drag
  }
  TDragState state = gDrag.Target == target ? dsDragMove : dsDragEnter;
  gDrag.Target = target;
  o->DragTarget = target;
  gDrag.Accepted = false;
  if (target) {
    TPoint p = target->ScreenToClient(Pos);
    target->DragOver(source, p.x, p.y, state, gDrag.Accepted);
    if (!gDrag.Object) return;
  }
  ShowDragCursor();
}

// Ends a dock drag: into the site that accepts it, or floating where it was dropped.
void DockDone(TDragState_& d, bool Drop) {
  auto* o = static_cast<TDragDockObject*>(d.Object);
  HideFeedback();
  if (d.Desktop && d.Host && d.Host->HandleAllocated()) KillTimer(d.Host->Handle(), kDesktopDockTimer);
  auto* site = static_cast<TWinControl*>(d.Target);
  if (site && d.Active) {
    // The site hears it is left; the rectangle stays the one decided by the last move.
    TRect rect = o->DockRect;
    bool ignored = false;
    TPoint p = site->ScreenToClient(o->DragPos);
    site->DockOver(o, p.x, p.y, dsDragLeave, ignored);
    o->DockRect = rect;
  }
  if (d.Source && d.Active) {
    TControlState st = d.Source->ControlState();
    st.Exclude(csClicked);
    st.Exclude(csLButtonDown);
    d.Source->SetControlState(st);
    if (d.Source->MouseCapture()) d.Source->SetMouseCapture(false);
  }
  if (!d.Desktop && d.Active && d.Host && d.Host->HandleAllocated() && ::GetCapture() == d.Host->Handle())
    ReleaseCapture();
  ::SetCursor(CursorHandle(crDefault));
  TControl* control = o->Control;
  TObject* target = nullptr;
  TPoint tp(0, 0);
  if (Drop && d.Active && control) {
    if (site && d.Accepted) {
      tp = site->ScreenToClient(o->DragPos);
      site->DockDrop(o, tp.x, tp.y);
      // Its old site may have kept it.
      o->Dropped = control->GetHostDockSite() == site;
      if (o->Dropped) target = site;
      // Docking took the window's bounds where the desktop left it, at the drop; it floated before
      // the move began.
      if (o->Dropped && d.Desktop && !d.FloatBefore.IsEmpty()) DragAccess::KeepFloatRect(control, d.FloatBefore);
    } else if (!d.Desktop) {
      // Dropped where no site takes it: it floats there. The desktop has put a moved window
      // there itself.
      o->Dropped = control->ManualFloat(o->DockRect);
    }
  }
  o->Finished(target, tp.x, tp.y, o->Dropped);
}

// Ends the drag: a drop on an accepting target, or nothing.
void DragDone(bool Drop) {
  if (!gDrag.Object) return;
  TDragState_ d = std::move(gDrag);
  gDrag = TDragState_();
  TDragObject* o = d.Object;
  TPoint pos = o->DragPos;
  bool accepted = Drop && d.Active && d.Target && d.Accepted;
  o->Cancelling = !Drop;
  o->Dropped = accepted;
  TObject* source = SourceOf(o);
  if (d.Dock) {
    DockDone(d, Drop);
    return;
  }
  if (d.Target && d.Active) {
    bool ignored = false;
    TPoint p = d.Target->ScreenToClient(pos);
    d.Target->DragOver(source, p.x, p.y, dsDragLeave, ignored);
  }
  if (d.Source && d.Active) {
    // The press that started the drag is over: no click, no held mouse.
    TControlState st = d.Source->ControlState();
    st.Exclude(csClicked);
    st.Exclude(csLButtonDown);
    d.Source->SetControlState(st);
    if (d.Active && d.Source->MouseCapture()) d.Source->SetMouseCapture(false);
  }
  if (d.Active && d.Host && d.Host->HandleAllocated() && ::GetCapture() == d.Host->Handle()) ReleaseCapture();
  ::SetCursor(CursorHandle(crDefault));
  TPoint tp = accepted ? d.Target->ScreenToClient(pos) : TPoint(0, 0);
  if (accepted) d.Target->DragDrop(source, tp.x, tp.y);
  o->Finished(accepted ? d.Target : nullptr, tp.x, tp.y, accepted);
}

}  // namespace

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, int, int, bool) {}

TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

void TDragDockObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (!Accepted && Cancelling) Control->DragCanceled();
  Control->DoEndDock(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? Control->GetDragCursor() : crNoDrop;
}

void TDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (!Accepted && Cancelling) Control->DragCanceled();
  Control->DoEndDrag(Target, X, Y);
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (gDrag.Object) {
    if (gDrag.Source == this) return;
    throw EInvalidOperation("Another control is being dragged");
  }
  TWinControl* host = dynamic_cast<TWinControl*>(this);
  if (!host) host = Parent();
  if (!host || !host->HandleAllocated()) throw EInvalidOperation("Control '%s' has no window to drag from", {Name()});
  TDragObject* object = nullptr;
  const bool dock = FDragKind == dkDock;
  if (dock) {
    TDragDockObject* d = nullptr;
    DoStartDock(d);
    object = d;
  } else {
    DoStartDrag(object);
  }
  if (gDrag.Object) return;  // OnStartDrag began another drag
  gDrag.Source = this;
  gDrag.Host = host;
  gDrag.Dock = dock;
  if (!object) {
    if (dock) gDrag.Owned = std::make_unique<TDragDockObject>(this);
    else gDrag.Owned = std::make_unique<TDragControlObject>(this);
    object = gDrag.Owned.get();
  }
  gDrag.Object = object;
  gDrag.Start = CursorPos();
  if (auto* d = dynamic_cast<TDragDockObject*>(object)) {
    // It floats at the size it has floating, held where the mouse holds it now.
    TRect r;
    if (Floating()) {
      r = FHostDockSite ? FHostDockSite->BoundsRect() : BoundsRect();
    } else {
      TPoint tl = FParent ? FParent->ClientToScreen(TPoint(FLeft, FTop)) : TPoint(FLeft, FTop);
      r = TRect(tl.x, tl.y, tl.x + GetUndockWidth(), tl.y + GetUndockHeight());
    }
    d->FloatSize = TSize(r.Width(), r.Height());
    d->GrabOffset = TPoint(std::clamp<int>(gDrag.Start.x - r.left, 0, std::max(0, r.Width() - 1)),
                           std::clamp<int>(gDrag.Start.y - r.top, 0, std::max(0, r.Height() - 1)));
  }
  gDrag.Threshold = Threshold < 0 ? DefaultDragThreshold : Threshold;
  object->DragPos = gDrag.Start;
  // The host window takes the mouse: moves over other windows and forms still come to the drag.
  if (!MouseCapture()) SetCaptureControl(this);
  if (Immediate) {
    gDrag.Active = true;
    DragTo(gDrag.Start);
  }
}

void TControl::EndDrag(bool Drop) {
  if (gDrag.Object && gDrag.Source == this) DragDone(Drop);
}

bool TControl::Dragging() const { return gDrag.Object && gDrag.Source == this; }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragCanceled() {}

void CancelDrag() { DragDone(false); }

namespace formsdrag {

bool HandleMessage(TWinControl* Host, TMessage& Message) {
  if (!gDrag.Object) return false;
  if (Host != gDrag.Host) {
    // A release queued before the drag took the mouse reaches the window pressed on: the drag
    // never began, the press was a click there, and the mouse is free again.
    if (!gDrag.Active && !gDrag.Desktop && (Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP)) {
      TControl* source = gDrag.Source;
      DragDone(true);
      if (source && source->MouseCapture()) source->SetMouseCapture(false);
    }
    return false;
  }
  if (gDrag.Desktop) {
    // The desktop has the mouse: its pointer, asked on a timer, drives the drag.
    if (Message.Msg != WM_TIMER || Message.WParam != kDesktopDockTimer) return false;
    POINT p;
    bool down = false;
    if (!winsys::DesktopPointer(&p, &down)) {
      DragDone(false);
      return true;
    }
    gDrag.Object->DragPos = TPoint(p.x, p.y);
    if (!down) DragDone(true);
    else if (TPoint(p.x, p.y) != gDrag.LastPoll) {
      gDrag.LastPoll = TPoint(p.x, p.y);
      DragTo(gDrag.LastPoll);
    }
    return true;
  }
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      TPoint pos = Host->ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      if (!gDrag.Active) {
        if (std::abs(pos.x - gDrag.Start.x) < gDrag.Threshold && std::abs(pos.y - gDrag.Start.y) < gDrag.Threshold)
          return true;
        gDrag.Active = true;
      }
      DragTo(pos);
      return true;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP:
      if (!gDrag.Active) {
        // Released before the drag began: an ordinary click, the control sees it.
        DragDone(true);
        return false;
      }
      gDrag.Object->DragPos =
          Host->ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      DragDone(true);
      return true;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
      return gDrag.Active;
    case WM_CANCELMODE:
      DragDone(false);
      return false;
    default: return false;
  }
}

bool Active() { return gDrag.Object != nullptr; }

void DesktopMove(TControl* Control, TWinControl* Window) {
  if (gDrag.Object) {
    if (gDrag.Desktop && gDrag.Source == Control && gDrag.Object) {
      POINT p;
      bool down = false;
      if (winsys::DesktopPointer(&p, &down) && down && TPoint(p.x, p.y) != gDrag.LastPoll) {
        gDrag.LastPoll = TPoint(p.x, p.y);
        DragTo(gDrag.LastPoll);
      }
    }
    return;
  }
  POINT p;
  bool down = false;
  const bool told = winsys::DesktopPointer(&p, &down);
  if (!Control || !Window || !Window->HandleAllocated() || !told || !down) return;
  TDragDockObject* object = nullptr;
  DragAccess::StartDock(Control, object);
  if (gDrag.Object) return;
  gDrag.Source = Control;
  gDrag.Host = Window;
  gDrag.Dock = true;
  gDrag.Desktop = true;
  gDrag.Active = true;
  if (!object) {
    gDrag.Owned = std::make_unique<TDragDockObject>(Control);
    object = static_cast<TDragDockObject*>(gDrag.Owned.get());
  }
  gDrag.Object = object;
  gDrag.Start = TPoint(p.x, p.y);
  gDrag.LastPoll = gDrag.Start;
  TRect r = Window->BoundsRect();
  gDrag.FloatBefore = r;
  object->FloatSize = TSize(r.Width(), r.Height());
  object->GrabOffset = TPoint(p.x - r.left, p.y - r.top);
  object->DragPos = gDrag.Start;
  SetTimer(Window->Handle(), kDesktopDockTimer, kDesktopDockPollMs, nullptr);
  DragTo(gDrag.Start);
}

HWND DockFeedbackWindow() { return gFeedback; }

void RegisterDockSite(TWinControl* Site, bool Register) {
  auto& sites = DockSites();
  sites.erase(std::remove(sites.begin(), sites.end(), Site), sites.end());
  if (Register) sites.push_back(Site);
}

void ControlGone(TControl* Control) {
  if (!gDrag.Object) return;
  if (gDrag.Source == Control || gDrag.Host == Control) {
    // Nobody left to tell: forget the drag.
    gDrag.Source = nullptr;
    gDrag.Host = nullptr;
    gDrag.Target = nullptr;
    if (auto* c = dynamic_cast<TDragControlObject*>(gDrag.Object); c && c->Control == Control) {
      gDrag = TDragState_();
      ::SetCursor(CursorHandle(crDefault));
      return;
    }
    DragDone(false);
  } else if (gDrag.Target == Control) {
    gDrag.Target = nullptr;
    if (gDrag.Object) gDrag.Object->DragTarget = nullptr;
  }
}

}  // namespace formsdrag
