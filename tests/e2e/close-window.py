#!/usr/bin/env python3
"""Asks the window manager to close a window, as its close box or a task bar does.
usage: close-window.py WINDOW_ID"""
import sys

from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
FROM_PAGER = 2
event = protocol.event.ClientMessage(
    window=window, client_type=d.intern_atom("_NET_CLOSE_WINDOW"), data=(32, [X.CurrentTime, FROM_PAGER, 0, 0, 0]))
d.screen().root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.sync()
