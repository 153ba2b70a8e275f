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

# The pane, clicked into, is the one focused object; its viewport is a part of it.
click_in_window "$WIN" 200 250
sleep 0.3
/usr/bin/python3 "$HERE/read_accessibility.py" VULO h --focused "text | Ausgabe"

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
    for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
    xdotool key "$key"
    [ "${2:-}" = table ] && wait_for_table
    sleep 1
    touch "$ready.stop"
    wait "$listener"
    rm -f "$ready" "$ready.stop"
    cat "$heard"
}
# What was pressed, the one focused control as a pattern of "role | name | description", the outcome as a
# pattern of the name of a notification heard, and the most events allowed.
expect_heard() {
    local events most=${4:-$MAX_EVENTS}
    events=$(awk '$1 == "events" { print $2 }' "$heard")
    [ -n "$events" ] && [ "$events" -le "$most" ] ||
        { echo "$1 sent ${events:-no} accessibility events, more than $most"; exit 1; }
    ! grep -E '^(sources|caret moves from):' "$heard" | grep -q 'Position' ||
        { echo "$1 made selectors speak as the program set them"; exit 1; }
    [ "$(grep -c '^focused: ' "$heard")" = 1 ] && grep -Eq "^focused: $2\$" "$heard" ||
        { echo "after $1 the focus is not announced as \"$2\""; exit 1; }
    grep -Eq "^sources: (.*, )?$3(, |\$)" "$heard" || { echo "after $1 no notification said \"$3\""; exit 1; }
}

# The leftmost selector holds the typed "h", the others nothing: accepting sets all five to "a". Tab from
# the leftmost selector passes the other four and reaches "Prüfe Initialfolge".
click_in_window "$WIN" 30 44
sleep 0.2
xdotool key --delay 60 Tab Tab Tab Tab Tab
listen_to_key Return
expect_heard "Return on \"Prüfe Initialfolge\"" "push button \| Erzeuge Tabelle \| " \
    "Initialfolge a a a a a übernommen"
listen_to_key KP_Enter table
expect_heard "Enter on \"Erzeuge Tabelle\"" "push button \| Speicher VULO \| " \
    "Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}" "$MAX_GENERATE_EVENTS"
rm -f "$heard"

# The middle button pastes the X selection as Ctrl+V pastes the clipboard: a group fills all five selectors.
printf ' QWERT ' | xclip -selection primary
xdotool mousemove --window "$WIN" 30 44 click 2
sleep 0.3
[ "$(/usr/bin/python3 "$HERE/reach_control.py" letters)" = qwert ] ||
    { echo "a group pasted with the middle button did not fill the selectors"; exit 1; }
echo "end-to-end accessibility: selectors announced by position; accept and generate heard, in few events"
