#!/usr/bin/env python3
"""Asks the window manager to add states to a window, as its caption buttons or a pager do.
usage: net-wm-state.py WINDOW_ID STATE... (STATE as in _NET_WM_STATE_<STATE>, e.g. SHADED)"""
import sys

from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
atoms = [d.intern_atom("_NET_WM_STATE_" + name) for name in sys.argv[2:]] + [0]
ADD, FROM_PAGER = 1, 2
event = protocol.event.ClientMessage(
    window=window, client_type=d.intern_atom("_NET_WM_STATE"),
    data=(32, [ADD, atoms[0], atoms[1] if len(atoms) > 2 else 0, FROM_PAGER, 0]))
d.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.sync()
