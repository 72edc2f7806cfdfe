#!/usr/bin/python3
"""Prints what assistive tools see of the window titled TITLE of the running Kinemo, over AT-SPI:
one line per control, "ROLE|NAME|DESCRIPTION|focusable" or "ROLE|NAME|DESCRIPTION|-".
With --bar, prints the position bar's value and maximum instead: "VALUE MAX".
usage: accessible-panel.py TITLE [--bar]"""
import sys

import pyatspi


def main():
    title = sys.argv[1]
    bar = "--bar" in sys.argv[2:]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name.lower() != "kinemo":
            continue
        for window in app:
            if window is not None and window.name == title:
                for control in window:
                    if bar:
                        if control.getRoleName() == "scroll bar":
                            value = control.queryValue()
                            print("%d %d" % (value.currentValue, value.maximumValue))
                        continue
                    states = control.getState()
                    focusable = "focusable" if states.contains(pyatspi.STATE_FOCUSABLE) else "-"
                    print("%s|%s|%s|%s" % (control.getRoleName(), control.name, control.description, focusable))
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
