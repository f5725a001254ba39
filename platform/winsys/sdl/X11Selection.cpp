/*
 * Offers our data as the clipboard and the XDND selection, and reads other programs' data from
 * them, over an X connection opened here. Own stores an offer and takes a selection; Serve then
 * has to be called regularly, since it feeds events to Handle, which answers requests through
 * Answer and Convert and sends large data chunk by chunk. Targets and Read go the other way
 * through AskOwner, which goes on answering requests while it waits. Clipboard answers and the
 * silent marks are shared by the reads of one operation and last until EndReads.
 */
#include "platform/winsys/sdl/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace winsys::x11 {

// Arrays of two are indexed by selection: 0 is the clipboard, 1 the drag. Index gives the same
// numbers from an atom.
struct SelectionOwner::Impl {
  using Clock = std::chrono::steady_clock;
  ::Display* display = nullptr;
  ::Window window = 0;
  ::Atom clipboard = 0, drag = 0, targets = 0, incr = 0, property = 0, timestamp = 0, multiple = 0, atomPair = 0,
         manager = 0, saveTargets = 0, saveProperty = 0, timeProbe = 0;
  // The most bytes put into a property at once; larger data goes out by INCR.
  std::size_t chunk = 0;
  unsigned long servedUpTo = 0;  // the next request's number when Serve last read everything
  TransferData offers[2];
  // What we last knew: a SelectionClear still waiting in the queue has not reset it yet. Disown
  // and HandOverClipboard ask the server as well.
  bool owns[2] = {false, false};
  ::Time ownedAt[2] = {CurrentTime, CurrentTime};
  // Counts requests for a selection we own, refused ones too, and later INCR chunks. Only a change
  // of the number matters: it shows that a reader is still at work.
  unsigned long served[2] = {0, 0};
  // The operation's state (until EndReads): whether a selection's owner left a read unanswered, and
  // the clipboard owner's answers, each target asked of it once.
  bool silent[2] = {false, false};
  // An empty optional means not asked yet; an empty list means asked without getting any names.
  std::optional<std::vector<std::string>> keptTargets;
  std::map<std::string, std::optional<std::string>> keptReads;
  // INCR transfers under way: the requestor's property and what is left to send.
  struct Transfer {
    int index;  // the selection it is of
    ::Window requestor;
    ::Atom property, type;
    // A copy of the offer's bytes, so a transfer does not depend on offers staying as it is.
    std::string data;
    std::size_t sent = 0;
  };
  std::vector<Transfer> transfers;
  std::map<std::string, ::Atom> atoms;

  ::Atom Intern(const std::string& name) {
    // The first use of a name costs a round trip to the server, later ones a map lookup.
    auto it = atoms.find(name);
    if (it == atoms.end()) it = atoms.emplace(name, XInternAtom(display, name.c_str(), False)).first;
    return it->second;
  }
  ::Atom SelectionAtom(Which which) const { return which == Which::Clipboard ? clipboard : drag; }
  int Index(::Atom selection) const { return selection == clipboard ? 0 : selection == drag ? 1 : -1; }

  ::Time ServerTime();
  // Puts one target of a selection of ours into the requestor's property; false when we cannot.
  bool Convert(int index, ::Window requestor, ::Atom target, ::Atom prop);
  void Answer(const XSelectionRequestEvent& r);
  void Handle(XEvent& e, const std::function<void(const void*)>& onEvent);
  // Asks for a conversion and waits for the answer while the owner is silent for less than
  // timeoutMs (counted again from each answer); serves our own selections meanwhile. A time-out
  // marks the owner silent.
  std::optional<std::string> AskOwner(::Atom selection, ::Atom target, ::Time time, int timeoutMs);
  void ForgetAnswers() {
    keptTargets.reset();
    keptReads.clear();
  }
};

