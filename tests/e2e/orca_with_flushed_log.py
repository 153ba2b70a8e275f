#!/usr/bin/python3
"""Runs the installed Orca with its arguments, as a screen reader of the test's own that leaves every other
Orca alone, writing each line of its debug log through to the file at once, so that a test can read what
Orca said while Orca runs (Orca itself buffers the file).

Orca names its process "orca", and with --replace kills every process of that name the user has, a screen
reader in use included; without it, it refuses to start beside one. This one runs under the process name
PROCESS_NAME (default "vulo-test-orca"), takes no notice of other Orcas, and is never given --replace.
Pass --user-prefs=DIR for a settings folder of its own."""
import os
import sys

from orca import debug

PROCESS_NAME = os.environ.get("PROCESS_NAME", "vulo-test-orca")

if "--replace" in sys.argv or "-r" in sys.argv:
    sys.exit("orca_with_flushed_log.py: --replace would end other people's screen readers")

_println = debug.println


def println_flushed(*arguments, **keywords):
    _println(*arguments, **keywords)
    if debug.debugFile is not None:
        debug.debugFile.flush()


debug.println = println_flushed

# Orca's launcher, its functions looked up in this namespace when main() runs.
LAUNCHER = "/usr/bin/orca"
launcher = {"__name__": "orca_launcher", "__file__": LAUNCHER}
with open(LAUNCHER, encoding="utf-8") as source:
    exec(compile(source.read(), LAUNCHER, "exec"), launcher)
set_process_name = launcher["setProcessName"]
launcher["setProcessName"] = lambda _name: set_process_name(PROCESS_NAME)
# The test's Orca listens on the test's own accessibility bus; another Orca of the user is on another.
launcher["otherOrcas"] = lambda: []
sys.argv[0] = LAUNCHER
sys.exit(launcher["main"]())
