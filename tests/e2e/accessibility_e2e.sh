#!/usr/bin/env bash
# The real program under Xvfb read over the accessibility bus (AT-SPI), as a screen reader reads it: the
# window is a frame named by its caption, each selector is announced by its position, before and after a
# letter is typed into it with real keys, and only the focused control reports focus. Accepting and generating,
# pressed with real keys while a listener answers every event as a screen reader does, send a few dozen events
# at most, say what was done as a notification and leave the focus on the next step's button. A group pasted
# with the middle button fills the selectors.
# Exits 77 (skipped) where the session bus or the accessibility bus cannot start here.
set -euo pipefail
VULO=$1
HERE=$(dirname "$0")
. "$HERE/x_session.sh"
open_session reading "$0" "$@"
start_program "$VULO"

# READ_ACCESSIBILITY ARGUMENTS... holds once the window reads as expected (tests/e2e/read_accessibility.py).
reads_as() {
    /usr/bin/python3 "$HERE/read_accessibility.py" VULO "$@"
}
eventually 10 reads_as a || fail "the window does not read as expected at its start"
click_in_window "$WIN" 30 44   # the leftmost selector's edit field
xdotool key h
eventually 5 reads_as h || fail "the typed letter does not read in the leftmost selector"

# The pane, clicked into, is the one focused object; its viewport is a part of it.
click_in_window "$WIN" 200 250
eventually 5 reads_as h --focused "text | Ausgabe" || fail "the pane clicked into does not read as the focused object"

# At most a few dozen events for one action (a generate, with its progress, under 300), none of them from a
# selector that the program sets (no caret move, nothing to draw a screen reader there), among them the
# notification that says what the action did, and afterwards one focused control. Listens while KEY is
# pressed, and after it until the table is shown where the action generates.
MAX_EVENTS=36
MAX_GENERATE_EVENTS=299
heard=$(mktemp)
listen_to_key() {
    local key=$1 ready
    ready=$(mktemp -u)
    /usr/bin/python3 "$HERE/listen_accessibility.py" VULO "$ready" "$ready.stop" --answer >"$heard" &
    local listener=$!
    eventually 10 test -e "$ready" || fail "the listener did not start"
    xdotool key "$key"
    [ "${2:-}" = table ] && wait_for_table
    touch "$ready.stop" # the listener stops once the events that follow the key have gone quiet
    wait "$listener"
    rm -f "$ready" "$ready.stop"
    cat "$heard"
}
# What was pressed, the one focused control as a pattern of "role | name | description", the outcome as a
# pattern of the name of a notification heard, and the most events allowed.
expect_heard() {
    local events most=${4:-$MAX_EVENTS}
    events=$(awk '$1 == "events" { print $2 }' "$heard")
    [ -n "$events" ] && [ "$events" -le "$most" ] || fail "$1 sent ${events:-no} accessibility events, more than $most"
    ! grep -E '^(sources|caret moves from):' "$heard" | grep -q 'Position' ||
        fail "$1 made selectors speak as the program set them"
    [ "$(grep -c '^focused: ' "$heard")" = 1 ] && grep -Eq "^focused: $2\$" "$heard" ||
        fail "after $1 the focus is not announced as \"$2\""
    grep -Eq "^sources: (.*, )?$3(, |\$)" "$heard" || fail "after $1 no notification said \"$3\""
}

# The leftmost selector shows the typed "h", the others the "a" they showed from the start: accepting takes
# what they show. Tab from the leftmost selector passes the other four and reaches "Prüfe Initialfolge".
click_in_window "$WIN" 30 44
xdotool key --delay 60 Tab Tab Tab Tab Tab
listen_to_key Return
expect_heard "Return on \"Prüfe Initialfolge\"" "push button \| Erzeuge Tabelle \| " \
    "Initialfolge h a a a a übernommen"
listen_to_key KP_Enter table
expect_heard "Enter on \"Erzeuge Tabelle\"" "push button \| Speicher VULO \| " \
    "Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}" "$MAX_GENERATE_EVENTS"
rm -f "$heard"

# The middle button pastes the X selection as Ctrl+V pastes the clipboard: a group fills all five selectors.
printf ' QWERT ' | xclip -selection primary
xdotool mousemove --window "$WIN" 30 44 click 2
eventually 5 selectors_show qwert || fail "a group pasted with the middle button did not fill the selectors"
echo "end-to-end accessibility: selectors announced by position; accept and generate heard, in few events"
