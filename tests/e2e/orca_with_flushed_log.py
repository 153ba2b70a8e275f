#!/usr/bin/python3
"""Runs the installed Orca with its arguments, writing each line of its debug log through to the file at
once, so that a test can read what Orca said while Orca runs. Orca itself buffers the file."""
import runpy
import sys

from orca import debug

_println = debug.println


def println_flushed(*arguments, **keywords):
    _println(*arguments, **keywords)
    if debug.debugFile is not None:
        debug.debugFile.flush()


debug.println = println_flushed
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
