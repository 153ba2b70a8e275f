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
open_session maybe "$0" "$@"
work=$(mktemp -d)
key="$work/e2e.VUL"

distinct_groups_of() {
    "$VULO_TABLE" --verify "$1" | sed -n 's/^5000 Gruppen, \([0-9]*\) verschiedene$/\1/p'
}

# Accepts, generates with the mouse and saves with Return where the focus rests, as KEY_FILE.
generate_at_once_and_save() {
    click_in_window "$WIN" 352 20 # "Prüfe Initialfolge"
    local started
    started=$(date +%s%N)
    click_in_window "$WIN" 352 60 # "Erzeuge Tabelle"
    if [ "$READING" = yes ]; then
        [ "$(ask progress "Tabelle wird erzeugt")" = hidden ] || fail "a progress bar shows for a table made at once"
    fi
    wait_for_table
    local took=$(( ($(date +%s%N) - started) / 1000000 ))
    echo "a table from the system's random source was there after $took ms"
    [ "$took" -lt 1000 ] || fail "the default generate took $took ms, as if paced"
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
# The entry's reading, as a screen reader hears it where the menu key and Up land on it, holds once it is
# heard; without the accessibility bus the keys go on at once, taken in the order they were sent.
menu_heard() {
    [ "$READING" = no ] || eventually 10 grep -qx "check box | Zufall aus der Uhrzeit (unsicher) |  | $1" \
        "$work/menu.txt" || fail "the clock choice did not read as a check box \"$1\" in the menu"
}
if [ "$READING" = yes ]; then
    rm -f "$work/ready" "$work/stop"
    /usr/bin/python3 "$HERE/read_menu.py" VULO "$work/ready" "$work/stop" >"$work/menu.txt" &
    LISTENER_PID=$!
    eventually 10 test -e "$work/ready" || fail "the menu's listener did not start"
fi
xdotool key shift+Tab Menu Up
menu_heard "not checked"
xdotool key Return Menu Up
menu_heard checked
xdotool key Escape
if [ "$READING" = yes ]; then
    touch "$work/stop"
    wait "$LISTENER_PID"
    cat "$work/menu.txt"
fi

# A fifth of the steps done, where the progress can be read; without the accessibility bus the next key
# follows at once, which the window takes after the one that started the generate.
paced_generate_under_way() {
    [ "$READING" = no ] || eventually 10 progress_beyond 1000 >/dev/null || fail "the paced generate did not get under way"
}

click_in_window "$WIN" 352 20 # "Prüfe Initialfolge"
click_in_window "$WIN" 352 60 # "Erzeuge Tabelle"

# On the clock, under way: the progress moves, and "Speicher VULO" neither answers a click nor reads as
# enabled.
if [ "$READING" = yes ]; then
    eventually 10 progress_beyond 0 >/dev/null || fail "no progress shows while the table is made on the clock"
    first=$(ask progress "Tabelle wird erzeugt")
    eventually 5 progress_beyond "$first" >/dev/null || fail "the progress bar does not move while the table is made"
    second=$(ask progress "Tabelle wird erzeugt")
    echo "progress read over the accessibility bus: $first, then $second of 5000"
    [ "$second" -lt 5000 ] || fail "the progress bar reached its end before the table was shown"
    ! has_state "Speicher VULO" enabled || fail "\"Speicher VULO\" is enabled while generating"
fi
click_in_window "$WIN" 616 156 # "Speicher VULO"
click_in_window "$WIN" 270 120 # into the pane, then typing: nothing may land in it
xdotool type --delay 20 "xyz"

wait_for_table
# A save dialog the click had opened would stand over the window still.
! xdotool search --onlyvisible --name '^(Speichern|Save)' >/dev/null || fail "a save dialog opened while generating"
if [ "$READING" = yes ]; then
    eventually 5 progress_hidden || fail "the progress bar stays after the table is made"
    focus_comes_to "Speicher VULO" || fail "the focus is not on \"Speicher VULO\" after generating"
fi
xdotool key Return # saves, from where the focus rests
name_file_in_save_dialog "$key"
answer_box Information Return
distinct=$(distinct_groups_of "$key")
[ -n "$distinct" ] && [ "$distinct" -ge 4900 ] || fail "the window's table on the clock has ${distinct:-no} different groups"

# Escape half way: no table, the accepted group, and "Erzeuge Tabelle" ready with the focus.
click_in_window "$WIN" 352 20
shown_before=$(ask letters 2>/dev/null || true)
click_in_window "$WIN" 352 60
paced_generate_under_way
xdotool key Escape
if [ "$READING" = yes ]; then
    eventually 5 progress_hidden || fail "the progress bar stays after Escape"
    [ "$(ask text Ausgabe)" = 0 ] || fail "Escape left text in the pane"
    [ "$(ask letters)" = "$shown_before" ] || fail "Escape changed the selectors to $(ask letters)"
    focus_comes_to "Erzeuge Tabelle" && has_state "Erzeuge Tabelle" enabled ||
        fail "after Escape \"Erzeuge Tabelle\" is not ready with the focus"
fi
# A stopped generate must not bring its table later: watched for longer than a whole table takes.
stays 7 pane_without_table || fail "a table came after Escape"

# Closing the window half way through a table ends the program at once, without error.
xdotool key Return # "Erzeuge Tabelle", where Escape left the focus
paced_generate_under_way
xdotool key alt+F4
timeout 3 tail --pid="$APP_PID" -f /dev/null ||
    fail "the program still runs 3 s after its window was closed while generating"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" = 0 ] || fail "the program ended with status $status after closing while generating"
rm -rf "$work"
echo "end-to-end generate: tables at once; on the clock $distinct different groups; progress, Escape and closing as expected"
finish_reading "the window was"
