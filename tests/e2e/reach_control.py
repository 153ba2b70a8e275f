#!/usr/bin/python3
"""Finds the window's controls over the accessibility bus, for a test that reaches them with the mouse.

Usage:
  reach_control.py where NAME SCALE X Y WIDTH HEIGHT
      The centre of the control NAME in screen pixels if it lies in the visible part of the window's client
      area (X, Y, WIDTH, HEIGHT in screen pixels, less room for scroll bars at the right and bottom), as
      "at X Y"; otherwise the way to scroll towards it: "scroll left", "scroll right", "scroll up" or
      "scroll down". Positions are read relative to the window, which Qt knows even while its idea of where
      the window stands on the screen is not yet up to date, and in Qt's own pixels, so they are multiplied
      by SCALE.
  reach_control.py states NAME
      The states of NAME that a test looks at: "enabled", "checked", "focused", one a line.
  reach_control.py focused NAME
      Exits 0 where an object named NAME reports the focus: a control, or a selector as a whole, which
      holds the focus where the window gives it to a selector, and its edit field where one clicks into it.
  reach_control.py text NAME
      The number of characters in the text of NAME.
  reach_control.py letters
      What the five selectors show, position 5 first.
  reach_control.py progress NAME
      The value of the progress bar NAME while it is shown, or "hidden"."""
import sys

import pyatspi

from read_accessibility import descendants, find_application, text_of

SCROLL_BARS = 24  # screen pixels at the right and bottom edges that scroll bars may cover


CONTROLS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT)


def control(app, name):
    for node in descendants(app):
        if node.name == name and node.getRole() in CONTROLS:
            return node
    raise SystemExit(f"no control named {name!r}")


def where(app, name, scale, x, y, width, height):
    component = control(app, name).queryComponent()
    # Qt 6.4 gives the right corner relative to the window but a wrong size there; the size is any type's.
    corner = component.getExtents(pyatspi.WINDOW_COORDS)
    size = component.getExtents(pyatspi.DESKTOP_COORDS)
    centre_x = x + round((corner.x + size.width / 2) * scale)
    centre_y = y + round((corner.y + size.height / 2) * scale)
    if centre_x < x:
        return "scroll left"
    if centre_x > x + width - SCROLL_BARS:
        return "scroll right"
    if centre_y < y:
        return "scroll up"
    if centre_y > y + height - SCROLL_BARS:
        return "scroll down"
    return f"at {centre_x} {centre_y}"


def progress(app, name):
    for node in descendants(app):
        if node.name == name and node.getRole() == pyatspi.ROLE_PROGRESS_BAR:
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                return "hidden"
            return int(node.queryValue().currentValue)
    return "hidden"


def main():
    app = find_application("VULO")
    if app is None:
        print("the program never appeared on the accessibility bus")
        return 1
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "where":
        name, scale = arguments[0], float(arguments[1])
        print(where(app, name, scale, *(int(a) for a in arguments[2:6])))
    elif command == "states":
        states = control(app, arguments[0]).getState()
        for word, state in (("enabled", pyatspi.STATE_ENABLED), ("checked", pyatspi.STATE_CHECKED),
                            ("focused", pyatspi.STATE_FOCUSED)):
            if states.contains(state):
                print(word)
    elif command == "focused":
        return 0 if any(node.name == arguments[0] and node.getState().contains(pyatspi.STATE_FOCUSED)
                        for node in descendants(app)) else 1
    elif command == "text":
        print(len(text_of(control(app, arguments[0])) or ""))
    elif command == "progress":
        print(progress(app, arguments[0]))
    elif command == "letters":
        selectors = [n for n in descendants(app) if n.getRole() == pyatspi.ROLE_COMBO_BOX]
        fields = [[c for c in s if c is not None and c.getRole() == pyatspi.ROLE_TEXT][0] for s in selectors]
        print("".join(text_of(field) or "_" for field in fields))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
