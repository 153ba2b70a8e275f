#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal of its own, which wine makes the program's console, and writes what
the terminal was sent to standard output; ends with the command's status.

    on_console.py COMMAND...

The terminal is 200 columns wide, so that wine's console breaks no line of the help."""
import fcntl
import os
import pty
import select
import struct
import sys
import termios

pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(sys.stdin.fileno(), termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
    os.execvp(sys.argv[1], sys.argv[1:])
shown = b""
while True:
    try:
        ready, _, _ = select.select([fd], [], [], 120)
        if not ready:
            break
        data = os.read(fd, 65536)
    except OSError:  # the terminal closes with the command's end
        break
    if not data:
        break
    shown += data
_, status = os.waitpid(pid, 0)
sys.stdout.buffer.write(shown)
sys.exit(os.waitstatus_to_exitcode(status))
