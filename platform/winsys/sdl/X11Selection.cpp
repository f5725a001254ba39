#include "platform/winsys/sdl/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace winsys::x11 {

struct SelectionOwner::Impl {
  ::Display* display = nullptr;
  ::Window window = 0;
  ::Atom clipboard = 0, drag = 0, targets = 0, incr = 0, property = 0;
  std::size_t chunk = 0;
  unsigned long servedUpTo = 0;  // the next request's number when Serve last read everything
  TransferData offers[2];
  bool owns[2] = {false, false};
  // INCR transfers under way: the requestor's property and what is left to send.
  struct Transfer {
    ::Window requestor;
    ::Atom property, type;
    std::string data;
    std::size_t sent = 0;
  };
  std::vector<Transfer> transfers;
  std::map<std::string, ::Atom> atoms;

  ::Atom Intern(const std::string& name) {
    auto it = atoms.find(name);
    if (it == atoms.end()) it = atoms.emplace(name, XInternAtom(display, name.c_str(), False)).first;
    return it->second;
  }
  ::Atom SelectionAtom(Which which) const { return which == Which::Clipboard ? clipboard : drag; }
  int Index(::Atom selection) const { return selection == clipboard ? 0 : selection == drag ? 1 : -1; }

  void Answer(const XSelectionRequestEvent& r);
  void Handle(XEvent& e, const std::function<void(const void*)>& onClientMessage);
  // Waits for the answer to a conversion we asked for; serves our own selections meanwhile.
  std::optional<std::string> AwaitConversion(int timeoutMs);
};

void SelectionOwner::Impl::Answer(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = r.display;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  // Old clients name no property: the target is the property then.
  const ::Atom prop = r.property != None ? r.property : r.target;
  reply.property = None;
  const int index = Index(r.selection);
  const std::string* data = nullptr;
  ::Atom type = r.target;
  if (index >= 0 && owns[index]) {
    const TransferData& offer = offers[index];
    if (r.target == targets) {
      std::vector<::Atom> list{targets};
      for (const auto& [name, bytes] : offer.items) list.push_back(Intern(name));
      XChangeProperty(display, r.requestor, prop, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
      reply.property = prop;
    } else {
      for (const auto& [name, bytes] : offer.items)
        if (Intern(name) == r.target) data = &bytes;
      // TEXT goes out in the type whose bytes it carries.
      if (data && r.target == Intern("TEXT")) {
        const std::string* latin1 = offer.Find("STRING");
        type = latin1 && *latin1 == *data ? XA_STRING : Intern("UTF8_STRING");
      }
    }
  }
  if (data && data->size() <= chunk) {
    XChangeProperty(display, r.requestor, prop, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
    reply.property = prop;
  } else if (data) {
    long size = static_cast<long>(data->size());
    XSelectInput(display, r.requestor, PropertyChangeMask);
    XChangeProperty(display, r.requestor, prop, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
    transfers.push_back({r.requestor, prop, type, *data, 0});
    reply.property = prop;
  }
  XSendEvent(display, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

void SelectionOwner::Impl::Handle(XEvent& e, const std::function<void(const void*)>& onClientMessage) {
  if (e.type == SelectionClear) {
    if (const int index = Index(e.xselectionclear.selection); index >= 0) owns[index] = false;
  } else if (e.type == SelectionRequest) {
    Answer(e.xselectionrequest);
  } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
    auto t = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& x) {
      return x.requestor == e.xproperty.window && x.property == e.xproperty.atom;
    });
    if (t == transfers.end()) return;
    const std::size_t n = std::min(chunk, t->data.size() - t->sent);
    XChangeProperty(display, t->requestor, t->property, t->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t->data.data() + t->sent), static_cast<int>(n));
    t->sent += n;
    // The empty chunk that ends the transfer has gone out.
    if (n == 0) {
      XSelectInput(display, t->requestor, NoEventMask);
      transfers.erase(t);
    }
  } else if (e.type == ClientMessage && onClientMessage) {
    onClientMessage(&e);
  }
}

namespace {

// While we wait for a conversion: the answer, new values of our property, and what serves others.
Bool WhileWaiting(::Display*, XEvent* e, XPointer arg) {
  const ::Window ours = *reinterpret_cast<::Window*>(arg);
  switch (e->type) {
    case SelectionNotify: return e->xselection.requestor == ours;
    case SelectionRequest:
    case SelectionClear: return True;
    case PropertyNotify: return True;
    default: return False;
  }
}

// The property's value, deleted; nothing when it is gone. type is its type.
std::optional<std::string> TakeProperty(::Display* d, ::Window w, ::Atom property, ::Atom& type) {
  std::string out;
  long offset = 0;
  for (;;) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, offset, 1 << 20, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success) {
      return std::nullopt;
    }
    if (type == None) {
      if (data) XFree(data);
      return std::nullopt;
    }
    // 32-bit items are longs in memory.
    const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    if (data) {
      out.append(reinterpret_cast<const char*>(data), items * unit);
      XFree(data);
    }
    offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
    if (after == 0 || items == 0) break;
  }
  XDeleteProperty(d, w, property);
  return out;
}

}  // namespace

