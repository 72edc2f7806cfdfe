#!/usr/bin/env python3
"""The managed client windows in the X server's own stacking order, bottom first: each top-level
window of the root in query-tree order, and the client windows (those with WM_STATE) inside it.
Some window managers (fluxbox) report a _NET_CLIENT_LIST_STACKING that differs from what shows."""
from Xlib import X, display

d = display.Display()
wm_state = d.intern_atom("WM_STATE")


def clients(window):
    try:
        if window.get_full_property(wm_state, X.AnyPropertyType) is not None:
            return [window]
        found = []
        for child in window.query_tree().children:
            found += clients(child)
        return found
    except Exception:  # a window that went away meanwhile
        return []


for top in d.screen().root.query_tree().children:
    try:
        if top.get_attributes().map_state != X.IsViewable:
            continue
    except Exception:
        continue
    for client in clients(top):
        print(hex(client.id))
