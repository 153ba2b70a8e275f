"""Walking the accessibility tree as a screen reader does; shared by the end-to-end tests' readers."""
import time

import pyatspi


def find_application(name, tries=100):
    """The application NAME on the accessibility bus, waiting up to TRIES tenths of a second for it."""
    for _ in range(tries):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    """The object's text, or None for an object that has none."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)
