#!/usr/bin/python3
"""The media controls under a flood, on the X display and the session bus it is given (bench/run.sh
gives a virtual display and a session bus of their own):

    flood.py KINEMO MEDIA_DIR [CALLS]

- Click behind a flood: the program plays a clip; CALLS (default 10 000) calls of one kind are
  sent on the session bus as fast as the bus takes them (no reply awaited, as a careless or hostile
  client does), then at once an XTest click on the panel's "□". The figure is the time from the
  click to the video window going away (Stop closes the file and hides it); the goal is 200 ms.
  Also shown: how long the program took to answer a call sent after the flood.
- Seek cost: SetPosition to alternate places of each clip while it plays, timed from the call to
  the Seeked signal the program sends once the move is done; median, least and most of 20.
"""
import os
import statistics
import subprocess
import sys
import time

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
from gi.repository import GLib
from Xlib import X, display
from Xlib.ext import xtest

NAME = "org.mpris.MediaPlayer2.kinemo"
OBJECT = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"
PROPERTIES = "org.freedesktop.DBus.Properties"
GOAL_MS = 200.0


def wait_until(test, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if test():
                return
        except dbus.DBusException:
            pass
        time.sleep(0.01)
    raise RuntimeError("waited %gs for %s" % (seconds, what))


class Player:
    def __init__(self, kinemo, clip):
        self.process = subprocess.Popen([kinemo, clip], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.bus = dbus.SessionBus()
        self.x = display.Display()
        wait_until(lambda: self.status() == "Playing", 20, "the clip to play")
        wait_until(lambda: self.window("Kinemo") is not None, 10, "the video window")

    def close(self):
        self.process.kill()
        self.process.wait()

    def proxy(self):
        return self.bus.get_object(NAME, OBJECT, introspect=False)

    def status(self):
        return str(self.proxy().Get(PLAYER, "PlaybackStatus", dbus_interface=PROPERTIES, timeout=120))

    def track(self):
        return dbus.ObjectPath(self.proxy().Get(PLAYER, "Metadata", dbus_interface=PROPERTIES)["mpris:trackid"])

    def call(self, method, *args):
        getattr(self.proxy(), method)(*args, dbus_interface=PLAYER, timeout=120)

    def window(self, title):
        for window in self.x.screen().root.query_tree().children:
            if window.get_attributes().map_state == X.IsViewable and window.get_wm_name() == title:
                return window
        return None

    def send(self, method, args, count):
        """count calls of method, each without waiting for its reply."""
        for i in range(count):
            message = dbus.lowlevel.MethodCallMessage(NAME, OBJECT, PLAYER, method)
            for arg in args(i):
                message.append(arg)
            message.set_no_reply(True)
            self.bus.send_message(message)
        self.bus.flush()

    def click_stop(self):
        """Clicks "□" and returns the milliseconds until the video window is unmapped."""
        video = self.window("Kinemo")
        panel = next(w for w in self.x.screen().root.query_tree().children
                     if w.get_attributes().map_state == X.IsViewable and w.get_wm_name() not in (None, "Kinemo"))
        video.change_attributes(event_mask=X.StructureNotifyMask)
        origin = panel.translate_coords(self.x.screen().root, 0, 0)
        x, y = -origin.x + 10, -origin.y + 8  # inside "□", at 3,0 to 19,16 of the panel
        self.x.sync()
        start = time.monotonic()
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.flush()
        deadline = start + 600
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.UnmapNotify and event.window == video:
                    return (time.monotonic() - start) * 1000
            time.sleep(0.0005)
        raise RuntimeError("the video window stayed")


def flood(kinemo, media, calls):
    clip = os.path.join(media, "mjpeg-320.avi")
    kinds = [
        ("Seek", lambda i, track: [dbus.Int64(1000)]),
        ("SetPosition", lambda i, track: [track, dbus.Int64((i % 9) * 1000000)]),
        ("PlayPause", lambda i, track: []),
        ("Next and Previous", None),
    ]
    print("click on \"□\" behind %d calls (goal %.0f ms)" % (calls, GOAL_MS))
    for kind, args in kinds:
        player = Player(kinemo, clip)
        try:
            track = player.track()
            sent = time.monotonic()
            if args is None:
                player.send("Next", lambda i: [], calls // 2)
                player.send("Previous", lambda i: [], calls - calls // 2)
            else:
                player.send(kind, lambda i: args(i, track), calls)
            sending = (time.monotonic() - sent) * 1000
            clicked = player.click_stop()
            answered = time.monotonic()
            player.status()
            answer = (time.monotonic() - answered) * 1000
            verdict = "" if clicked <= GOAL_MS else "  MISSED"
            print("  %-18s %7.1f ms to Stop; calls sent in %6.0f ms; a call after them answered in %6.1f ms%s"
                  % (kind, clicked, sending, answer, verdict))
        finally:
            player.close()


def seek_cost(kinemo, media):
    print("Seek: call to Seeked (median, least to most of 20)")
    for name in ("mjpeg-320.avi", "mpeg1-640.mpg", "h264-720.mov", "h264-1080.mov"):
        player = Player(kinemo, os.path.join(media, name))
        try:
            loop = GLib.MainLoop()
            seen = []
            player.bus.add_signal_receiver(lambda position: (seen.append(time.monotonic()), loop.quit()),
                                           signal_name="Seeked", dbus_interface=PLAYER)
            track = player.track()
            times = []
            for i in range(20):
                seen.clear()
                start = time.monotonic()
                # Places 1.0 s and 5.2 s: neither is a keyframe of the clips (every 2 s).
                player.proxy().SetPosition(track, dbus.Int64(1000000 if i % 2 else 5200000),
                                           dbus_interface=PLAYER, timeout=30)
                bound = GLib.timeout_add(5000, loop.quit)
                loop.run()
                GLib.source_remove(bound)
                if not seen:
                    raise RuntimeError("no Seeked signal")
                times.append((seen[0] - start) * 1000)
            print("  %-16s %5.1f ms (%5.1f to %5.1f)" % (name, statistics.median(times), min(times), max(times)))
        finally:
            player.close()


def main():
    kinemo, media = sys.argv[1], sys.argv[2]
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)  # for the Seeked signals
    flood(kinemo, media, calls)
    seek_cost(kinemo, media)
    return 0


if __name__ == "__main__":
    sys.exit(main())
