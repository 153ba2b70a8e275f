#!/usr/bin/env bash
# The real program under Xvfb with real clicks and keys. By default a table comes at once from the system's
# random source: no progress bar, every table different, each with at least 4,900 different groups. The
# clock is chosen by keyboard in the pane's menu and read back over the accessibility bus as checked; then
# a table takes a little over five seconds, every step on a millisecond of its own. While it is made, the
# progress bar moves as a screen reader reads it, and saving cannot be reached. Escape stops a generate and
# leaves no table; closing the window during one ends the program at once.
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

distinct_groups_of() {
    "$VULO_TABLE" --verify "$1" | sed -n 's/^5000 Gruppen, \([0-9]*\) verschiedene$/\1/p'
}

# Accepts, generates with the mouse and saves with Return where the focus rests, as KEY_FILE.
generate_at_once_and_save() {
    click_in_window "$WIN" 352 20 # "Prüfe Initialfolge"
    sleep 0.3
    local started
    started=$(date +%s%N)
    click_in_window "$WIN" 352 60 # "Erzeuge Tabelle"
    if [ "$reading" = yes ]; then
        [ "$(ask progress "Tabelle wird erzeugt")" = hidden ] || fail "a progress bar shows for a table made at once"
    fi
    wait_for_table
    local took=$(( ($(date +%s%N) - started) / 1000000 ))
    echo "a table from the system's random source was there after $took ms"
    [ "$took" -lt 1000 ] || fail "the default generate took $took ms, as if paced"
    sleep 0.3
    xdotool key Return
    name_file_in_save_dialog "$1"
    answer_box Information Return
    local distinct
    distinct=$(distinct_groups_of "$1")
    [ -n "$distinct" ] && [ "$distinct" -ge 4900 ] || fail "a table at once has ${distinct:-no} different groups"
}

start_program "$VULO"
generate_at_once_and_save "$work/first.VUL"
generate_at_once_and_save "$work/second.VUL"
cmp -s "$work/first.VUL" "$work/second.VUL" && fail "two tables from the system's random source are the same"
"$VULO_TABLE" --verify "$work/first.VUL" | grep '^Prüfcode: '
"$VULO_TABLE" --verify "$work/second.VUL" | grep '^Prüfcode: '

# The clock, chosen by keyboard in the pane's menu: Shift+Tab from "Speicher VULO" to the pane, the menu
# key, Up to the last entry, Return. Opened again, the entry reads as checked.
if [ "$reading" = yes ]; then
    rm -f "$work/ready" "$work/stop"
    /usr/bin/python3 "$HERE/read_menu.py" VULO "$work/ready" "$work/stop" >"$work/menu.txt" &
    LISTENER_PID=$!
    for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.1; done
fi
xdotool key shift+Tab
sleep 0.3
xdotool key Menu
sleep 0.5
xdotool key Up
sleep 0.3
xdotool key Return
sleep 0.5
xdotool key Menu
sleep 0.5
xdotool key Up
sleep 0.3
xdotool key Escape
sleep 0.5
if [ "$reading" = yes ]; then
    touch "$work/stop"
    wait "$LISTENER_PID"
    cat "$work/menu.txt"
    entries=$(grep 'Zufall aus der Uhrzeit' "$work/menu.txt" || true)
    [ "$(echo "$entries" | sed -n 1p)" = "check box | Zufall aus der Uhrzeit (unsicher) |  | not checked" ] ||
        fail "the clock choice did not read as an unchecked check box in the menu"
    [ "$(echo "$entries" | sed -n 2p)" = "check box | Zufall aus der Uhrzeit (unsicher) |  | checked" ] ||
        fail "the clock choice did not read as checked once chosen"
fi

click_in_window "$WIN" 352 20 # "Prüfe Initialfolge"
sleep 0.3
click_in_window "$WIN" 352 60 # "Erzeuge Tabelle"
sleep 0.5

# On the clock, half way: the progress moves, and "Speicher VULO" neither answers a click nor reads as enabled.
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
distinct=$(distinct_groups_of "$key")
[ -n "$distinct" ] && [ "$distinct" -ge 4900 ] || fail "the window's table on the clock has ${distinct:-no} different groups"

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
echo "end-to-end generate: tables at once; on the clock $distinct different groups; progress, Escape and closing as expected"
if [ "$reading" = no ]; then
    echo "skipped: the window was not read over the accessibility bus: $ACCESSIBILITY_MISSING"
    exit 77
fi