::Time SelectionOwner::Impl::ServerTime() {
  // A zero-length append changes nothing but brings a PropertyNotify with the server's time.
  XChangeProperty(display, window, timeProbe, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
  // XIfEvent takes only the matching event and blocks until it comes; others stay queued for
  // Serve. The window must have PropertyChangeMask selected, or this would wait for ever.
  XEvent e;
  struct Probe {
    ::Window window;
    ::Atom atom;
  } probe{window, timeProbe};
  XIfEvent(
      display, &e,
      [](::Display*, XEvent* ev, XPointer arg) -> Bool {
        const auto* p = reinterpret_cast<const Probe*>(arg);
        return ev->type == PropertyNotify && ev->xproperty.window == p->window && ev->xproperty.atom == p->atom;
      },
      reinterpret_cast<XPointer>(&probe));
  return e.xproperty.time;
}

// Only writes the property; the SelectionNotify that tells the requestor is sent by Answer
// afterwards. With several items of one name, the last one is served.
bool SelectionOwner::Impl::Convert(int index, ::Window requestor, ::Atom target, ::Atom prop) {
  const TransferData& offer = offers[index];
  if (target == targets) {
    std::vector<::Atom> list{targets, timestamp, multiple};
    for (const auto& [name, bytes] : offer.items) list.push_back(Intern(name));
    XChangeProperty(display, requestor, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
    return true;
  }
  if (target == timestamp) {
    // Format 32 data is handed to Xlib as longs, whatever the size of a long, hence the copy into
    // one.
    long time = static_cast<long>(ownedAt[index]);
    XChangeProperty(display, requestor, prop, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&time), 1);
    return true;
  }
  const std::string* data = nullptr;
  for (const auto& [name, bytes] : offer.items)
    if (Intern(name) == target) data = &bytes;
  if (!data) return false;
  ::Atom type = target;
  // TEXT goes out in the type whose bytes it carries.
  if (target == Intern("TEXT")) {
    const std::string* latin1 = offer.Find("STRING");
    type = latin1 && *latin1 == *data ? XA_STRING : Intern("UTF8_STRING");
  }
  if (data->size() <= chunk) {
    XChangeProperty(display, requestor, prop, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
    return true;
  }
  // INCR: the property first holds just the total size, with the type INCR. The requestor deletes
  // it to ask for the first chunk, and Handle goes on from there.
  long size = static_cast<long>(data->size());
  // Needed to hear the requestor delete the property. It is selected before the requestor is told
  // of the answer, so that the first deletion cannot be missed. The mask is ours alone and leaves
  // the other program's own selection of events untouched.
  XSelectInput(display, requestor, PropertyChangeMask);
  XChangeProperty(display, requestor, prop, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
  transfers.push_back({index, requestor, prop, type, *data, 0});
  return true;
}

// Replies to a request in any case: the reply's property stays None, which means refusal, unless a
// conversion succeeds. Without a reply the requestor would wait until its own time-out.
void SelectionOwner::Impl::Answer(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = r.display;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  const int index = Index(r.selection);
  if (index >= 0 && owns[index]) {
    ++served[index];
    if (r.target == multiple) {
      // The requestor's property lists (target, property) pairs; a pair we cannot give gets None.
      ::Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* raw = nullptr;
      if (r.property != None &&
          XGetWindowProperty(display, r.requestor, r.property, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                             &after, &raw) == Success &&
          raw && format == 32 && items % 2 == 0 && items > 0) {
        // For MULTIPLE, the even places hold targets and the odd ones properties. With
        // (UTF8_STRING, P1), (image/png, P2) and an offer of text only, P1 is filled and the list
        // goes back as (UTF8_STRING, P1), (None, P2).
        std::vector<::Atom> pairs(reinterpret_cast<const long*>(raw), reinterpret_cast<const long*>(raw) + items);
        for (std::size_t k = 0; k < pairs.size(); k += 2)
          if (pairs[k] == multiple || pairs[k + 1] == None || !Convert(index, r.requestor, pairs[k], pairs[k + 1]))
            pairs[k] = None;
        XChangeProperty(display, r.requestor, r.property, atomPair, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
        reply.property = r.property;
      }
      if (raw) XFree(raw);
    } else {
      // Old clients name no property: the target is the property then.
      const ::Atom prop = r.property != None ? r.property : r.target;
      if (Convert(index, r.requestor, r.target, prop)) reply.property = prop;
    }
  }
  XSendEvent(display, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// Handles one event taken off the queue. Client messages and destroyed windows go to onEvent;
// without a callback they are dropped here.
void SelectionOwner::Impl::Handle(XEvent& e, const std::function<void(const void*)>& onEvent) {
  if (e.type == SelectionClear) {
    // Only the ownership ends. Transfers under way have their own data and run on to their end.
    if (const int index = Index(e.xselectionclear.selection); index >= 0) owns[index] = false;
  } else if (e.type == SelectionRequest) {
    Answer(e.xselectionrequest);
  } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
    // A deleted property is the requestor's sign that it has taken the last chunk. Window and
    // property together identify the transfer, since one window can have several running.
    auto t = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& x) {
      return x.requestor == e.xproperty.window && x.property == e.xproperty.atom;
    });
    if (t == transfers.end()) return;
    ++served[t->index];
    // With a chunk of 262144 bytes, 600000 bytes go out as 262144, 262144, 75712 and 0. The last,
    // empty one tells the requestor that the data is complete.
    const std::size_t n = std::min(chunk, t->data.size() - t->sent);
    XChangeProperty(display, t->requestor, t->property, t->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t->data.data() + t->sent), static_cast<int>(n));
    t->sent += n;
    // The empty chunk that ends the transfer has gone out. The requestor may be taking others at the
    // same time (the targets of one MULTIPLE request): its window is heard until the last one ends.
    if (n == 0) {
      const ::Window requestor = t->requestor;
      transfers.erase(t);
      // Our own window is left out: without its PropertyChangeMask, ServerTime and AskOwner would
      // hear nothing more.
      if (requestor != window &&
          std::none_of(transfers.begin(), transfers.end(), [&](const Transfer& x) { return x.requestor == requestor; }))
        XSelectInput(display, requestor, NoEventMask);
    }
  } else if ((e.type == ClientMessage || e.type == DestroyNotify) && onEvent) {
    onEvent(&e);
  }
}

namespace {

// While we wait for a conversion: the answer, new values of our property, and what serves others.
Bool WhileWaiting(::Display*, XEvent* e, XPointer arg) {
  // Other event types, such as client messages and destroyed windows, stay in the queue, so that
  // Serve can still pass them to onEvent after the wait.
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
  // Reads pieces of up to 4 MiB without deleting, then deletes once at the end. During an INCR
  // transfer that deletion asks the owner for the next chunk, so it must come after the whole
  // value has been read.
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
    // XGetWindowProperty counts its offset in 32-bit units whatever the format: 4096 items of
    // format 8 advance it by 1024.
    offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
    if (after == 0 || items == 0) break;
  }
  XDeleteProperty(d, w, property);
  return out;
}

}  // namespace

// Returns nothing both when the owner refuses and when it times out, but only the time-out sets
// silent. Targets and Read then skip further questions to that selection until EndReads, so a hung
// owner costs one time-out and not one for each target.
std::optional<std::string> SelectionOwner::Impl::AskOwner(::Atom selection, ::Atom target, ::Time time,
                                                           int timeoutMs) {
  XConvertSelection(display, selection, target, property, window, time);
  XFlush(display);
  bool incremental = false;
  std::string data;
  ::Window ours = window;
  // The owner's time runs from our last request: the conversion, then each deletion of the
  // property that asks for the next chunk.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // With a timeoutMs of 1000, an owner that sends a chunk every 900 ms can take 10 s in total
  // without being given up.
  auto asked = [&] { deadline = Clock::now() + std::chrono::milliseconds(timeoutMs); };
  for (;;) {
    XEvent e;
    if (XCheckIfEvent(display, &e, WhileWaiting, reinterpret_cast<XPointer>(&ours))) {
      if (e.type == SelectionNotify) {
        // The answer to a read given up earlier is not this one's.
        if (e.xselection.selection != selection || e.xselection.target != target || e.xselection.time != time) continue;
        // The owner answered, but cannot give this target.
        if (e.xselection.property == None) return std::nullopt;
        ::Atom type = None;
        // For INCR this value is only the announced size and is not kept. Deleting it starts the
        // transfer, and the flush after it sends the deletion out before we wait.
        auto value = TakeProperty(display, window, property, type);
        XFlush(display);
        asked();
        if (!value) return std::nullopt;
        if (type != incr) return value;
        incremental = true;  // the chunks come as new values of the property
      } else if (e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property) {
        if (!incremental || e.xproperty.state != PropertyNewValue) continue;
        ::Atom type = None;
        auto chunk = TakeProperty(display, window, property, type);
        XFlush(display);
        asked();
        if (!chunk) return std::nullopt;
        // An empty chunk ends the transfer; until then data is incomplete and is not returned.
        if (chunk->empty()) return data;
        data += *chunk;
      } else {
        // Requests from other programs and the deletions that drive our own transfers. If they had
        // to wait, a program reading from us would hang as long as this read does.
        Handle(e, nullptr);
        XFlush(display);
      }
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      silent[Index(selection)] = true;
      return std::nullopt;
    }
    // Sleeps until the connection has something to read, for at most 50 ms at a time, then looks
    // at the queue and the deadline again.
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
}

// Returns null when there is no X server to connect to. The window is never mapped: it only owns
// selections and holds properties.
std::unique_ptr<SelectionOwner> SelectionOwner::Open() {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  std::unique_ptr<SelectionOwner> o(new SelectionOwner);
  o->impl_ = std::make_unique<Impl>();
  Impl& i = *o->impl_;
  i.display = d;
  i.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // ServerTime and AskOwner both wait for PropertyNotify on this window, so this has to come
  // before either is used.
  XSelectInput(d, i.window, PropertyChangeMask);
  // The atoms we speak with, asked for in one round trip.
  const std::pair<::Atom Impl::*, const char*> named[] = {
      {&Impl::clipboard, "CLIPBOARD"},     {&Impl::drag, "XdndSelection"},
      {&Impl::targets, "TARGETS"},         {&Impl::incr, "INCR"},
      {&Impl::property, "RK4T_SELECTION"}, {&Impl::timestamp, "TIMESTAMP"},
      {&Impl::multiple, "MULTIPLE"},       {&Impl::atomPair, "ATOM_PAIR"},
      {&Impl::manager, "CLIPBOARD_MANAGER"}, {&Impl::saveTargets, "SAVE_TARGETS"},
      {&Impl::saveProperty, "RK4T_SAVE_TARGETS"}, {&Impl::timeProbe, "RK4T_TIME"},
  };
  constexpr int count = static_cast<int>(std::size(named));
  char* names[count];
  ::Atom atoms[count] = {};
  for (int k = 0; k < count; ++k) names[k] = const_cast<char*>(named[k].second);
  XInternAtoms(d, names, count, False, atoms);
  for (int k = 0; k < count; ++k) i.*named[k].first = atoms[k];
  // Well below the largest request, so a chunk always fits in one.
  const long maxRequest = XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
  // The maximum is in units of 4 bytes, and 1024 bytes are left for the request's header. A limit
  // of 65535 units gives 261116 bytes; larger limits are capped at 256 KiB.
  i.chunk = static_cast<std::size_t>(std::min<long>(maxRequest * 4 - 1024, 256 * 1024));
  XFlush(d);
  return o;
}

// Once the window is gone the server has no owner for our selections and the clipboard's content
// is lost, so HandOverClipboard has to run before this.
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
  // Fails when the pointer is on another screen than the default one. Otherwise x and y are
  // relative to that screen's root window.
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

// Replaces the previous offer; calling it again while we own the selection is fine and gives it a
// new time.
void SelectionOwner::Own(Which which, const TransferData& offer) {
  Impl& i = *impl_;
  const int index = which == Which::Clipboard ? 0 : 1;
  i.offers[index] = offer;
  // Unfinished transfers of the old offer stop here, with no empty chunk to mark them as complete.
  std::erase_if(i.transfers, [&](const Impl::Transfer& t) { return t.index == index; });
  const ::Atom selection = i.SelectionAtom(which);
  // The kept answers describe the previous owner's data.
  if (which == Which::Clipboard) i.ForgetAnswers();
  // A real server time and not CurrentTime: it is served as TIMESTAMP, and Disown needs it to give
  // up this ownership and no later one.
  i.ownedAt[index] = i.ServerTime();
  XSetSelectionOwner(i.display, selection, i.window, i.ownedAt[index]);
  // The server ignores the request without an error when another program took the selection at a
  // later time, so the result is asked for.
  i.owns[index] = XGetSelectionOwner(i.display, selection) == i.window;
  XFlush(i.display);
}

void SelectionOwner::Disown(Which which) {
  Impl& i = *impl_;
  const int index = which == Which::Clipboard ? 0 : 1;
  // If another program takes the selection between this check and the request, the server ignores
  // ours, because ownedAt is older than the new owner's time. The new owner is left alone.
  if (i.owns[index] && XGetSelectionOwner(i.display, i.SelectionAtom(which)) == i.window)
    XSetSelectionOwner(i.display, i.SelectionAtom(which), None, i.ownedAt[index]);
  i.owns[index] = false;
  i.offers[index] = TransferData();
  // Together with the cleared offer this withdraws the data: a reader in the middle of a transfer
  // gets no further chunks.
  std::erase_if(i.transfers, [&](const Impl::Transfer& t) { return t.index == index; });
  XFlush(i.display);
}

bool SelectionOwner::OwnsClipboard() const { return impl_->owns[0]; }

unsigned long SelectionOwner::Served(Which which) const { return impl_->served[which == Which::Clipboard ? 0 : 1]; }

bool SelectionOwner::Silent(Which which) const { return impl_->silent[which == Which::Clipboard ? 0 : 1]; }

// Ends one operation. Without it later clipboard reads would go on returning the kept answers, and
// a selection once marked silent would not be asked again.
void SelectionOwner::EndReads() {
  impl_->silent[0] = impl_->silent[1] = false;
  impl_->ForgetAnswers();
}

// Returns nothing when the selection has no owner, and an empty list when the owner refuses, is
// silent or names no targets. Only the clipboard's list is kept for the next call.
std::optional<std::vector<std::string>> SelectionOwner::Targets(Which which, unsigned long time, int timeoutMs) {
  Impl& i = *impl_;
  const bool keep = which == Which::Clipboard;
  if (keep && i.keptTargets) return *i.keptTargets;
  if (XGetSelectionOwner(i.display, i.SelectionAtom(which)) == None) return std::nullopt;
  std::vector<std::string> names;
  if (!Silent(which)) {
    const ::Time at = time ? time : i.ServerTime();
    if (auto bytes = i.AskOwner(i.SelectionAtom(which), i.targets, at, timeoutMs)) {
      // TakeProperty returns 32-bit items as longs, so on a system with 8-byte longs 40 bytes are
      // 5 atoms.
      const std::size_t count = bytes->size() / sizeof(long);
      // Each name may cost a round trip, so a very long list is cut at 512.
      for (std::size_t k = 0; k < count && k < 512; ++k) {
        long atom = 0;
        // Copied out because the string's bytes need not be aligned for a long.
        std::memcpy(&atom, bytes->data() + k * sizeof(long), sizeof atom);
        if (std::string name = AtomName(static_cast<unsigned long>(atom)); !name.empty()) names.push_back(std::move(name));
      }
    }
  }
  if (keep) i.keptTargets = names;
  return names;
}

std::optional<std::string> SelectionOwner::Read(Which which, const std::string& target, unsigned long time,
                                                int timeoutMs) {
  Impl& i = *impl_;
  const bool keep = which == Which::Clipboard;
  if (keep)
    if (auto it = i.keptReads.find(target); it != i.keptReads.end()) return it->second;
  std::optional<std::string> bytes;
  if (!Silent(which)) bytes = i.AskOwner(i.SelectionAtom(which), i.Intern(target), time ? time : i.ServerTime(), timeoutMs);
  // Failures are kept too: a target that was refused is not asked for again in the same operation.
  if (keep) i.keptReads[target] = bytes;
  return bytes;
}

// Asks the clipboard manager to take over our clipboard data, so that it outlives this program.
// True only when the manager reports success; false when we do not own the clipboard, no manager
// runs, it refuses or time runs out. Blocks for up to about maxMs.
bool SelectionOwner::HandOverClipboard(int silentMs, int maxMs) {
  Impl& i = *impl_;
  using Clock = Impl::Clock;
  // Lets a SelectionClear that has already arrived take effect before owns[0] is read.
  Serve();
  if (!i.owns[0] || XGetSelectionOwner(i.display, i.manager) == None) return false;
  // The targets worth keeping: the manager asks for each (or for them all through MULTIPLE).
  std::vector<::Atom> keep;
  for (const auto& [name, bytes] : i.offers[0].items) keep.push_back(i.Intern(name));
  // The request's property has to hold the list of targets before SAVE_TARGETS is asked for, as
  // the manager reads it from there.
  XChangeProperty(i.display, i.window, i.saveProperty, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(keep.data()), static_cast<int>(keep.size()));
  XConvertSelection(i.display, i.manager, i.saveTargets, i.saveProperty, i.window, i.ServerTime());
  XFlush(i.display);
  const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
  auto quietUntil = Clock::now() + std::chrono::milliseconds(silentMs);
  for (;;) {
    while (XPending(i.display) > 0) {
      XEvent e;
      XNextEvent(i.display, &e);
      // The manager's final answer. It comes after its requests for the data, which Handle serves
      // in this same loop.
      if (e.type == SelectionNotify && e.xselection.requestor == i.window && e.xselection.selection == i.manager) {
        XDeleteProperty(i.display, i.window, i.saveProperty);
        XFlush(i.display);
        return e.xselection.property != None;
      }
      const unsigned long before = i.served[0];
      i.Handle(e, nullptr);
      // A manager that keeps reading gets more time, but not beyond end. With silentMs 500 and
      // maxMs 3000, one that goes quiet after 800 ms is given up at 1300 ms, a busy one at 3000
      // ms.
      if (i.served[0] != before) quietUntil = Clock::now() + std::chrono::milliseconds(silentMs);
    }
    XFlush(i.display);
    const auto now = Clock::now();
    const auto until = std::min(end, quietUntil);
    if (now >= until) return false;
    // The cast rounds down, so 1 ms is added: with 0.4 ms left, poll would otherwise return at
    // once and the loop would spin.
    pollfd p{ConnectionNumber(i.display), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1);
  }
}

// Handles all events that have arrived, without waiting for more. Pass true when Fd was reported
// readable; with false the call returns early, without touching the socket, if nothing can have
// come in.
void SelectionOwner::Serve(bool socketReadable) {
  Impl& i = *impl_;
  // A reply wait reads the events that came before the reply off the socket, where a wait no
  // longer sees them: only without a request since the last look is an unreadable socket empty.
  if (!socketReadable && XNextRequest(i.display) == i.servedUpTo && XEventsQueued(i.display, QueuedAlready) == 0) return;
  while (XPending(i.display) > 0) {
    XEvent e;
    XNextEvent(i.display, &e);
    i.Handle(e, onEvent);
  }
  XFlush(i.display);
  // Taken last, so that the requests sent while answering do not count as new ones at the next
  // look.
  i.servedUpTo = XNextRequest(i.display);
}

}  // namespace winsys::x11
