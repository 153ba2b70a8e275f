#!/usr/bin/env bash
# The real program under Xvfb read over the accessibility bus (AT-SPI), as a screen reader reads it: each
# selector is announced by its position, before and after a letter is typed into it with real keys.
# Exits 77 (skipped) where the session bus or the accessibility bus cannot start here.
set -euo pipefail
VULO=$1
HERE=$(dirname "$0")
. "$HERE/x_session.sh"
run_with_private_session_bus "$0" "$@"
start_x_session
start_accessibility_bus || { echo "skipped: $ACCESSIBILITY_MISSING"; exit 77; }
start_program "$VULO"

/usr/bin/python3 "$HERE/read_accessibility.py" VULO a
click_in_window "$WIN" 30 44   # the leftmost selector's edit field
sleep 0.2
xdotool key h
sleep 0.3
/usr/bin/python3 "$HERE/read_accessibility.py" VULO h
echo "end-to-end accessibility: selectors announced by position"