std::optional<std::string> SelectionOwner::Impl::AwaitConversion(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool incremental = false;
  std::string data;
  ::Window ours = window;
  for (;;) {
    XEvent e;
    if (XCheckIfEvent(display, &e, WhileWaiting, reinterpret_cast<XPointer>(&ours))) {
      if (e.type == SelectionNotify) {
        if (e.xselection.property == None) return std::nullopt;
        ::Atom type = None;
        auto value = TakeProperty(display, window, property, type);
        XFlush(display);
        if (!value) return std::nullopt;
        if (type != incr) return value;
        incremental = true;  // the chunks come as new values of the property
      } else if (e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property) {
        if (!incremental || e.xproperty.state != PropertyNewValue) continue;
        ::Atom type = None;
        auto chunk = TakeProperty(display, window, property, type);
        XFlush(display);
        if (!chunk) return std::nullopt;
        if (chunk->empty()) return data;
        data += *chunk;
      } else {
        Handle(e, nullptr);
        XFlush(display);
      }
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
}

std::unique_ptr<SelectionOwner> SelectionOwner::Open() {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  std::unique_ptr<SelectionOwner> o(new SelectionOwner);
  o->impl_ = std::make_unique<Impl>();
  Impl& i = *o->impl_;
  i.display = d;
  i.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, i.window, PropertyChangeMask);
  i.clipboard = XInternAtom(d, "CLIPBOARD", False);
  i.drag = XInternAtom(d, "XdndSelection", False);
  i.targets = XInternAtom(d, "TARGETS", False);
  i.incr = XInternAtom(d, "INCR", False);
  i.property = XInternAtom(d, "RK4T_SELECTION", False);
  // Well below the largest request, so a chunk always fits in one.
  const long maxRequest = XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
  i.chunk = static_cast<std::size_t>(std::min<long>(maxRequest * 4 - 1024, 256 * 1024));
  XFlush(d);
  return o;
}

SelectionOwner::~SelectionOwner() {
  if (!impl_) return;
  XDestroyWindow(impl_->display, impl_->window);
  XCloseDisplay(impl_->display);
}

int SelectionOwner::Fd() const { return ConnectionNumber(impl_->display); }

bool SelectionOwner::QueryPointer(int& x, int& y, bool& leftDown) const {
  ::Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(impl_->display, DefaultRootWindow(impl_->display), &root, &child, &x, &y, &wx, &wy, &mask))
    return false;
  leftDown = mask & Button1Mask;
  return true;
}
void* SelectionOwner::Connection() const { return impl_->display; }
unsigned long SelectionOwner::OwnWindow() const { return impl_->window; }
unsigned long SelectionOwner::InternAtom(const char* name) const { return impl_->Intern(name); }

std::string SelectionOwner::AtomName(unsigned long atom) const {
  if (atom == None) return {};
  char* name = XGetAtomName(impl_->display, atom);
  std::string s = name ? name : "";
  if (name) XFree(name);
  return s;
}

void SelectionOwner::Own(Which which, const TransferData& offer) {
  Impl& i = *impl_;
  const int index = which == Which::Clipboard ? 0 : 1;
  i.offers[index] = offer;
  i.transfers.clear();
  const ::Atom selection = i.SelectionAtom(which);
  XSetSelectionOwner(i.display, selection, i.window, CurrentTime);
  i.owns[index] = XGetSelectionOwner(i.display, selection) == i.window;
  XFlush(i.display);
}

bool SelectionOwner::OwnsClipboard() const { return impl_->owns[0]; }

std::optional<std::vector<std::string>> SelectionOwner::Targets(Which which, unsigned long time, int timeoutMs) {
  Impl& i = *impl_;
  if (XGetSelectionOwner(i.display, i.SelectionAtom(which)) == None) return std::nullopt;
  XConvertSelection(i.display, i.SelectionAtom(which), i.targets, i.property, i.window, time);
  XFlush(i.display);
  auto bytes = i.AwaitConversion(timeoutMs);
  if (!bytes) return std::nullopt;
  std::vector<std::string> names;
  const std::size_t count = bytes->size() / sizeof(long);
  for (std::size_t k = 0; k < count && k < 512; ++k) {
    long atom = 0;
    std::memcpy(&atom, bytes->data() + k * sizeof(long), sizeof atom);
    if (std::string name = AtomName(static_cast<unsigned long>(atom)); !name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::optional<std::string> SelectionOwner::Read(Which which, const std::string& target, unsigned long time,
                                                int timeoutMs) {
  Impl& i = *impl_;
  XConvertSelection(i.display, i.SelectionAtom(which), i.Intern(target), i.property, i.window, time);
  XFlush(i.display);
  return i.AwaitConversion(timeoutMs);
}

void SelectionOwner::Serve(bool socketReadable) {
  Impl& i = *impl_;
  // A reply wait reads the events that came before the reply off the socket, where a wait no
  // longer sees them: only without a request since the last look is an unreadable socket empty.
  if (!socketReadable && XNextRequest(i.display) == i.servedUpTo && XEventsQueued(i.display, QueuedAlready) == 0) return;
  while (XPending(i.display) > 0) {
    XEvent e;
    XNextEvent(i.display, &e);
    i.Handle(e, onClientMessage);
  }
  XFlush(i.display);
  i.servedUpTo = XNextRequest(i.display);
}

}  // namespace winsys::x11
