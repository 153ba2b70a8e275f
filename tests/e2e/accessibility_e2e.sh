#!/usr/bin/env bash
# The real program under Xvfb read over the accessibility bus (AT-SPI), as a screen reader reads it: each
# selector is announced by its position, before and after a letter is typed into it with real keys.
# Exits 77 (skipped) where the session bus or the accessibility bus cannot start here.
set -euo pipefail
VULO=$1
HERE=$(dirname "$0")
skip() { echo "skipped: $1"; exit 77; }

command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi-bus-launcher is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "pyatspi is not installed"

# A private session bus for this test alone; the accessibility bus hangs off it.
if [ -z "${VULO_PRIVATE_SESSION_BUS:-}" ]; then
    VULO_PRIVATE_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

. "$HERE/x_session.sh"
start_x_session
start_accessibility_bus || skip "the accessibility bus did not start"

# What a running screen reader switches on for every program.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$VULO"

/usr/bin/python3 "$HERE/read_accessibility.py" VULO a
click_in_window "$WIN" 30 44   # the leftmost selector's edit field
sleep 0.2
xdotool key h
sleep 0.3
/usr/bin/python3 "$HERE/read_accessibility.py" VULO h
echo "end-to-end accessibility: selectors announced by position"
