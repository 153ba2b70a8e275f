#!/usr/bin/python3
"""Reads the group search of the window over the accessibility bus, as a screen reader does.

Usage:
  read_group_search.py shown
      "shown" while the search field "Gruppe suchen" is on the screen, otherwise "hidden".
  read_group_search.py result [BEGINNING]
      What the search shows beside its field: the text of the label there that is not the field's own
      caption. With BEGINNING, waits a few seconds for a text that begins so, since the window answers a
      key typed a moment ago; whatever it reads last is printed either way.
  read_group_search.py notice
      The text of the notification on the screen, the one a screen reader speaks; empty when none is.
  read_group_search.py caret
      The group at the caret of the pane "Ausgabe" and where it stands, read off the pane's own lines as a
      reader of the table finds it: "abcde: Seite 2, Zeile 23, Spalte 3" (the column counted in groups
      of five letters and a space). Exits 1 when text is selected there (the next key typed would replace
      it) or the caret stands at no group."""
import re
import sys
import time

import pyatspi

from atspi_tree import descendants, find_application, text_of

FIELD = "Gruppe suchen"
PAGE_HEADER = re.compile(r"Seite (\d+)")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def field(app):
    for node in descendants(app):
        if node.getRole() == pyatspi.ROLE_TEXT and node.name == FIELD:
            return node
    raise SystemExit(f"no field named {FIELD!r}")


def labels_field(label, target):
    for relation in label.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABEL_FOR:
            continue
        if any(relation.getTarget(i) == target for i in range(relation.getNTargets())):
            return True
    return False


def result(app):
    search = field(app)
    beside = [node for node in search.parent if node is not None and node.getRole() == pyatspi.ROLE_LABEL]
    texts = [text_of(node) or node.name for node in beside if not labels_field(node, search)]
    return "\n".join(text for text in texts if text)


def notice(app):
    return "\n".join(node.name for node in descendants(app)
                     if node.getRole() == pyatspi.ROLE_NOTIFICATION and showing(node) and node.name)


def pane(app):
    for node in descendants(app):
        if node.getRole() == pyatspi.ROLE_TEXT and node.name == "Ausgabe":
            return node
    raise SystemExit("no pane named 'Ausgabe'")


def caret(app):
    output = pane(app)
    text_interface = output.queryText()
    if text_interface.getNSelections() > 0:
        start, end = text_interface.getSelection(0)
        print(f"text is selected in the pane, which the next key would replace: {text_of(output)[start:end]!r}",
              file=sys.stderr)
        return None
    start = text_interface.caretOffset
    text = text_of(output)
    lines_before = text[:start].split("\n")
    row_line = len(lines_before) - 1
    offset_in_line = len(lines_before[-1])
    headers = [(i, PAGE_HEADER.fullmatch(line)) for i, line in enumerate(lines_before)]
    headers = [(i, match) for i, match in headers if match]
    group = text[start:start + 5]
    if not headers or offset_in_line % 6 != 0 or not re.fullmatch(r"[a-z]{5}", group):
        print(f"the pane's caret at {start} stands at no group of the table: {group!r}", file=sys.stderr)
        return None
    header_line, header = headers[-1]
    return (f"{group}: Seite {header.group(1)}, Zeile {row_line - header_line}, "
            f"Spalte {offset_in_line // 6 + 1}")


def main():
    app = find_application("VULO")
    if app is None:
        print("the program never appeared on the accessibility bus", file=sys.stderr)
        return 1
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "shown":
        print("shown" if showing(field(app)) else "hidden")
    elif command == "result":
        read = result(app)
        for _ in range(50):
            if not arguments or read.startswith(arguments[0]):
                break
            time.sleep(0.1)
            read = result(app)
        print(read)
    elif command == "notice":
        print(notice(app))
    elif command == "caret":
        place = caret(app)
        if place is None:
            return 1
        print(place)
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
