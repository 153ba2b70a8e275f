#!/usr/bin/env bash
# The real program under Xvfb with a real screen reader, Orca speaking German, listening, driven by real
# keys. What Orca says is read from its debug log, where every phrase it sends to speech stands; each row
# below writes down, as Orca says it, what must be heard after a key, and what must not:
# a warning that appears; a refused and a taken character; no selection noise on a selector move; an
# outcome first, before the names of the control the focus moves to, and still there to be read after a
# Tab; the question before a table nobody saved goes, heard first; an empty selector read as empty; a
# table made at once, heard only by its end; the clock chosen in the pane's menu, heard as a check box with
# its state; a paced generate stopped with Escape, heard as a key, its outcome next and no progress after
# it; the check code spelled in the opened and the saved box, said once; the save dialog's proposed name
# whole, and neither file dialog's name read with its file type's caption; the pane's menu opened from the
# keyboard, said as a menu, with its entries and their shortcuts; a menu entry checked by key, said switched
# on; a found group and a pasted one; the row the caret moves to read by Orca alone, and the place under the
# caret by Ctrl+L; a place's group by Ctrl+G; the check code spelled again; Orca's flat review of the
# pane, which must not send a text cursor out of its text.
# Orca runs as a screen reader of the test's own (screen_reader.sh): no other Orca is ended or minded.
# Exits 77 (skipped) where Orca or the accessibility bus is not to be had here.
set -euo pipefail
VULO=$(realpath "$1")
VULO_TABLE=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/x_session.sh"
. "$HERE/screen_reader.sh"
command -v orca >/dev/null || skip "orca is not installed"
open_session reading "$0" "$@"
# A row that was not heard as written is reported, and the rows after it are still tried.
failures=0
wrong() {
    echo "$1" >&2
    failures=$((failures + 1))
}

# Orca keeps its runtime files under XDG_RUNTIME_DIR; the program's file dialogs look in HOME.
work=$(mktemp -d)
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'stop_screen_reader; stop_x_session; [ -n "${KEEP_E2E:-}" ] || rm -rf "$work"' EXIT
start_screen_reader "$work" || fail "$ORCA_MISSING"

# A key file whose check code is known: one simulated millisecond a step.
key="$work/k.VUL"
"$VULO_TABLE" --clock 12:00:00.000 --tick 1 --output "$key" 2>/dev/null
grep -qx 'Prüfcode: tjayx zlhio' < <("$VULO_TABLE" --verify "$key") || fail "the key file is not the one expected"

# The file dialogs open in the folder the program starts in, where the test's files are: a short name to
# type, so that Orca is not kept busy with the echo of a long path while the boxes appear.
cd "$work"
# What the program prints on standard error is kept: a text cursor sent out of its text says so there.
start_program sh -c 'exec "$0" 2>"$1"' "$VULO" "$work/vulo.err"

# Waits for the dialog named PATTERN, types NAME into its file name and presses Return.
name_file() {
    activate_window "$1" >/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 "$2"
    orca_done_speaking || wrong "Orca did not fall silent after the name $2 was typed"
    xdotool key Return
    wait_gone "$1"
}

# Waits until the control NAME has the focus and Orca has said all it had to say of the move, so that the
# next key's row starts from quiet.
settle_on() {
    focus_comes_to "$1" || wrong "the focus did not come to $1"
    orca_done_speaking || wrong "Orca did not fall silent after the focus came to $1"
}

