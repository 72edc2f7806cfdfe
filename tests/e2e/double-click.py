#!/usr/bin/python3
"""Double-clicks the first button where the pointer is, as a user does: the X server gets the
two presses and releases at once and stamps them together, so that they fall within the
double-click time however late a busy machine lets this tool run; a tool that sends each
click on its own (xdotool click --repeat) may be held between them past that time.
usage: double-click.py"""
from Xlib import X, display
from Xlib.ext import xtest

d = display.Display()
for _ in range(2):
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
d.sync()
