#!/usr/bin/env bash
# The real program under Xvfb with a real screen reader, Orca, listening, driven by real keys: what Orca
# says (read from its debug log, where every phrase it sends to speech stands) must hold each action's
# outcome. A warning that appears, a table made at once, the clock chosen in the pane's menu, a paced
# generate stopped with Escape, one that ends and a group found in its table are heard.
# Exits 77 (skipped) where Orca or the accessibility bus is not to be had here.
set -euo pipefail
VULO=$1
HERE=$(dirname "$0")
. "$HERE/x_session.sh"
run_with_private_session_bus "$0" "$@"
command -v orca >/dev/null || { echo "skipped: orca is not installed"; exit 77; }
start_x_session
start_accessibility_bus || { echo "skipped: $ACCESSIBILITY_MISSING"; exit 77; }
fail() { echo "$1"; exit 1; }

# Orca keeps its settings under HOME and its runtime files under XDG_RUNTIME_DIR: both private to the test.
work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
spoken="$work/orca.log"
SPEECHD_CMD=/bin/false /usr/bin/python3 "$HERE/orca_with_flushed_log.py" --replace --debug-file="$spoken" >"$work/orca.out" 2>&1 &
ORCA_PID=$!
trap 'kill "$ORCA_PID" 2>/dev/null; stop_x_session; rm -rf "$work"' EXIT
# No speech server is started (SPEECHD_CMD fails at once), but every phrase Orca would say stands in its
# debug log.
for _ in $(seq 600); do
    grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$spoken" 2>/dev/null && break
    sleep 0.1
done
grep -q "SPEECH OUTPUT" "$spoken" 2>/dev/null || fail "Orca did not start: $(tail -3 "$work/orca.out")"

start_program "$VULO"
said_lines() { grep -c "SPEECH OUTPUT" "$spoken"; }
# Waits up to 10 s for Orca to say PHRASE (an extended pattern on one quoted phrase) after the first LINES
# phrases.
expect_said() {
    local after=$1 phrase=$2
    for _ in $(seq 100); do
        grep "SPEECH OUTPUT" "$spoken" | tail -n +"$((after + 1))" | sed 's/.*SPEECH OUTPUT: //' |
            grep -Eq "$phrase" && return 0
        sleep 0.1
    done
    echo "Orca did not say \"$phrase\"; it said:"
    grep "SPEECH OUTPUT" "$spoken" | tail -n +"$((after + 1))" | sed 's/.*SPEECH OUTPUT: //'
    exit 1
}

# "Prüfe VULO Folge" is last in the tab order: Shift+Tab from the first selector, then Space checks it.
xdotool key shift+Tab
sleep 0.5
before=$(said_lines)
xdotool key space
expect_said "$before" "ACHTUNG sehr langsam!"
xdotool key space # unchecked again: saving is ready

before=$(said_lines)
xdotool key Tab Tab Tab Tab Tab Tab # the five selectors, then "Prüfe Initialfolge"
xdotool key Return
expect_said "$before" "Initialfolge a a a a a übernommen"

# By default the table is there at once: its end is heard, and no progress.
before=$(said_lines)
xdotool key Return # "Erzeuge Tabelle"
expect_said "$before" "Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}"
! grep "SPEECH OUTPUT" "$spoken" | tail -n +"$((before + 1))" | grep -q "Tabelle wird erzeugt" ||
    fail "a table made at once was announced as being made"

# The clock, chosen by keyboard in the pane's menu, is heard as a check box with its state.
xdotool key shift+Tab # from "Speicher VULO" to the pane
sleep 0.5
before=$(said_lines)
xdotool key Menu
sleep 0.5
xdotool key Up
expect_said "$before" "^.Zufall aus der Uhrzeit \(unsicher\) check box not checked"
xdotool key Return
sleep 0.5
xdotool key shift+Tab shift+Tab # "Lösche Initialfolge", then past the disabled "Erzeuge Tabelle"
sleep 0.5
xdotool key Return # "Prüfe Initialfolge"
sleep 0.5

# On the clock the table is paced: the way out is heard, and stopping it.
before=$(said_lines)
xdotool key Return # "Erzeuge Tabelle"
expect_said "$before" "^.Abbrechen push button"
expect_said "$before" "^.Tabelle wird erzeugt"
sleep 1
before=$(said_lines)
xdotool key Escape
expect_said "$before" "^.Erzeuge Tabelle push button"
expect_said "$before" "^.Erzeugen der Tabelle abgebrochen"

before=$(said_lines)
xdotool key Return # "Erzeuge Tabelle" again, where Escape left the focus
expect_said "$before" "Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}"
last=$(grep "SPEECH OUTPUT" "$spoken" | tail -n +"$((before + 1))" |
    grep -oE "letzte Gruppe [a-z]( [a-z]){4}" | head -n1 | sed 's/letzte Gruppe //')

# The partner's search: the field is heard when Ctrl+F opens it, and the places of a group are heard while
# the focus stays in the field. The last group of the table stands at its last place, at least.
before=$(said_lines)
xdotool key ctrl+f
expect_said "$before" "Gruppe suchen"
before=$(said_lines)
xdotool type --delay 20 "$(tr -d ' ' <<<"$last")"
xdotool key Return
expect_said "$before" "Gruppe $last: (Seite [0-9]+, Zeile [0-9]+, Spalte [0-9]+; )*Seite 10, Zeile 50, Spalte 10"
xdotool key Escape

# A group pasted into the selector that has the focus: the focus stays, and the outcome is still heard.
click_in_window "$WIN" 30 44 # the leftmost selector's edit field
sleep 0.5
printf 'qwert' | xclip -selection clipboard
before=$(said_lines)
xdotool key ctrl+v
expect_said "$before" "Gruppe q w e r t eingefügt"
! grep -q "bad content sent to speak" "$spoken" || fail "Orca was sent what it cannot speak"
echo "end-to-end screen reader: Orca said the warning, the start, stop and end of a generate, a found group and a paste"
