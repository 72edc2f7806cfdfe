#!/usr/bin/python3
"""A stand-in for the desktop's org.freedesktop.ScreenSaver on the session bus: notes every
Inhibit and UnInhibit, one line each, in the file given. usage: fake-screensaver.py LOG"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/ScreenSaver")
        self.log = log
        self.next_cookie = 1
        self.held = {}

    def note(self, line):
        with open(self.log, "a") as f:
            f.write(line + "\n")

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        cookie = self.next_cookie
        self.next_cookie += 1
        self.held[cookie] = application
        self.note("Inhibit %s %d" % (application, cookie))
        return cookie

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u")
    def UnInhibit(self, cookie):
        known = "known" if self.held.pop(int(cookie), None) else "unknown"
        self.note("UnInhibit %d %s" % (cookie, known))


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
service = ScreenSaver(bus, sys.argv[1])
name = dbus.service.BusName("org.freedesktop.ScreenSaver", bus)
service.note("ready")
GLib.MainLoop().run()
