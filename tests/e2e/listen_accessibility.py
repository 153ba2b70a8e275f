#!/usr/bin/python3
"""Listens on the accessibility bus while one action runs, as a screen reader listens, then tells what it heard.

Usage: listen_accessibility.py APP_NAME READY_FILE STOP_FILE [--answer] [--quiet SECONDS] [--longest SECONDS]

Registers for every event, writes READY_FILE once listening, and counts the events that arrive until
STOP_FILE exists and none has come for --quiet seconds (default 1) since it appeared, or --longest seconds
(default 120) have passed. The caller makes STOP_FILE once the action is done; events still on their way,
even the first ones, are counted after it.
With --answer it asks each event's source for its name, role and states, as a screen reader does; without,
it only counts. Prints one line per event kind with its count, then "events N", then the objects of
APP_NAME that report themselves focused ("focused: role | name | description"), one line each, and
with --answer "sources: NAMES" for the names of the objects that sent events and "caret moves from: NAMES"
for those that sent caret moves."""
import argparse
import collections
import os
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_tree import descendants, find_application


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("ready_file")
    parser.add_argument("stop_file")
    parser.add_argument("--answer", action="store_true")
    parser.add_argument("--quiet", type=float, default=1.0)
    parser.add_argument("--longest", type=float, default=120.0)
    options = parser.parse_args()

    app = find_application(options.app)
    if app is None:
        print("the program never appeared on the accessibility bus")
        return 1

    kinds = collections.Counter()
    sources = collections.Counter()
    caret_sources = collections.Counter()
    first = [None]
    last = [None]

    def heard(event):
        now = time.monotonic()
        first[0] = first[0] or now
        last[0] = now
        kinds[event.type] += 1
        if options.answer:
            try:
                source = event.source
                name, _, _ = source.name, source.getRole(), source.getState()
                sources[name] += 1
                if event.type.startswith("object:text-caret-moved"):
                    caret_sources[name] += 1
            except Exception:  # a source gone meanwhile is no answer, but still an event
                pass

    started = time.monotonic()
    stop_asked = [None]

    def look():
        now = time.monotonic()
        if stop_asked[0] is None and os.path.exists(options.stop_file):
            stop_asked[0] = now
        quiet = stop_asked[0] is not None and now - max(stop_asked[0], last[0] or 0) > options.quiet
        if now - started > options.longest or quiet:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(heard, "object", "window", "focus", "document", "mouse")
    GLib.timeout_add(100, look)
    # Registration travels to the program through the registry; give it a moment before the action starts.
    GLib.timeout_add(500, lambda: open(options.ready_file, "w").close() and False)
    pyatspi.Registry.start()

    for kind, count in sorted(kinds.items()):
        print(f"{count:7d} {kind}")
    print(f"events {sum(kinds.values())}")
    if first[0] is not None:
        print(f"heard for {last[0] - first[0]:.2f} s")
    for node in [app] + list(descendants(app)):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            print(f"focused: {node.getRoleName()} | {node.name} | {node.description}")
    if options.answer:
        print("sources: " + ", ".join(sorted(sources)))
        print("caret moves from: " + ", ".join(sorted(caret_sources)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
