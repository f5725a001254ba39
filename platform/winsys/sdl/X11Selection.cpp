#include "platform/winsys/sdl/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace winsys::x11 {

struct SelectionOwner::Impl {
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0, targets = 0, utf8 = 0, textPlain = 0, html = 0, incr = 0;
  std::size_t chunk = 0;
  // INCR transfers under way: the requestor's property and what is left to send.
  struct Transfer {
    Window requestor;
    Atom property, type;
    std::string data;
    std::size_t sent = 0;
  };
  std::vector<Transfer> transfers;
};

std::unique_ptr<SelectionOwner> SelectionOwner::Open() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  std::unique_ptr<SelectionOwner> o(new SelectionOwner);
  o->impl_ = std::make_unique<Impl>();
  Impl& i = *o->impl_;
  i.display = d;
  i.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, i.window, PropertyChangeMask);
  i.clipboard = XInternAtom(d, "CLIPBOARD", False);
  i.targets = XInternAtom(d, "TARGETS", False);
  i.utf8 = XInternAtom(d, "UTF8_STRING", False);
  i.textPlain = XInternAtom(d, "text/plain;charset=utf-8", False);
  i.html = XInternAtom(d, "text/html", False);
  i.incr = XInternAtom(d, "INCR", False);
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

void SelectionOwner::Own(const std::string& text, const std::string& html) {
  text_ = text;
  html_ = html;
  impl_->transfers.clear();
  XSetSelectionOwner(impl_->display, impl_->clipboard, impl_->window, CurrentTime);
  owns_ = XGetSelectionOwner(impl_->display, impl_->clipboard) == impl_->window;
  XFlush(impl_->display);
}

void SelectionOwner::Serve() {
  Impl& i = *impl_;
  while (XPending(i.display) > 0) {
    XEvent e;
    XNextEvent(i.display, &e);
    if (e.type == SelectionClear && e.xselectionclear.selection == i.clipboard) {
      owns_ = false;
      i.transfers.clear();
    } else if (e.type == SelectionRequest) {
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.display = r.display;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      // Old clients name no property: the target is the property then.
      const Atom property = r.property != None ? r.property : r.target;
      reply.property = None;
      const std::string* data = nullptr;
      if (owns_ && r.selection == i.clipboard) {
        if (r.target == i.targets) {
          std::vector<Atom> list{i.targets, i.utf8, i.textPlain};
          if (!html_.empty()) list.push_back(i.html);
          XChangeProperty(i.display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
          reply.property = property;
        } else if (r.target == i.utf8 || r.target == i.textPlain) {
          data = &text_;
        } else if (r.target == i.html && !html_.empty()) {
          data = &html_;
        }
      }
      if (data && data->size() <= i.chunk) {
        XChangeProperty(i.display, r.requestor, property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
        reply.property = property;
      } else if (data) {
        long size = static_cast<long>(data->size());
        XSelectInput(i.display, r.requestor, PropertyChangeMask);
        XChangeProperty(i.display, r.requestor, property, i.incr, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&size), 1);
        i.transfers.push_back({r.requestor, property, r.target, *data, 0});
        reply.property = property;
      }
      XSendEvent(i.display, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
      auto t = std::find_if(i.transfers.begin(), i.transfers.end(), [&](const Impl::Transfer& x) {
        return x.requestor == e.xproperty.window && x.property == e.xproperty.atom;
      });
      if (t == i.transfers.end()) continue;
      const std::size_t n = std::min(i.chunk, t->data.size() - t->sent);
      XChangeProperty(i.display, t->requestor, t->property, t->type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(t->data.data() + t->sent), static_cast<int>(n));
      t->sent += n;
      // The empty chunk that ends the transfer has gone out.
      if (n == 0) {
        XSelectInput(i.display, t->requestor, NoEventMask);
        i.transfers.erase(t);
      }
    }
  }
  XFlush(i.display);
}

}  // namespace winsys::x11
