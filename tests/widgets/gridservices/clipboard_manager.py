#!/usr/bin/env python3
# A clipboard manager for the smoke test of the clipboard at a program's end. It owns
# CLIPBOARD_MANAGER; asked for SAVE_TARGETS by a program that owns the clipboard and is about to end,
# it reads the targets that program lists in the request's property (every target it offers when
# the property is empty) in one MULTIPLE request, taking the large ones that come by INCR all at the
# same time, answers the SAVE_TARGETS request once it has them, and serves them as the new owner of
# the CLIPBOARD through GTK 3.
#
# GTK answers SAVE_TARGETS on its own for any selection a GTK program owns (it is a client of
# clipboard managers, never one), so the manager's side of the protocol goes through Xlib itself
# (ctypes) on a connection of its own; serving the saved clipboard is GTK's.
#
# Prints "ready" once it owns CLIPBOARD_MANAGER, "saved <target> <bytes>" for each target it kept,
# and "saved all" or "save failed" at the end of a request.
import ctypes
import ctypes.util
import select

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

# What the protocol answers itself: no data of the owner's.
META = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE"}

X = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
ulong = ctypes.c_ulong
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XCreateSimpleWindow.restype = ulong
X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ulong] * 2
X.XInternAtom.restype = ulong
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XGetAtomName.restype = ctypes.c_void_p
X.XGetAtomName.argtypes = [ctypes.c_void_p, ulong]
X.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ulong, ulong, ulong]
X.XGetSelectionOwner.restype = ulong
X.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ulong]
X.XConvertSelection.argtypes = [ctypes.c_void_p, ulong, ulong, ulong, ulong, ulong]
X.XPending.argtypes = [ctypes.c_void_p]
X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X.XSendEvent.argtypes = [ctypes.c_void_p, ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XConnectionNumber.argtypes = [ctypes.c_void_p]
X.XFree.argtypes = [ctypes.c_void_p]
X.XSelectInput.argtypes = [ctypes.c_void_p, ulong, ctypes.c_long]
X.XDeleteProperty.argtypes = [ctypes.c_void_p, ulong, ulong]
X.XChangeProperty.argtypes = [ctypes.c_void_p, ulong, ulong, ulong, ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                              ctypes.c_int]
X.XGetWindowProperty.argtypes = [ctypes.c_void_p, ulong, ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ulong,
                                 ctypes.POINTER(ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ulong),
                                 ctypes.POINTER(ulong), ctypes.POINTER(ctypes.c_void_p)]

PROPERTY_NOTIFY, SELECTION_REQUEST, SELECTION_NOTIFY = 28, 30, 31
PROPERTY_CHANGE_MASK, PROPERTY_NEW_VALUE = 1 << 22, 0


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ulong), ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("owner", ulong), ("requestor", ulong), ("selection", ulong), ("target", ulong),
                ("property", ulong), ("time", ulong)]


class PropertyNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ulong), ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ulong), ("atom", ulong), ("time", ulong), ("state", ctypes.c_int)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ulong), ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("requestor", ulong), ("selection", ulong), ("target", ulong), ("property", ulong),
                ("time", ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("request", SelectionRequest), ("notify", SelectionNotify),
                ("property", PropertyNotify), ("pad", ctypes.c_long * 24)]


def say(line):
    print(line, flush=True)


