#!/usr/bin/python3
"""Listens on the accessibility bus while keys walk through a menu, and tells each entry as it got the focus.

Usage: read_menu.py APP_NAME READY_FILE STOP_FILE

Writes READY_FILE once listening and stops once STOP_FILE exists. Prints, for every object of APP_NAME that
reported that it got the focus, one line "ROLE | NAME | SHORTCUT | checked" (or "not checked" for a
checkable one), as a screen reader reads the entry it lands on; each line as soon as it is heard, so that a
test can wait for it before the next key."""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_tree import find_application


def shortcut_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    return " ".join(action.getKeyBinding(i) for i in range(action.nActions) if action.getKeyBinding(i))


def main():
    app_name, ready_file, stop_file = sys.argv[1:4]
    if find_application(app_name) is None:
        print("the program never appeared on the accessibility bus")
        return 1

    def focused(event):
        if not event.detail1:
            return
        try:
            node = event.source
            states = node.getState()
            role = node.getRoleName()
            line = f"{role} | {node.name} | {shortcut_of(node)}"
            if role == "check box":
                line += " | " + ("checked" if states.contains(pyatspi.STATE_CHECKED) else "not checked")
            print(line, flush=True)
        except Exception:  # an entry gone meanwhile is no entry heard
            pass

    started = time.monotonic()

    def look():
        if os.path.exists(stop_file) or time.monotonic() - started > 60:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    GLib.timeout_add(100, look)
    GLib.timeout_add(500, lambda: open(ready_file, "w").close() and False)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
