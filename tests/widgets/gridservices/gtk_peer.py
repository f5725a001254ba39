#!/usr/bin/env python3
# Another program for the smoke test of drag and drop between programs: a GTK 3 window
# "rk4t-gtk-peer" with three zones side by side. "accept" takes text drops (copy or move, as the
# drag asks) and prints "received <action> <text>"; "refuse" turns every drag away and prints
# "refused" when one is dropped on it anyway; "source" starts drags of the text "gtk\tpeer", or of
# the second argument when one is given (copy or move), and prints "deleted" when a move took it and
# "dragend". Once the window manager has framed its window it prints "zone <name> <x> <y>" with the
# middle of each zone on the screen, then "ready" (and the zones again whenever the window moves). What a drag test waits on: "over accept" and "over refuse" when a drag moves over
# those zones (after the answer to it went out), "left refuse" when a drag leaves "refuse" (a
# refused drag ends so), "drop accept" when a drop on "accept" is read and "left accept" when a drag
# leaves it, and "dragbegin" when a drag of "source" starts.
# The first argument is the window's left edge. What it prints is UTF-8.
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


ACTIONS = Gdk.DragAction.COPY | Gdk.DragAction.MOVE


def zone(name, colour):
    box = Gtk.EventBox()
    box.set_size_request(150, 120)
    label = Gtk.Label(label=name)
    box.add(label)
    box.override_background_color(Gtk.StateFlags.NORMAL, Gdk.RGBA(*colour))
    return box


def on_received(widget, context, x, y, data, info, time):
    text = data.get_text() or ""
    action = context.get_selected_action()
    name = "move" if action == Gdk.DragAction.MOVE else "copy" if action == Gdk.DragAction.COPY else str(int(action))
    say("received %s %s" % (name, text.replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")))
    Gtk.drag_finish(context, True, action == Gdk.DragAction.MOVE, time)


# What is said of a position comes after the answer to it has gone out: GTK keeps its requests until
# it goes back to its loop, and a test may stop this program as soon as it reads the word.
def on_refuse_motion(widget, context, x, y, time):
    Gdk.drag_status(context, 0, time)
    widget.get_display().flush()
    say("over refuse")
    return True


def on_accept_motion(widget, context, x, y, time):
    # GTK answered the position already (DestDefaults.MOTION); let it go on.
    widget.get_display().flush()
    say("over accept")
    return False


def on_refuse_drop(widget, context, x, y, time):
    say("refused")
    Gtk.drag_finish(context, False, False, time)
    return True


SOURCE_TEXT = sys.argv[2] if len(sys.argv) > 2 else "gtk\tpeer"


def on_get(widget, context, data, info, time):
    data.set_text(SOURCE_TEXT, -1)


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    window = Gtk.Window(title="rk4t-gtk-peer")
    window.move(int(sys.argv[1]) if len(sys.argv) > 1 else 500, 400)
    row = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL, spacing=10)
    window.add(row)
    accept = zone("accept", (0.8, 1.0, 0.8, 1.0))
    accept.drag_dest_set(Gtk.DestDefaults.ALL, [], ACTIONS)
    accept.drag_dest_add_text_targets()
    accept.connect("drag-data-received", on_received)
    accept.connect("drag-motion", on_accept_motion)
    accept.connect("drag-drop", lambda *a: say("drop accept") and False)
    accept.connect("drag-leave", lambda *a: say("left accept"))
    refuse = zone("refuse", (1.0, 0.8, 0.8, 1.0))
    refuse.drag_dest_set(0, [], ACTIONS)
    refuse.drag_dest_add_text_targets()
    refuse.connect("drag-motion", on_refuse_motion)
    refuse.connect("drag-drop", on_refuse_drop)
    refuse.connect("drag-leave", lambda *a: say("left refuse"))
    source = zone("source", (0.8, 0.8, 1.0, 1.0))
    source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], ACTIONS)
    source.drag_source_add_text_targets()
    source.connect("drag-data-get", on_get)
    source.connect("drag-data-delete", lambda *a: say("deleted"))
    source.connect("drag-end", lambda *a: say("dragend"))
    source.connect("drag-begin", lambda *a: say("dragbegin"))
    for z in (accept, refuse, source):
        row.pack_start(z, False, False, 0)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()

    def report():
        for name, z in (("accept", accept), ("refuse", refuse), ("source", source)):
            _, ox, oy = z.get_window().get_origin()
            a = z.get_allocation()
            say("zone %s %d %d" % (name, ox + a.width // 2, oy + a.height // 2))

    # Where the zones are holds once the window manager has framed the window (a busy one may take
    # a while); a later move of the window is told again, after the zones.
    def framed():
        gdk = window.get_window()
        frame = gdk.get_frame_extents() if gdk else None
        if not frame or (frame.width <= gdk.get_width() and frame.height <= gdk.get_height()):
            return True
        report()
        say("ready")
        window.connect("configure-event", lambda *a: GLib.idle_add(lambda: report() and False))
        return False

    GLib.timeout_add(50, framed)
    Gtk.main()


if __name__ == "__main__":
    main()
