#!/usr/bin/python3
"""Reads the window over the accessibility bus, as a screen reader does, and checks what it announces.

Usage: read_accessibility.py APP_NAME [EXPECTED_FIRST_LETTER] [--focused "ROLE | NAME"]
Prints every selector with its name and text; exits 1 naming the first thing announced wrongly. The window
must be a frame named by its caption; with --focused, that object and no other reports itself focused."""
import sys

import pyatspi

from atspi_tree import descendants, find_application, text_of


def main():
    arguments = sys.argv[1:]
    expected_focus = None
    if "--focused" in arguments:
        at = arguments.index("--focused")
        expected_focus = arguments[at + 1]
        del arguments[at:at + 2]
    app = find_application(arguments[0])
    if app is None:
        print("the program never appeared on the accessibility bus")
        return 1
    expected_letter = arguments[1] if len(arguments) > 1 else None
    windows = [(w.getRoleName(), w.name) for w in app if w is not None]
    if windows != [("frame", "VULO Substitutionstabelle")]:
        print(f"the program's windows read as {windows}, not one frame named by its caption")
        return 1
    nodes = list(descendants(app))
    selectors = [n for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX]
    names = [s.name for s in selectors]
    print("selectors:", names)
    wanted = ["Position 5", "Position 4", "Position 3", "Position 2", "Position 1"]
    if names != wanted:
        print(f"selectors are announced as {names}, not {wanted}")
        return 1
    for selector in selectors:
        fields = [c for c in selector if c is not None and c.getRole() == pyatspi.ROLE_TEXT]
        if len(fields) != 1 or fields[0].name != selector.name:
            print(f"the edit field of {selector.name} is announced as {[f.name for f in fields]}")
            return 1
    leftmost = [c for c in selectors[0] if c is not None and c.getRole() == pyatspi.ROLE_TEXT][0]
    shown = text_of(leftmost)
    print("leftmost field reads:", repr(shown))
    if expected_letter is not None and shown != expected_letter:
        print(f"the leftmost field reads {shown!r}, not the typed {expected_letter!r}")
        return 1
    panes = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_TEXT and n.name == "Ausgabe"]
    if panes != ["Ausgabe"]:
        print("the output pane is not announced as Ausgabe")
        return 1
    if expected_focus is not None:
        focused = [f"{n.getRoleName()} | {n.name}" for n in nodes if n.getState().contains(pyatspi.STATE_FOCUSED)]
        print("focused:", focused)
        if focused != [expected_focus]:
            print(f"{focused} report themselves focused, not {expected_focus!r} alone")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
