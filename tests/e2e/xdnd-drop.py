#!/usr/bin/python3
"""Drops files on the window at a screen point through the X drag-and-drop protocol (XDND),
as a file manager does. usage: xdnd-drop.py X Y PATH-OR-URI...
A PATH becomes an absolute file URI; an argument with a scheme ("file:other.avi") goes as it is.
Exits 0 when the target took the drop, 3 when it refused it, 1 on any other failure."""
import os
import pathlib
import re
import sys
import time

from Xlib import X, Xatom, display, protocol

VERSION = 5
REFUSED = 3


def atom(d, name):
    return d.intern_atom(name)


def client_of(d, window):
    """The application's window in a top-level one: itself, or under a window manager's frame
    the window inside it that carries WM_STATE."""
    state = atom(d, "WM_STATE")
    inside = [window]
    while inside:
        w = inside.pop(0)
        if w.get_full_property(state, X.AnyPropertyType):
            return w
        inside.extend(w.query_tree().children)
    return window


def target_at(d, root, x, y):
    """The topmost mapped top-level window under (x, y) that speaks XDND: the application's
    window, framed or not."""
    aware = atom(d, "XdndAware")
    for window in reversed(root.query_tree().children):
        attributes = window.get_attributes()
        if attributes.map_state != X.IsViewable:
            continue
        g = window.get_geometry()
        if not (g.x <= x < g.x + g.width and g.y <= y < g.y + g.height):
            continue
        client = client_of(d, window)
        if client.get_full_property(aware, X.AnyPropertyType):
            return client
    return None


# What passed between this source and the target, with the time since the start, shown when
# the drop does not end as it should.
trace = []
started = time.monotonic()


def note(what):
    trace.append("%7.3f s  %s" % (time.monotonic() - started, what))


def send(d, target, source, name, data):
    event = protocol.event.ClientMessage(
        window=target, client_type=atom(d, name), data=(32, [source.id] + data + [0] * (4 - len(data))))
    target.send_event(event, event_mask=0)
    d.flush()
    note("sent %s to 0x%x" % (name, target.id))


def ended(d, status, why=None):
    """STATUS, once the server has handed the target all this source sent. The next drag
    comes from another client, and a busy server may pass its messages on before those of this
    one that it has not read yet: the target would see the next drag begin before this one
    left. A file manager sends both drags from one client, in order."""
    d.sync()
    if why:
        print(why, file=sys.stderr)
        print("\n".join(trace), file=sys.stderr)
    return status


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = "".join((p if re.match(r"^[a-z]+:", p) else pathlib.Path(p).absolute().as_uri()) + "\r\n"
                   for p in sys.argv[3:]).encode()
    d = display.Display()
    root = d.screen().root
    target = target_at(d, root, x, y)
    if target is None:
        print("no drop target at %d,%d" % (x, y), file=sys.stderr)
        return 1
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    selection = atom(d, "XdndSelection")
    uri_list = atom(d, "text/uri-list")
    copy = atom(d, "XdndActionCopy")
    source.set_selection_owner(selection, X.CurrentTime)
    send(d, target, source, "XdndEnter", [VERSION << 24, uri_list, 0, 0])
    send(d, target, source, "XdndPosition", [0, (x << 16) | y, X.CurrentTime, copy])

    status, finished = atom(d, "XdndStatus"), atom(d, "XdndFinished")
    # The bound of an idle machine, scaled for a loaded one as the shell tests' waits are.
    deadline = time.monotonic() + 5 * float(os.environ.get("KINEMO_WAIT_SCALE", "10"))
    dropped = False
    while time.monotonic() < deadline:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        event = d.next_event()
        if event.type == X.ClientMessage and event.client_type == status and not dropped:
            note("got XdndStatus, %s" % ("accepted" if event.data[1][1] & 1 else "refused"))
            if not event.data[1][1] & 1:
                send(d, target, source, "XdndLeave", [0])
                return ended(d, REFUSED, "the target refused the drop")
            send(d, target, source, "XdndDrop", [0, X.CurrentTime])
            dropped = True
        elif event.type == X.SelectionRequest:
            note("got a request for %s" % d.get_atom_name(event.target))
            requestor = event.requestor
            prop = event.property or event.target
            if event.target == uri_list:
                requestor.change_property(prop, uri_list, 8, uris)
            else:
                prop = X.NONE
            requestor.send_event(protocol.event.SelectionNotify(
                time=event.time, requestor=requestor, selection=event.selection,
                target=event.target, property=prop), event_mask=0)
            d.flush()
        elif event.type == X.ClientMessage and event.client_type == finished:
            accepted = VERSION < 5 or event.data[1][1] & 1
            note("got XdndFinished, %s" % ("accepted" if accepted else "refused"))
            return ended(d, 0) if accepted else ended(d, REFUSED, "the target did not take the drop")
    return ended(d, 1, "the target did not finish the drop")


if __name__ == "__main__":
    sys.exit(main())
