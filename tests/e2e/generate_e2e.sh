#!/usr/bin/env bash
# The real program under Xvfb on the real clock, with real clicks and keys: a table takes a little over five
# seconds, every step on a millisecond of its own, so it has at least 4,900 different groups. While it is
# made, the progress bar moves as a screen reader reads it, and saving cannot be reached. Escape stops a
# generate and leaves no table; closing the window during one ends the program at once.
# Where the accessibility bus cannot start here, what it reads is skipped and the test exits 77.
set -euo pipefail
VULO=$1
VULO_TABLE=$2
HERE=$(dirname "$0")
. "$HERE/x_session.sh"
run_with_private_session_bus "$0" "$@"
start_x_session
reading=yes
start_accessibility_bus || reading=no
fail() { echo "$1"; exit 1; }
ask() { /usr/bin/python3 "$HERE/reach_control.py" "$@"; }
work=$(mktemp -d)
key="$work/e2e.VUL"

start_program "$VULO"
click_in_window "$WIN" 352 20 # "Prüfe Initialfolge"
sleep 0.3
click_in_window "$WIN" 352 60 # "Erzeuge Tabelle"
sleep 0.5

# Half way: the progress moves, and "Speicher VULO" neither answers a click nor reads as enabled.
if [ "$reading" = yes ]; then
    first=$(ask progress "Tabelle wird erzeugt")
    sleep 1
    second=$(ask progress "Tabelle wird erzeugt")
    echo "progress read over the accessibility bus: $first, then $second of 5000"
    [ "$first" != hidden ] && [ "$second" != hidden ] && [ "$second" -gt "$first" ] && [ "$second" -lt 5000 ] ||
        fail "the progress bar does not move while the table is made"
    ! ask states "Speicher VULO" | grep -qx enabled || fail "\"Speicher VULO\" is enabled while generating"
fi
click_in_window "$WIN" 616 156 # "Speicher VULO"
sleep 0.5
! xdotool search --onlyvisible --name '^(Speichern|Save)' >/dev/null || fail "a save dialog opened while generating"
click_in_window "$WIN" 270 120 # into the pane, then typing: nothing may land in it
xdotool type --delay 20 "xyz"

wait_for_table
if [ "$reading" = yes ]; then
    [ "$(ask progress "Tabelle wird erzeugt")" = hidden ] || fail "the progress bar stays after the table is made"
    ask states "Speicher VULO" | grep -qx focused || fail "the focus is not on \"Speicher VULO\" after generating"
fi
xdotool key Return # saves, from where the focus rests
name_file_in_save_dialog "$key"
answer_box Information Return
verified=$("$VULO_TABLE" --verify "$key")
echo "$verified" | head -2
distinct=$(echo "$verified" | sed -n 's/^5000 Gruppen, \([0-9]*\) verschiedene$/\1/p')
[ -n "$distinct" ] && [ "$distinct" -ge 4900 ] || fail "the window's table has ${distinct:-no} different groups"

# Escape half way: no table, the accepted group, and "Erzeuge Tabelle" ready with the focus.
click_in_window "$WIN" 352 20
sleep 0.3
shown_before=$(ask letters 2>/dev/null || true)
click_in_window "$WIN" 352 60
sleep 1.5
xdotool key Escape
sleep 0.5
awk -v c="$(pane_top_contrast)" 'BEGIN { exit !(c < 0.01) }' || fail "Escape left a table"
if [ "$reading" = yes ]; then
    [ "$(ask progress "Tabelle wird erzeugt")" = hidden ] || fail "the progress bar stays after Escape"
    [ "$(ask text Ausgabe)" = 0 ] || fail "Escape left text in the pane"
    [ "$(ask letters)" = "$shown_before" ] || fail "Escape changed the selectors to $(ask letters)"
    ask states "Erzeuge Tabelle" | grep -qx enabled && ask states "Erzeuge Tabelle" | grep -qx focused ||
        fail "after Escape \"Erzeuge Tabelle\" is not ready with the focus"
fi
sleep 6 # a stopped generate must not bring its table later
awk -v c="$(pane_top_contrast)" 'BEGIN { exit !(c < 0.01) }' || fail "a table came after Escape"

# Closing the window half way through a table ends the program at once, without error.
xdotool key Return # "Erzeuge Tabelle", where Escape left the focus
sleep 1
xdotool key alt+F4
for _ in $(seq 30); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "the program still runs 3 s after its window was closed while generating"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" = 0 ] || fail "the program ended with status $status after closing while generating"
rm -rf "$work"
echo "end-to-end generate: $distinct different groups; progress, Escape and closing as expected"
if [ "$reading" = no ]; then
    echo "skipped: the window was not read over the accessibility bus: $ACCESSIBILITY_MISSING"
    exit 77
fi