# What Orca said after the first KEY after MARK, apart from its echo of keys, within 3 seconds; fails the
# row where Orca was told of no such key.
heard_after_key() {
    orca_speech after-key "$1" "$2" 3
}
# The first thing said after KEY must be PHRASE, written as Orca says it.
expect_first() {
    local mark=$1 key=$2 phrase=$3 heard
    if ! heard=$(heard_after_key "$mark" "$key"); then
        wrong "$heard"
    elif [ "$(head -n1 <<<"$heard")" != "$phrase" ]; then
        wrong "after $key Orca did not say \"$phrase\" first; it said:"$'\n'"$heard"
    fi
}
# The first thing said after KEY must match PATTERN, an extended pattern on the whole phrase.
expect_first_matching() {
    local mark=$1 key=$2 pattern=$3 heard
    if ! heard=$(heard_after_key "$mark" "$key"); then
        wrong "$heard"
    elif ! head -n1 <<<"$heard" | grep -Eqx "$pattern"; then
        wrong "after $key Orca did not say /$pattern/ first; it said:"$'\n'"$heard"
    fi
}
# Nothing said after KEY may match PATTERN.
expect_none() {
    local mark=$1 key=$2 pattern=$3 heard
    if ! heard=$(heard_after_key "$mark" "$key"); then
        wrong "$heard"
    elif grep -Eq "$pattern" <<<"$heard"; then
        wrong "after $key Orca said /$pattern/:"$'\n'"$heard"
    fi
}
# Presses KEY (an xdotool key name; Orca's name for it is the part after the last "+"); the first thing
# said after it must be PHRASE. Sets the mark the rows' further checks start from.
press_and_hear_first() {
    mark=$(orca_mark)
    xdotool key "$1"
    expect_first "$mark" "${1##*+}" "$2"
}
# Something said after MARK must match PATTERN, within 10 seconds.
expect_said() {
    local heard
    heard=$(orca_speech wait "$1" "$2") || wrong "$heard"
}

# "Prüfe VULO Folge" is last in the tab order: Shift+Tab from the first selector, then Space checks it.
xdotool key shift+Tab
settle_on "Prüfe VULO Folge"
mark=$(orca_mark)
xdotool key space
expect_said "$mark" "^Benachrichtigung ACHTUNG sehr langsam! Beim Erzeugen wird die Tabelle auf doppelte Gruppen geprüft\.$"
xdotool key space # unchecked again: saving is ready

# Typing into a selector: a refused character and a taken letter are each heard as such.
click_in_window "$WIN" 30 44 # the leftmost selector's edit field
settle_on "Position 5"
press_and_hear_first 1 "1 abgelehnt, nur Buchstaben a bis z."
press_and_hear_first h "h."

# Moving to and within a selector selects nothing, so nothing is said about a selection.
mark=$(orca_mark)
xdotool key Tab
expect_none "$mark" Tab "ausgewählt"
press_and_hear_first Down "b"
expect_none "$mark" Down "ausgewählt"

# Accepting: the outcome first, then the control the focus moves to. The group is what the selectors show:
# the letters typed and moved to, and the "a" the others showed from the start.
xdotool key Tab Tab Tab Tab # positions 3, 2, 1, then "Prüfe Initialfolge"
settle_on "Prüfe Initialfolge"
press_and_hear_first Return "Initialfolge h b a a a übernommen."
expect_said "$mark" "^Erzeuge Tabelle Druckknopf"

# By default the table is there at once: its end is heard first, and nothing of a table being made.
mark=$(orca_mark)
xdotool key Return
expect_first_matching "$mark" Return "Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}\."
expect_none "$mark" Return "Tabelle wird erzeugt"

# The clock, chosen by keyboard in the pane's menu: the menu is said as one, then its first entry; the entry
# is heard as a check box, not checked; Up goes round to the last; chosen, it is said switched on.
xdotool key shift+Tab # from "Speicher VULO" to the pane
settle_on Ausgabe
press_and_hear_first shift+F10 "Ausgabe Menü."
expect_said "$mark" "^Rückgängig ausgegraut\.$"
press_and_hear_first Up "Zufall aus der Uhrzeit (unsicher) Kontrollkästchen nicht ausgewählt."
mark=$(orca_mark)
xdotool key Return
expect_said "$mark" "^Zufall aus der Uhrzeit \(unsicher\) eingeschaltet\.$"
settle_on Ausgabe
xdotool key shift+Tab shift+Tab # "Lösche Initialfolge", then past the disabled "Erzeuge Tabelle"
settle_on "Prüfe Initialfolge"
# The table made at once was never saved: accepting asks first, and the question is what is heard first.
press_and_hear_first Return "Alarm Bestätigung."
expect_said "$mark" "^Die erzeugte Tabelle wurde nicht gespeichert\. Wollen Sie sie speichern\?$"
orca_done_speaking || wrong "Orca did not fall silent after the question"
answer_box Bestätigung alt+v # "Verwerfen": the focus goes on to "Erzeuge Tabelle"
settle_on "Erzeuge Tabelle"

