#include "platform/winsys/sdl/X11Dnd.h"

// Our headers before Xlib's: its macros (None, Bool, Status) clash with our names.
#include "platform/winsys/Ole.h"
#include "platform/winsys/WinSysControl.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <set>
#include <cstdio>

namespace winsys::x11 {

namespace {

constexpr long kVersion = 5;
// A drop target that neither answers nor reads our data this long is given up.
constexpr auto kDropSilence = std::chrono::milliseconds(5000);

// Another program's drag: its types, fetched from its XdndSelection when a target asks.
class XdndOffer : public DesktopOffer {
 public:
  XdndOffer(SelectionOwner& side, std::vector<std::string> types) : side_(side), types_(std::move(types)) {}
  std::vector<std::string> Targets() const override { return types_; }
  std::optional<std::string> Fetch(const std::string& target) override {
    return side_.Read(SelectionOwner::Which::Drag, target, time_, 3000);
  }
  unsigned long time_ = CurrentTime;

 private:
  SelectionOwner& side_;
  std::vector<std::string> types_;
};

}  // namespace

struct DndBridge::Impl {
  SelectionOwner& side;
  ::Display* d;
  ::Window own;
  ::Atom aware, proxy, enter, position, status, leave, drop, finished, typeList, actionList, copy, move, link, wmState;

  // Another program's drag over our windows.
  struct Incoming {
    ::Window source = 0;
    ::Window echo = 0;  // the window the source addresses as its target
    std::shared_ptr<XdndOffer> offer;
    DWORD allowed = 0;
    POINT pt;
  } in;

  // Our drag over another program's window.
  struct Outgoing {
    ::Window target = 0, sendTo = 0;
    long version = 0;
    bool waiting = false;  // a position waits for its status
    bool pending = false;  // a newer position to send once it comes
    POINT pt, pendingPt;
    ::Atom action = 0, pendingAction = 0;
    bool accepted = false;
    DWORD effect = 0;
    bool finished = false, finishedOk = false;
    ::Atom finishedAction = 0;
  } out;
  // Our drop, until the target has told what it did.
  struct Dropping {
    enum Stage { Idle, AwaitStatus, AwaitFinished, Done } stage = Idle;
    DWORD effect = 0;
    std::chrono::steady_clock::time_point quietUntil;
    unsigned long served = 0;  // requests for our data answered when last looked
  } dropping;
  bool offered = false;  // the drag's data is on the XdndSelection
  std::set<unsigned long> ours;  // our top-level windows
  TransferData offerData;

  explicit Impl(SelectionOwner& s)
      : side(s), d(static_cast<::Display*>(s.Connection())), own(s.OwnWindow()) {
    aware = s.InternAtom("XdndAware");
    proxy = s.InternAtom("XdndProxy");
    enter = s.InternAtom("XdndEnter");
    position = s.InternAtom("XdndPosition");
    status = s.InternAtom("XdndStatus");
    leave = s.InternAtom("XdndLeave");
    drop = s.InternAtom("XdndDrop");
    finished = s.InternAtom("XdndFinished");
    typeList = s.InternAtom("XdndTypeList");
    actionList = s.InternAtom("XdndActionList");
    copy = s.InternAtom("XdndActionCopy");
    move = s.InternAtom("XdndActionMove");
    link = s.InternAtom("XdndActionLink");
    wmState = s.InternAtom("WM_STATE");
  }

  DWORD EffectOf(::Atom action) const {
    return action == copy ? DROPEFFECT_COPY : action == move ? DROPEFFECT_MOVE : action == link ? DROPEFFECT_LINK : 0;
  }
  ::Atom ActionOf(DWORD effect) const {
    return effect & DROPEFFECT_MOVE ? move : effect & DROPEFFECT_COPY ? copy : effect & DROPEFFECT_LINK ? link : None;
  }