class Manager:
    def __init__(self):
        self.d = X.XOpenDisplay(None)
        self.window = X.XCreateSimpleWindow(self.d, X.XDefaultRootWindow(self.d), 0, 0, 1, 1, 0, 0, 0)
        # INCR chunks arrive as new values of the window's properties.
        X.XSelectInput(self.d, self.window, PROPERTY_CHANGE_MASK)
        self.atom = lambda name: X.XInternAtom(self.d, name.encode(), 0)
        self.widget = Gtk.Invisible()
        self.widget.realize()
        self.widget.connect("selection-get", self.serve)
        self.saved = {}

    def name(self, atom):
        p = X.XGetAtomName(self.d, atom)
        if not p:
            return ""
        s = ctypes.string_at(p).decode()
        X.XFree(p)
        return s

    def prop(self, window, prop):
        kind, fmt, n, after, data = ulong(), ctypes.c_int(), ulong(), ulong(), ctypes.c_void_p()
        if X.XGetWindowProperty(self.d, window, prop, 0, 1 << 24, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                ctypes.byref(n), ctypes.byref(after), ctypes.byref(data)) != 0 or not kind.value:
            return None
        size = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}[fmt.value]
        raw = ctypes.string_at(data, n.value * size) if data else b""
        if data:
            X.XFree(data)
        atoms = list((ctypes.c_long * n.value).from_buffer_copy(raw)) if fmt.value == 32 else []
        return kind.value, fmt.value, raw, atoms

    def wait_notify(self, seconds=5.0):
        fd = X.XConnectionNumber(self.d)
        end = GLib.get_monotonic_time() + int(seconds * 1e6)
        e = Event()
        while GLib.get_monotonic_time() < end:
            while X.XPending(self.d):
                X.XNextEvent(self.d, ctypes.byref(e))
                if e.type == SELECTION_NOTIFY and e.notify.requestor == self.window:
                    return e.notify.property
                if e.type == SELECTION_REQUEST:
                    self.reply(e.request, 0)  # one request at a time
            select.select([fd], [], [], 0.05)
        return 0

    def take_chunks(self, incr, seconds=20.0):
        """The chunks of the INCR answers under way, each up to its empty one: property -> data."""
        fd = X.XConnectionNumber(self.d)
        end = GLib.get_monotonic_time() + int(seconds * 1e6)
        parts = {prop: [None, 8, b""] for prop in incr}
        done = {}
        e = Event()
        while parts and GLib.get_monotonic_time() < end:
            while X.XPending(self.d):
                X.XNextEvent(self.d, ctypes.byref(e))
                if e.type == SELECTION_REQUEST:
                    self.reply(e.request, 0)
                    continue
                p = e.property
                if e.type != PROPERTY_NOTIFY or p.window != self.window or p.state != PROPERTY_NEW_VALUE:
                    continue
                if p.atom not in parts:
                    continue
                got = self.prop(self.window, p.atom)
                X.XDeleteProperty(self.d, self.window, p.atom)
                X.XFlush(self.d)
                if not got:
                    continue
                part = parts[p.atom]
                if not got[2]:
                    done[p.atom] = (part[0] or "UTF8_STRING", part[1], part[2])
                    del parts[p.atom]
                    continue
                part[0], part[1], part[2] = self.name(got[0]), got[1], part[2] + got[2]
            select.select([fd], [], [], 0.05)
        return done

    def reply(self, r, prop):
        n = Event()
        n.notify.type = SELECTION_NOTIFY
        n.notify.requestor, n.notify.selection, n.notify.target = r.requestor, r.selection, r.target
        n.notify.property, n.notify.time = prop, r.time
        X.XSendEvent(self.d, r.requestor, 0, 0, ctypes.byref(n))
        X.XFlush(self.d)

    def save(self, r):
        clipboard = self.atom("CLIPBOARD")
        listed = self.prop(r.requestor, r.property) if r.property else None
        targets = listed[3] if listed and listed[3] else []
        if not targets:
            X.XConvertSelection(self.d, clipboard, self.atom("TARGETS"), self.atom("RK4T_MGR_T"), self.window, 0)
            X.XFlush(self.d)
            if self.wait_notify():
                got = self.prop(self.window, self.atom("RK4T_MGR_T"))
                targets = got[3] if got else []
        targets = [t for t in targets if t and self.name(t) not in META]
        if not targets:
            return False
        # All of them in one request, as clipboard managers ask.
        pairs = []
        for k, t in enumerate(targets):
            pairs += [t, self.atom("RK4T_MGR_%d" % k)]
        array = (ctypes.c_long * len(pairs))(*pairs)
        pair_list = self.atom("RK4T_MGR_M")
        X.XChangeProperty(self.d, self.window, pair_list, self.atom("ATOM_PAIR"), 32, 0, array, len(pairs))
        X.XConvertSelection(self.d, clipboard, self.atom("MULTIPLE"), pair_list, self.window, 0)
        X.XFlush(self.d)
        if not self.wait_notify():
            return False
        answered = self.prop(self.window, pair_list)
        if not answered:
            return False
        self.saved = {}
        pairs = answered[3]
        incr = {}  # property -> target, for the answers that come in chunks
        for k in range(0, len(pairs) - 1, 2):
            if not pairs[k]:
                continue  # the owner could not give this one
            got = self.prop(self.window, pairs[k + 1])
            if not got:
                continue
            if self.name(got[0]) == "INCR":
                incr[pairs[k + 1]] = pairs[k]
                continue
            self.saved[self.name(pairs[k])] = (self.name(got[0]), got[1], got[2])
            say("saved %s %d" % (self.name(pairs[k]), len(got[2])))
        # Every INCR answer starts at once (deleting its property asks for the first chunk).
        for prop in incr:
            X.XDeleteProperty(self.d, self.window, prop)
        X.XFlush(self.d)
        for prop, (kind, fmt, data) in self.take_chunks(incr).items():
            self.saved[self.name(incr[prop])] = (kind, fmt, data)
            say("saved %s %d" % (self.name(incr[prop]), len(data)))
        Gtk.selection_clear_targets(self.widget, Gdk.SELECTION_CLIPBOARD)
        for k, name in enumerate(self.saved):
            Gtk.selection_add_target(self.widget, Gdk.SELECTION_CLIPBOARD, Gdk.Atom.intern(name, False), k)
        return bool(self.saved) and Gtk.selection_owner_set(self.widget, Gdk.SELECTION_CLIPBOARD, Gdk.CURRENT_TIME)

    def serve(self, widget, data, info, time):
        got = self.saved.get(data.get_target().name())
        if got:
            kind, fmt, raw = got
            data.set(Gdk.Atom.intern(kind, False), fmt, list(raw))

    def on_x(self, *args):
        e = Event()
        while X.XPending(self.d):
            X.XNextEvent(self.d, ctypes.byref(e))
            if e.type != SELECTION_REQUEST:
                continue
            r = e.request
            if self.name(r.target) == "SAVE_TARGETS":
                ok = self.save(r)
                say("saved all" if ok else "save failed")
                self.reply(r, (r.property or r.target) if ok else 0)
            else:
                self.reply(r, 0)
        return True

    def run(self):
        manager = self.atom("CLIPBOARD_MANAGER")
        X.XSetSelectionOwner(self.d, manager, self.window, 0)
        if X.XGetSelectionOwner(self.d, manager) != self.window:
            say("CLIPBOARD_MANAGER is taken")
            return
        X.XFlush(self.d)
        GLib.io_add_watch(X.XConnectionNumber(self.d), GLib.PRIORITY_DEFAULT, GLib.IO_IN, self.on_x)
        GLib.timeout_add(100, self.on_x)  # events Xlib read while it waited for something else
        say("ready")
        Gtk.main()


if __name__ == "__main__":
    Manager().run()