# A paced generate stopped with Escape: Orca hears the key, says the outcome next and no progress after.
mark=$(orca_mark)
start_paced_generate
expect_first "$mark" Return "Tabelle wird erzeugt."
eventually 10 progress_beyond 500 >/dev/null || wrong "the paced generate did not get under way"
press_and_hear_first Escape "Erzeugen der Tabelle abgebrochen."
expect_none "$mark" Escape "Prozent"

mark=$(orca_mark)
start_paced_generate # where Escape left the focus
expect_said "$mark" "^Tabelle mit 5000 Gruppen erzeugt, letzte Gruppe [a-z]( [a-z]){4}\.$"

# Clearing: the table was never saved, so the question comes first; given up, the table goes and the
# outcome is heard, before the selector the focus moves to. After a Tab the status bar still holds it when
# Orca is asked to read it (Orca+KP_Enter twice).
xdotool key shift+Tab shift+Tab # from "Speicher VULO" over the pane to "Lösche Initialfolge"
settle_on "Lösche Initialfolge"
press_and_hear_first Return "Alarm Bestätigung."
orca_done_speaking || wrong "Orca did not fall silent after the question"
mark=$(orca_mark)
answer_box Bestätigung alt+v
expect_said "$mark" "^Initialfolge gelöscht, Ausgabe geleert\.$"
settle_on "Position 5"
xdotool key Tab
settle_on "Position 4"
mark=$(orca_mark)
xdotool key Insert+KP_Enter Insert+KP_Enter
expect_said "$mark" "^Initialfolge gelöscht, Ausgabe geleert\.$"
# The Tab went on to position 4, emptied by the clearing: read as empty, not by its name twice.
mark=$(orca_mark)
xdotool key shift+Tab
expect_said "$mark" "^Position 5 Bearbeitbares Auswahlfeld\.$"
expect_said "$mark" "^leer\.$"
expect_none "$mark" Backtab "^Position 5\.$"

# Opening a key file: the box spells the check code; it is said once, and never as words.
mark=$(orca_mark)
xdotool key --clearmodifiers ctrl+o
name_file '^(Öffnen|Open)$' k.VUL
expect_said "$mark" "^Schlüsseldatei wurde geöffnet! / Prüfcode: t j a y x, z l h i o / 5000 Gruppen, 4976 verschiedene\. / Datei: „k\.VUL“$"
answer_box Information Return
orca_done_speaking || wrong "Orca did not fall silent after the opened box"
said=$(orca_speech said "$mark")
! grep -q "Dateien des Typs" <<<"$said" || wrong "the file type's caption was read with the open dialog"
[ "$(grep -c "t j a y x, z l h i o" <<<"$said")" = 1 ] || wrong "the check code was not said once:"$'\n'"$said"
! grep -qi "tjayx" <<<"$said" || wrong "the check code was said as words:"$'\n'"$said"

# Saving, from "Speicher VULO", where the focus waits: the dialog's caption and its proposed name, whole,
# are the first thing heard, not the name read as a number; the box spells the check code.
today=$(date +%d%m%Y | sed 's/./& /g; s/ $//')
press_and_hear_first Return "Speichern unter Dialog Vorgeschlagener Name: $today Punkt V U L."
name_file '^(Speichern|Save)' gesichert.VUL
expect_said "$mark" "^VULO Tabelle wurde gespeichert! / Prüfcode: t j a y x, z l h i o\.$"
! orca_speech said "$mark" | grep -q "Dateien des Typs" || wrong "the file type's caption was read with the save dialog"
answer_box Information Return

# The pane's menu from the keyboard: it opens at its first entry, and every entry is read with its
# shortcut. Up from the first goes round to the last.
xdotool key shift+Tab # from "Speicher VULO" to the pane
settle_on Ausgabe
press_and_hear_first shift+F10 "Ausgabe Menü."
expect_said "$mark" "^Rückgängig ausgegraut\.$"
press_and_hear_first Up "Zufall aus der Uhrzeit (unsicher) Kontrollkästchen ausgewählt."
press_and_hear_first Up "Nachricht entschlüsseln… Umschalt+Strg+N."
press_and_hear_first Up "Nachricht verschlüsseln… Strg+N."
press_and_hear_first Up "Index drucken…"
press_and_hear_first Up "Index speichern…"
press_and_hear_first Up "Prüfcode vorlesen."
press_and_hear_first Up "Stelle vorlesen Strg+L."
press_and_hear_first Up "Gehe zu Stelle… Strg+G."
press_and_hear_first Up "Gruppe suchen… Strg+F."
press_and_hear_first Up "Schlüsseldatei öffnen… Strg+O."
xdotool key Escape