  // The 32-bit items of a window property (atoms, windows), none when it is missing.
  std::vector<long> Longs(::Window w, ::Atom property, ::Atom type) {
    std::vector<long> values;
    ::Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &items, &after, &data) == Success &&
        data && format == 32 && actual == type) {
      const long* v = reinterpret_cast<const long*>(data);
      values.assign(v, v + items);
    }
    if (data) XFree(data);
    return values;
  }

  void Send(::Window to, ::Window window, ::Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = window;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    long* l = e.xclient.data.l;
    l[0] = l0, l[1] = l1, l[2] = l2, l[3] = l3, l[4] = l4;
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
  }

  DWORD KeysNow() {
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return (mask & ControlMask ? MK_CONTROL : 0) | (mask & ShiftMask ? MK_SHIFT : 0) | (mask & Button1Mask ? MK_LBUTTON : 0);
  }

  // ---- target ----

  // The source's window ends with its program: the drag is over then, whatever the source said.
  void Watch(::Window w, bool on) {
    if (w) XSelectInput(d, w, on ? StructureNotifyMask : NoEventMask);
  }
  void Forget() {
    Watch(in.source, false);
    in = Incoming();
  }

  void OnEnter(const XClientMessageEvent& m) {
    if (in.offer) DesktopDragLeave();
    Forget();
    in.source = static_cast<::Window>(m.data.l[0]);
    in.echo = m.window;
    Watch(in.source, true);
    // Gone before we watched it: no drag to take.
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, in.source, &a)) {
      in = Incoming();
      return;
    }
    std::vector<std::string> types;
    if (m.data.l[1] & 1) {
      for (long atom : Longs(in.source, typeList, XA_ATOM))
        if (std::string name = side.AtomName(static_cast<unsigned long>(atom)); !name.empty()) types.push_back(name);
    } else {
      for (int k = 2; k < 5; ++k)
        if (m.data.l[k]) types.push_back(side.AtomName(static_cast<unsigned long>(m.data.l[k])));
    }
    in.offer = std::make_shared<XdndOffer>(side, std::move(types));
    // The source's list of actions is read once: it stays for the drag.
    for (long atom : Longs(in.source, actionList, XA_ATOM)) in.allowed |= EffectOf(static_cast<::Atom>(atom));
  }

  void OnPosition(const XClientMessageEvent& m) {
    if (!in.offer || static_cast<::Window>(m.data.l[0]) != in.source) return;
    in.echo = m.window;
    in.pt = POINT(static_cast<int>((m.data.l[2] >> 16) & 0xFFFF), static_cast<int>(m.data.l[2] & 0xFFFF));
    if (m.data.l[3]) in.offer->time_ = static_cast<unsigned long>(m.data.l[3]);
    DWORD allowed = in.allowed | EffectOf(static_cast<::Atom>(m.data.l[4]));
    if (!allowed) allowed = DROPEFFECT_COPY;
    const DWORD effect = DesktopDragOver(in.offer, in.pt, KeysNow(), allowed);
    Send(in.source, in.source, status, static_cast<long>(in.echo), effect ? 1 | 2 : 2, 0, 0,
         static_cast<long>(effect ? ActionOf(effect) : None));
  }

  void OnLeave(const XClientMessageEvent& m) {
    if (!in.offer || static_cast<::Window>(m.data.l[0]) != in.source) return;
    DesktopDragLeave();
    Forget();
  }

  void OnSourceGone(const XDestroyWindowEvent& e) {
    if (!in.offer || e.window != in.source) return;
    DesktopDragLeave();
    in = Incoming();
  }

  void OnDrop(const XClientMessageEvent& m) {
    if (!in.offer || static_cast<::Window>(m.data.l[0]) != in.source) return;
    if (m.data.l[2]) in.offer->time_ = static_cast<unsigned long>(m.data.l[2]);
    Watch(in.source, false);
    Incoming drag = std::move(in);
    in = Incoming();
    DWORD allowed = drag.allowed ? drag.allowed : DROPEFFECT_COPY;
    const DWORD effect = DesktopDragDrop(drag.offer, drag.pt, KeysNow() & ~static_cast<DWORD>(MK_LBUTTON),
                                         allowed | DROPEFFECT_COPY);
    // A move asks the source to delete what it dragged, as toolkits expect of a target.
    if (effect == DROPEFFECT_MOVE) side.Read(SelectionOwner::Which::Drag, "DELETE", drag.offer->time_, 1000);
    Send(drag.source, drag.source, finished, static_cast<long>(drag.echo), effect ? 1 : 0,
         static_cast<long>(effect ? ActionOf(effect) : None), 0, 0);
  }

  // ---- source ----

  // The XdndAware window of another program under the point, with the window to send to (its
  // proxy) and the version to speak; 0 when there is none.
  ::Window FindTarget(POINT pt, ::Window& sendTo, long& version) {
    const ::Window w = WindowAt(DefaultRootWindow(d), pt.x, pt.y, 0);
    if (!w) return 0;
    const std::vector<long> v = Longs(w, aware, XA_ATOM);
    if (v.empty()) return 0;
    version = std::min<long>(kVersion, v[0]);
    sendTo = w;
    const std::vector<long> p = Longs(w, proxy, XA_WINDOW);
    if (!p.empty()) {
      const std::vector<long> self = Longs(static_cast<::Window>(p[0]), proxy, XA_WINDOW);
      if (!self.empty() && self[0] == p[0]) sendTo = static_cast<::Window>(p[0]);
    }
    // One of our own windows: the window system carries that drag itself.
    if (sendTo == own || version < 3) return 0;
    return w;
  }

  // The topmost viewable window under a point (x, y relative to parent) that is XdndAware or a
  // client of the window manager (WM_STATE), searched down from parent as a source must: frames
  // of the window manager hold their client among windows of their own. Our windows are passed over.
  ::Window WindowAt(::Window parent, int x, int y, int depth) {
    if (depth > 12) return 0;
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
    ::Window found = 0;
    for (unsigned int k = count; k-- > 0 && !found;) {
      XWindowAttributes a;
      // Our own windows (a drag image under the pointer) are not where the drag goes.
      if (ours.count(children[k])) continue;
      if (!XGetWindowAttributes(d, children[k], &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
      if (x < a.x || y < a.y || x >= a.x + a.width + 2 * a.border_width || y >= a.y + a.height + 2 * a.border_width)
        continue;
      if (!Longs(children[k], aware, XA_ATOM).empty() || HasWmState(children[k])) {
        found = children[k];
      } else {
        // A window holding no client there (the frame of our own drag image) lets the search go on below.
        found = WindowAt(children[k], x - a.x - a.border_width, y - a.y - a.border_width, depth + 1);
      }
    }
    if (children) XFree(children);
    return found;
  }

  bool HasWmState(::Window w) {
    ::Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &actual, &format, &items, &after,
                                        &data) == Success &&
                     actual != None;
    if (data) XFree(data);
    return has;
  }

  void SendPosition(POINT pt, ::Atom action) {
    out.waiting = true;
    out.pt = pt;
    out.action = action;
    Send(out.sendTo, out.target, position, static_cast<long>(own), 0,
         (static_cast<long>(pt.x & 0xFFFF) << 16) | (pt.y & 0xFFFF), CurrentTime, static_cast<long>(action));
  }

  void Heard() { dropping.quietUntil = std::chrono::steady_clock::now() + kDropSilence; }

  void OnStatus(const XClientMessageEvent& m) {
    if (!out.target) return;
    Heard();
    out.waiting = false;
    out.accepted = m.data.l[1] & 1;
    out.effect = out.accepted ? EffectOf(static_cast<::Atom>(m.data.l[4])) : 0;
    if (out.accepted && !out.effect) out.effect = EffectOf(out.action);
    if (out.pending) {
      out.pending = false;
      SendPosition(out.pendingPt, out.pendingAction);
    }
    DragOutAnswered();
  }

  void OnFinished(const XClientMessageEvent& m) {
    // Only from the target we dropped on: a late word from an earlier one is not this drop's.
    const ::Window from = static_cast<::Window>(m.data.l[0]);
    if (!out.target || dropping.stage != Dropping::AwaitFinished || (from != out.target && from != out.sendTo)) return;
    Heard();
    out.finished = true;
    out.finishedOk = out.version < 5 || (m.data.l[1] & 1);
    out.finishedAction = out.version < 5 ? None : static_cast<::Atom>(m.data.l[2]);
    DragOutAnswered();
  }

  void Finish(DWORD effect) {
    dropping.stage = Dropping::Done;
    dropping.effect = effect;
    out = Outgoing();
  }

  // Takes the drop as far as the target's answers allow.
  void Advance() {
    if (dropping.stage == Dropping::AwaitStatus) {
      // The status of the last position decides (OnStatus sends a position still to go).
      if (out.waiting || out.pending) return;
      if (!out.accepted) {
        Send(out.sendTo, out.target, leave, static_cast<long>(own), 0, 0, 0, 0);
        Finish(0);
        return;
      }
      Send(out.sendTo, out.target, drop, static_cast<long>(own), 0, CurrentTime, 0, 0);
      dropping.stage = Dropping::AwaitFinished;
    }
    if (dropping.stage == Dropping::AwaitFinished && out.finished)
      Finish(out.finishedOk ? (out.finishedAction != None ? EffectOf(out.finishedAction) : out.effect) : 0);
  }
};

