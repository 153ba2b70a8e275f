#!/usr/bin/python3
"""Reads the text of one of the program's message boxes over the accessibility bus, as a screen reader does.

Usage: read_message_box.py APP_NAME CAPTION
Prints the box's text; exits 1 when no box with that caption is announced within a few seconds."""
import sys
import time

import pyatspi

from atspi_tree import descendants, text_of

BOX_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def box_text(app_name, caption):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != app_name:
            continue
        for node in descendants(app):
            if node.getRole() in BOX_ROLES and node.name == caption:
                labels = [text_of(c) or c.name for c in descendants(node) if c.getRole() == pyatspi.ROLE_LABEL]
                return "\n".join(t for t in labels if t)
    return None


def main():
    app_name, caption = sys.argv[1], sys.argv[2]
    for _ in range(50):
        text = box_text(app_name, caption)
        if text:
            print(text)
            return 0
        time.sleep(0.1)
    print(f"no box {caption!r} of {app_name!r} is announced", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
