#!/usr/bin/env bash
# How long a screen reader user waits for the outcome of a key: the real program under Xvfb with Orca
# (speaking German, a screen reader of its own as in the end-to-end test), driven by real keys. For each
# action, the time from sending the key to the SPEECH OUTPUT of its outcome in Orca's debug log, and
# whether the outcome was the first phrase Orca queued after the key (apart from its echo of keys).
# Goal: every outcome under 0.5 s and first; an action that misses it is marked, and the script then
# exits 1.
# Usage: speech_delay.sh VULO VULO_TABLE. ROUNDS (default 5) passes through all actions.
set -euo pipefail
VULO=$(realpath "$1")
VULO_TABLE=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
E2E=$HERE/../tests/e2e
ROUNDS=${ROUNDS:-5}
GOAL=0.5

. "$E2E/x_session.sh"
. "$E2E/screen_reader.sh"
run_with_private_session_bus "$0" "$@"
start_x_session
start_accessibility_bus || { echo "$ACCESSIBILITY_MISSING"; exit 1; }
work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'stop_screen_reader; stop_x_session; [ -n "${KEEP_BENCH:-}" ] || rm -rf "$work"' EXIT
start_screen_reader "$work" || { echo "$ORCA_MISSING"; exit 1; }
"$VULO_TABLE" --clock 12:00:00.000 --tick 1 --output "$work/k.VUL" 2>/dev/null
cd "$work"
start_program "$VULO"

results="$work/results"
: >"$results"

# Waits until Orca has said nothing for a second: what the last action caused is all said.
settle() {
    local before after
    after=$(orca_mark)
    for _ in $(seq 50); do
        sleep 1
        before=$after
        after=$(orca_mark)
        [ "$before" = "$after" ] && return 0
    done
}

# Sends KEYS (xdotool key names) and records, as ACTION, the delay to the first phrase matching PATTERN.
# Unless the action comes while something is running (WHEN is "now"), Orca is first let finish what it
# was saying. A box is read as its kind and caption, then its text: LEAD (a pattern) may come first.
measure() {
    local action=$1 pattern=$2 keys=$3 when=${4:-} lead=${5:-} mark sent heard
    [ "$when" = now ] || settle
    mark=$(orca_mark)
    sent=$(date +%s.%N)
    # shellcheck disable=SC2086 # KEYS are separate key names
    xdotool key $keys
    heard=$(orca_speech delay "$mark" "$pattern" "$sent" 15 "$lead") || heard="never said"
    printf '%s\t%s\n' "$action" "$heard" >>"$results"
}

# Types NAME into the file dialog named PATTERN; the Return that closes it is measured by the caller.
type_into_dialog() {
    activate_window "$1" >/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 "$2"
}

one_round() {
    click_in_window "$WIN" 30 44 # the leftmost selector
    measure "refused character" '^1 abgelehnt, nur Buchstaben a bis z\.$' 1
    measure "taken letter" '^h\.$' h
    xdotool key Tab Tab Tab Tab Tab # to "Prüfe Initialfolge"
    measure "accept" '^Initialfolge [a-z]( [a-z]){4} übernommen\.$' Return
    measure "generate at once" '^Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}\.$' Return
    # The clock, chosen in the pane's menu (its last entry), then the group accepted again from
    # "Prüfe Initialfolge", past the disabled "Erzeuge Tabelle" and "Lösche Initialfolge". The table made
    # at once was never saved: the question before it goes is answered "Verwerfen".
    settle
    xdotool key shift+Tab
    sleep 0.5
    xdotool key shift+F10
    sleep 0.5
    xdotool key Up
    sleep 0.5
    xdotool key Return
    sleep 0.5
    xdotool key shift+Tab shift+Tab Return
    answer_box Bestätigung alt+v
    measure "paced generate starts" '^Tabelle wird erzeugt\.$' Return
    sleep 1
    measure "generate stopped with Escape" '^Erzeugen der Tabelle abgebrochen\.$' Escape now
    xdotool key Tab # to "Lösche Initialfolge"
    measure "clear" '^Initialfolge gelöscht\.$' Return
    settle
    xdotool key --clearmodifiers ctrl+o
    type_into_dialog '^(Öffnen|Open)$' k.VUL
    measure "open box with the check code" '^Schlüsseldatei wurde geöffnet! / Prüfcode: t j a y x, z l h i o' \
        Return "" '^Alarm Information\.$' 
    answer_box Information Return
    measure "save dialog with its proposed name" '^Speichern unter Dialog Vorgeschlagener Name: ' Return
    type_into_dialog '^(Speichern|Save)' gesichert.VUL
    rm -f "$work/gesichert.VUL"
    measure "saved box with the check code" '^VULO Tabelle wurde gespeichert! / Prüfcode: t j a y x, z l h i o\.$' \
        Return "" '^Alarm Information\.$' 
    answer_box Information Return
    xdotool key shift+Tab # to the pane
    measure "pane menu opened from the keyboard" '^Ausgabe Menü\.$' shift+F10
    measure "pane menu entry" '^Zufall aus der Uhrzeit \(unsicher\) Kontrollkästchen ausgewählt\.$' Up
    xdotool key Return # unchecked again, so that the next round starts from the system's random source
    click_in_window "$WIN" 30 44
    printf 'qwert' | xclip -selection clipboard
    measure "pasted group" '^Gruppe q w e r t eingefügt\.$' ctrl+v
}

for round in $(seq "$ROUNDS"); do
    one_round
    echo "round $round done" >&2
done

# One line per action: median and longest delay, and whether the outcome came first every time.
missed=0
while IFS= read -r action; do
    lines=$(awk -F'\t' -v a="$action" '$1 == a { print $2 }' "$results")
    delays=$(awk '$1 ~ /^[0-9.]+$/ { print $1 }' <<<"$lines" | sort -n)
    never=$(grep -c "never said" <<<"$lines" || true)
    later=$(grep -c " after: " <<<"$lines" || true)
    count=$(wc -l <<<"$delays")
    median=$(awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' <<<"$delays")
    longest=$(tail -n1 <<<"$delays")
    verdict=ok
    if [ "$never" -gt 0 ] || [ "$later" -gt 0 ] || awk -v l="$longest" -v g="$GOAL" 'BEGIN { exit !(l >= g) }'; then
        verdict=MISSED
        missed=$((missed + 1))
    fi
    printf '%-40s median %s s, longest %s s over %s, not first %s, never said %s: %s\n' \
        "$action" "${median:-?}" "${longest:-?}" "$count" "$later" "$never" "$verdict"
    grep " after: " <<<"$lines" | head -n2 | sed 's/^/    /' || true
done < <(cut -f1 "$results" | awk '!seen[$0]++')
[ "$missed" = 0 ] || { echo "$missed actions missed the goal: under $GOAL s and the first thing said"; exit 1; }
echo "every outcome was said within $GOAL s of its key, and first"
