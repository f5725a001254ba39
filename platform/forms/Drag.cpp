// Dragging controls onto controls: one drag at a time, driven by the mouse messages of the window
// that holds the mouse for it, across every form of the program.
#include <cstdlib>
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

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
};
TDragState_ gDrag;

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

// Asks the target under Pos, telling the previous one it was left.
void DragTo(const TPoint& Pos) {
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
  DoStartDrag(object);
  if (gDrag.Object) return;  // OnStartDrag began another drag
  gDrag.Source = this;
  gDrag.Host = host;
  if (!object) {
    gDrag.Owned = std::make_unique<TDragControlObject>(this);
    object = gDrag.Owned.get();
  }
  gDrag.Object = object;
  gDrag.Start = CursorPos();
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
  if (!gDrag.Object || Host != gDrag.Host) return false;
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