# The partner's search: the field is heard when Ctrl+F opens it, and every place of a group is heard while
# the focus stays in the field.
mark=$(orca_mark)
xdotool key ctrl+f
expect_said "$mark" "Gruppe suchen"
mark=$(orca_mark)
xdotool type --delay 20 bavff
xdotool key Return
expect_said "$mark" "^Gruppe b a v f f: Seite 8, Zeile 21, Spalte 1; Seite 10, Zeile 1, Spalte 9\.$"
xdotool key Escape

# A group pasted into the selector that has the focus: the focus stays, and the outcome is still heard.
click_in_window "$WIN" 30 44
settle_on "Position 5"
printf 'qwert' | xclip -selection clipboard
mark=$(orca_mark)
xdotool key ctrl+v
expect_said "$mark" "^Gruppe q w e r t eingefügt\.$"

# Orca's flat review (KP_8, the current line) asks the pane, which holds the opened table, about the place
# after its last character as it starts: answered within the text, no text cursor leaves it.
click_in_window "$WIN" 270 300
settle_on Ausgabe
xdotool key KP_8
orca_done_speaking || wrong "Orca did not fall silent after KP_8"
! grep -q "out of range" "$work/vulo.err" || wrong "KP_8 sent a text cursor out of the pane's text:"$'\n'"$(grep "out of range" "$work/vulo.err")"

# Where the caret is, by ear. A key moves it onto the first row, which Orca reads itself, and the window adds
# nothing to that; Ctrl+L, a key Orca is told of, says the group under the caret spelled, with its place.
xdotool key ctrl+Home Down
orca_done_speaking || wrong "Orca did not fall silent before the first row"
press_and_hear_first Down "aabkj afdfi agewu akbss aofsa aqsbv athgb axlgt azlfw bbgll"
expect_none "$mark" Down "^Seite "
mark=$(orca_mark)
xdotool key ctrl+l
expect_said "$mark" "^Seite 1, Zeile 1, Spalte 1: a a b k j\.$"
orca_done_speaking || wrong "Orca did not fall silent after Ctrl+L"

# From a place to its group: Ctrl+G asks Seite, Zeile and Spalte; typing replaces the number a field shows,
# and the group there is said spelled, with its place.
mark=$(orca_mark)
xdotool key ctrl+g
expect_said "$mark" "^Gehe zu Stelle Dialog\.$"
activate_window '^Gehe zu Stelle$' >/dev/null
xdotool type --delay 40 3
xdotool key Tab
xdotool type --delay 40 12
xdotool key Tab
xdotool type --delay 40 4
orca_done_speaking || wrong "Orca did not fall silent in the place dialog"
! orca_speech said "$mark" | grep -q "nicht mehr ausgewählt" || wrong "typing a place was heard as a selection gone"
mark=$(orca_mark)
xdotool key Return
expect_said "$mark" "^Seite 3, Zeile 12, Spalte 4: b m j i w\.$"
orca_done_speaking || wrong "Orca did not fall silent after the place"

# The check code spelled again from the pane's menu, with the names of the spelling alphabet.
mark=$(orca_mark)
xdotool key shift+F10
expect_said "$mark" "^Rückgängig ausgegraut\.$"
xdotool key Up Up Up Up Up Up # the clock, the message twice, the index twice, then the check code
orca_done_speaking || wrong "Orca did not fall silent in the menu"
mark=$(orca_mark)
xdotool key Return
expect_said "$mark" "^Prüfcode: t j a y x, z l h i o — Theodor Julius Anton Ypsilon Xanthippe, Zacharias Ludwig Heinrich Ida Otto\.$"
! grep -q "bad content sent to speak" "$ORCA_LOG" || wrong "Orca was sent what it cannot speak"
[ "$failures" = 0 ] || fail "end-to-end screen reader: $failures rows were not heard as written"
echo "end-to-end screen reader: every row was heard as written"