DndBridge::DndBridge(SelectionOwner& side) : impl_(std::make_unique<Impl>(side)) {
  Impl& i = *impl_;
  // Our own window is the proxy of all of ours: it names itself and speaks the protocol.
  const long version = kVersion;
  XChangeProperty(i.d, i.own, i.aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
  const long self = static_cast<long>(i.own);
  XChangeProperty(i.d, i.own, i.proxy, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
  XFlush(i.d);
  side.onEvent = [this](const void* e) { HandleMessage(e); };
}

DndBridge::~DndBridge() { impl_->side.onEvent = nullptr; }

void DndBridge::Accept(void* display, unsigned long xid) {
  Impl& i = *impl_;
  if (!xid || !display) return;
  i.ours.insert(xid);
  // On the window's own connection: its requests (SDL takes its drop mark away on creation) come
  // in order with ours only there.
  ::Display* d = static_cast<::Display*>(display);
  const long version = kVersion;
  XChangeProperty(d, xid, XInternAtom(d, "XdndAware", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  const long self = static_cast<long>(i.own);
  XChangeProperty(d, xid, XInternAtom(d, "XdndProxy", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&self), 1);
}

void DndBridge::HandleMessage(const void* event) {
  Impl& i = *impl_;
  if (static_cast<const XEvent*>(event)->type == DestroyNotify) {
    i.OnSourceGone(static_cast<const XEvent*>(event)->xdestroywindow);
    return;
  }
  if (static_cast<const XEvent*>(event)->type != ClientMessage) return;
  const XClientMessageEvent& m = static_cast<const XEvent*>(event)->xclient;
  if (m.format != 32) return;
  if (m.message_type == i.enter) i.OnEnter(m);
  else if (m.message_type == i.position) i.OnPosition(m);
  else if (m.message_type == i.leave) i.OnLeave(m);
  else if (m.message_type == i.drop) i.OnDrop(m);
  else if (m.message_type == i.status) i.OnStatus(m);
  else if (m.message_type == i.finished) i.OnFinished(m);
}

DWORD DndBridge::Over(POINT pt, DWORD keys, DWORD allowed, const std::function<TransferData()>& offer) {
  Impl& i = *impl_;
  ::Window sendTo = 0;
  long version = 0;
  ::Window target = i.FindTarget(pt, sendTo, version);
  // Windows of one program answer through one proxy: moving between them goes on with one drag.
  if (target && i.out.target && target != i.out.target && sendTo == i.out.sendTo && sendTo != target) target = i.out.target;
  if (target != i.out.target) {
    Leave();
    if (!target) return 0;
    if (!i.offered) {
      i.offerData = offer();
      i.side.Own(SelectionOwner::Which::Drag, i.offerData);
      std::vector<long> types, actions;
      for (const auto& [name, bytes] : i.offerData.items) types.push_back(static_cast<long>(i.side.InternAtom(name.c_str())));
      for (DWORD e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
        if (allowed & e) actions.push_back(static_cast<long>(i.ActionOf(e)));
      XChangeProperty(i.d, i.own, i.typeList, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
      XChangeProperty(i.d, i.own, i.actionList, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(actions.data()), static_cast<int>(actions.size()));
      i.offered = true;
    }
    i.out = Impl::Outgoing();
    i.out.target = target;
    i.out.sendTo = sendTo;
    i.out.version = version;
    const auto& items = i.offerData.items;
    long first[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3 && k < items.size(); ++k) first[k] = static_cast<long>(i.side.InternAtom(items[k].first.c_str()));
    i.Send(sendTo, target, i.enter, static_cast<long>(i.own), (version << 24) | (items.size() > 3 ? 1 : 0), first[0],
           first[1], first[2]);
  }
  if (!i.out.target) return 0;
  // Ctrl asks for a copy, else a move where allowed.
  const DWORD wanted = (keys & MK_CONTROL) && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY
                       : allowed & DROPEFFECT_MOVE                         ? DROPEFFECT_MOVE
                                                                           : allowed;
  const ::Atom action = i.ActionOf(wanted);
  if (i.out.waiting) {
    i.out.pending = true;
    i.out.pendingPt = pt;
    i.out.pendingAction = action;
  } else if (!(pt == i.out.pt) || action != i.out.action || i.out.action == 0) {
    i.SendPosition(pt, action);
  }
  return i.out.accepted ? i.out.effect & allowed : 0;
}

void DndBridge::Leave() {
  Impl& i = *impl_;
  if (i.out.target) i.Send(i.out.sendTo, i.out.target, i.leave, static_cast<long>(i.own), 0, 0, 0, 0);
  i.out = Impl::Outgoing();
}

void DndBridge::Drop() {
  Impl& i = *impl_;
  if (!i.out.target) {
    i.Finish(0);
    return;
  }
  i.dropping.stage = Impl::Dropping::AwaitStatus;
  i.dropping.served = i.side.Served(SelectionOwner::Which::Drag);
  i.Heard();
  i.Advance();
}

std::optional<DWORD> DndBridge::Result() {
  Impl& i = *impl_;
  if (i.dropping.stage == Impl::Dropping::Idle) return DWORD{0};
  i.Advance();
  if (i.dropping.stage == Impl::Dropping::Done) return i.dropping.effect;
  // A target reading our data is at work.
  if (const unsigned long served = i.side.Served(SelectionOwner::Which::Drag); served != i.dropping.served) {
    i.dropping.served = served;
    i.Heard();
  }
  if (std::chrono::steady_clock::now() < i.dropping.quietUntil) return std::nullopt;
  // Given up: what it might still read or take away is gone; a drop not yet sent is left.
  if (i.dropping.stage == Impl::Dropping::AwaitStatus) i.Send(i.out.sendTo, i.out.target, i.leave, static_cast<long>(i.own), 0, 0, 0, 0);
  i.side.Disown(SelectionOwner::Which::Drag);
  i.Finish(0);
  return DWORD{0};
}

void DndBridge::End() {
  Impl& i = *impl_;
  // A drop sent is not left; one still waiting for the last status is.
  if (i.dropping.stage == Impl::Dropping::Idle || i.dropping.stage == Impl::Dropping::AwaitStatus) Leave();
  i.dropping = Impl::Dropping();
  i.out = Impl::Outgoing();
  if (i.offered) i.side.Disown(SelectionOwner::Which::Drag);
  i.offered = false;
  i.offerData = TransferData();
}

}  // namespace winsys::x11
