#!/usr/bin/env bash
# The real program under Xvfb as the partner who receives a key file uses it, with real keys: Ctrl+O opens
# the file through the real dialog, and the box names the check code and the number of different groups
# exactly as vulo-table --verify does. Ctrl+F finds a group typed in capitals at every place --verify
# lists for it; a group typed at once after that answer is the one the next answer is about, and it is not
# in the table; Escape closes the search. A damaged file is refused for the fault --verify names and leaves
# the pane alone; a generated table not yet saved is only replaced after "Verwerfen". `vulo FILE` opens the
# file at start-up, also by a name that is no UTF-8 and, after "--", one that begins with "-"; anything else
# on the command line, the toolkit's options included, is refused with status 2 before anything is loaded.
# The program ends when its window is closed, and when another X client destroys it. Boxes and the search
# are read over the accessibility bus (AT-SPI), as a screen reader reads them; where that bus cannot start
# here, the rest is still checked and the test exits 77 (skipped).
set -euo pipefail
VULO=$1
VULO_TABLE=$2
HERE=$(dirname "$0")
. "$HERE/x_session.sh"
open_session maybe "$0" "$@"
export LANG=C.UTF-8
search() { PYTHONIOENCODING=utf-8 /usr/bin/python3 "$HERE/read_group_search.py" "$@"; }
box_text() { PYTHONIOENCODING=utf-8 /usr/bin/python3 "$HERE/read_message_box.py" VULO "$1"; }
work=$(mktemp -d)
key="$work/e2e key.VUL"
damaged="$work/e2e damaged.VUL"

# One simulated millisecond a step repeats some groups of the table; --verify lists each with its places.
"$VULO_TABLE" --clock 12:00:00.000 --tick 1 --output "$key"
verified=$("$VULO_TABLE" --verify "$key")
check_code=$(grep '^Prüfcode: ' <<<"$verified")
distinct=$(sed -n 's/^5000 Gruppen, \([0-9]*\) verschiedene$/\1/p' <<<"$verified")
repeat=$(grep -m1 -E '^[a-z]{5}: Seite [0-9]+, Zeile [0-9]+, Spalte [0-9]+; ' <<<"$verified" || true)
[ -n "$check_code" ] && [ -n "$distinct" ] && [ -n "$repeat" ] ||
    fail "vulo-table --verify names no check code, count or repeated group: $verified"
group=${repeat%%:*}
places=${repeat#*: }
# A group the table lacks: one letter off the repeated group, checked against every group the index lists.
indexed=$("$VULO_TABLE" --index "$key" | grep -v -e '^VULO-Index' -e '^Gruppe ' | grep -oE '[a-z]{5}' | sort -u)
[ "$(wc -l <<<"$indexed")" = "$distinct" ] || fail "the index and --verify count different groups"
missing=""
for letter in {a..z}; do
    grep -qx "$letter${group:1}" <<<"$indexed" || { missing="$letter${group:1}"; break; }
done
[ -n "$missing" ] || fail "every group one letter off $group is in the table"
echo "key file with ${check_code#Prüfcode: }, $distinct different; $group stands at $places; $missing is not in it"

# The free space below the buttons varies in brightness where the search stands there, and without it is
# all one colour; the status bar below it shows the place and the check code whether or not it stands.
SEARCH_AREA=129x177+552+216
search_shows() {
    area_contrast_above "$SEARCH_AREA" 0.02
}
search_hidden() {
    area_contrast_below "$SEARCH_AREA" 0.01
}

open_file() {
    xdotool key --clearmodifiers ctrl+o
    name_file_in_open_dialog "$1"
}

# The open box as a screen reader reads it: the check code (spelled for the ear), the count that
# vulo-table --verify names, and only then the file's name (SHOWN, by default the key file's). Closed with
# Return, it leaves the focus on "Speicher VULO", the next step.
check_opened_box() {
    local shown=${1:-$(basename "$key")}
    wait_for_window '^Information$' >/dev/null
    if [ "$READING" = yes ]; then
        local text wanted
        text=$(box_text Information)
        local code=${check_code#Prüfcode: }
        wanted=$(printf 'Schlüsseldatei wurde geöffnet!\nPrüfcode: %s, %s\n5000 Gruppen, %s verschiedene.\nDatei: „%s“' \
            "$(spell "${code% *}")" "$(spell "${code#* }")" "$distinct" "$shown")
        [ "$text" = "$wanted" ] || fail "the box reads: $text; expected: $wanted"
        echo "the box reads: $(paste -sd '|' <<<"$text")"
    fi
    answer_box Information Return
    [ "$READING" = no ] || focus_comes_to "Speicher VULO" ||
        fail "after the open box the focus is not on \"Speicher VULO\""
}

start_program "$VULO"
activate_window '^VULO Substitutionstabelle$' >/dev/null
open_file "$key"
check_opened_box

# Ctrl+F from "Speicher VULO": the group in capitals, found at every place --verify lists, the pane's caret
# at the first one, with nothing selected that a key typed next would replace; then, typed at once after that answer, a group that is not there, which is what the
# second answer is about; Escape closes the search and gives the focus back.
search_hidden || fail "the search shows before Ctrl+F"
xdotool key --clearmodifiers ctrl+f
eventually 5 search_shows || fail "Ctrl+F shows no search below the buttons"
xdotool type --delay 20 "${group^^}"
xdotool key Return
if [ "$READING" = yes ]; then
    [ "$(search shown)" = shown ] || fail "Ctrl+F shows no search field"
    focus_comes_to "Gruppe suchen" || fail "the search field does not have the focus"
    wanted="Gruppe $(spell "$group"): $places"
    found=$(search result "Gruppe $(spell "$group")")
    [ "$found" = "$wanted" ] || fail "the search shows: $found; expected: $wanted"
    [ "$(search notice)" = "$wanted" ] || fail "a screen reader is told: $(search notice); expected: $wanted"
    at=$(search caret) || fail "the search leaves the pane's caret at no group, or a selection there"
    [ "$at" = "$group: ${places%%;*}" ] ||
        fail "the pane's caret is at $at, not at $group at its first place ${places%%;*}"
    echo "the search shows: $found; the pane's caret is at $at, nothing selected"
fi
xdotool type --delay 20 "${missing^^}"
xdotool key Return
if [ "$READING" = yes ]; then
    wanted="Gruppe $(spell "$missing") nicht in der Tabelle"
    found=$(search result "Gruppe $(spell "$missing")")
    [ "$found" = "$wanted" ] || fail "the search shows: $found; expected: $wanted"
    [ "$(search notice)" = "$wanted" ] || fail "a screen reader is told: $(search notice); expected: $wanted"
    echo "the search shows: $found"
fi
xdotool key Escape
eventually 5 search_hidden || fail "Escape leaves the search on the screen"
if [ "$READING" = yes ]; then
    [ "$(search shown)" = hidden ] || fail "Escape leaves the search field on the screen"
    focus_comes_to "Speicher VULO" || fail "after Escape the focus is not back on \"Speicher VULO\""
fi
copy_pane | cmp - "$key" || fail "the pane does not hold the opened key file's text"

# The second line damaged: refused for the fault --verify names, and the pane keeps the table it held.
sed '2s/^Seite 1\r$/Seite 2\r/' "$key" >"$damaged"
! cmp -s "$key" "$damaged" || fail "the copy was not damaged"
if fault=$("$VULO_TABLE" --verify "$damaged" 2>&1 >/dev/null); then
    fail "vulo-table --verify accepts the damaged copy"
fi
fault=${fault#"vulo-table: „$damaged“: "}
case $fault in vulo-table:*) fail "vulo-table --verify names the fault unexpectedly: $fault" ;; esac
open_file "$damaged"
wait_for_window '^Fehler$' >/dev/null
if [ "$READING" = yes ]; then
    text=$(box_text Fehler)
    [ "$(sed -n 1p <<<"$text")" = "Schlüsseldatei wurde nicht geöffnet!" ] || fail "the error box reads: $text"
    cause=$(sed -n 2p <<<"$text")
    [ "$cause" = "„$(basename "$damaged")“: $fault" ] || [ "$cause" = "„$(basename "$damaged")“: $fault." ] ||
        fail "the error box names the cause: $cause; vulo-table --verify: $fault"
    [ "$(wc -l <<<"$text")" = 2 ] || fail "the error box reads more than two lines: $text"
    echo "the error box reads: $(paste -sd '|' <<<"$text")"
fi
answer_box Fehler Return
copy_pane | cmp - "$key" || fail "the refused file changed the pane"

# A generated table not saved yet: the question offers to save it first. "Abbrechen" (Escape) keeps it,
# and so does "Speichern", the default, where its save dialog is cancelled; "Verwerfen" opens the file.
accept_and_generate
copy_pane >"$work/generated"
cmp -s "$work/generated" "$key" && fail "the generated table is the key file's"
for answer in Escape Return; do
    open_file "$key"
    if [ "$READING" = yes ]; then
        wait_for_window '^Bestätigung$' >/dev/null
        text=$(box_text Bestätigung)
        [ "$text" = "Die erzeugte Tabelle wurde nicht gespeichert. Wollen Sie sie speichern?" ] ||
            fail "the question reads: $text"
        echo "$answer to: $text"
    fi
    answer_box Bestätigung "$answer"
    if [ "$answer" = Return ]; then
        activate_window '^(Speichern|Save)' >/dev/null || fail "\"Speichern\" opened no save dialog"
        xdotool key Escape
        wait_gone '^(Speichern|Save)'
    fi
    # The copy goes through the window after the answer was taken: an open box would have stood before it.
    copy_pane | cmp -s - "$work/generated" || fail "$answer did not keep the generated table"
    ! xdotool search --onlyvisible --name '^Information$' >/dev/null 2>&1 || fail "$answer opened the file"
done
open_file "$key"
answer_box Bestätigung alt+v
check_opened_box
copy_pane | cmp - "$key" || fail "\"Verwerfen\" did not put the key file's table in the pane"

# Ends the program by KEYS on its window, or by another X client destroying the window ("windowclose"):
# either way the program ends at once, with status 0.
end_program() {
    local status=0
    if [ "$1" = windowclose ]; then
        xdotool windowclose "$WIN"
    else
        activate_window '^VULO Substitutionstabelle$' >/dev/null
        xdotool key "$1"
    fi
    timeout 10 tail --pid="$APP_PID" -f /dev/null || fail "the program runs on after $1"
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" = 0 ] || fail "after $1 the program ended with status $status"
}

# Closed, the window ends at once; started with the file's name, it opens the file itself.
end_program alt+F4
start_program "$VULO" "$key"
check_opened_box
copy_pane | cmp - "$key" || fail "vulo FILE does not put the file's table in the pane"
kill -0 "$APP_PID"
end_program windowclose
echo "the program ends when its window is closed or destroyed by another X client"

# A name is bytes: one that is no UTF-8 opens all the same and shows as vulo-table shows it, and one that
# begins with "-" opens after "--", as the desktop entry passes names.
bad="$work/bad"$'\xff\xfe'"utf8.VUL"
cp "$key" "$bad"
start_program "$VULO" "$bad"
check_opened_box 'bad\xFF\xFEutf8.VUL'
end_program alt+F4
cp "$key" "$work/-dash.VUL"
pushd "$work" >/dev/null
start_program "$VULO" -- -dash.VUL
popd >/dev/null
check_opened_box '-dash.VUL'
end_program alt+F4

# Anything but one file name is refused before a window is made: one line on stderr, status 2.
# Qt warns on stderr where the machine gives no runtime folder; the program's own line is what counts here.
# A plugin the toolkit loaded would say so on stderr (QT_DEBUG_PLUGINS): refused means before anything loads.
refused() {
    local status=0 runtime
    runtime=$(mktemp -d)
    XDG_RUNTIME_DIR=$runtime QT_DEBUG_PLUGINS=1 timeout 20 "$VULO" "$@" >"$work/out" 2>"$work/err" || status=$?
    rmdir "$runtime"
    [ "$status" = 2 ] || fail "vulo $* ended with status $status, not 2"
    [ ! -s "$work/out" ] || fail "vulo $* wrote to stdout: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^vulo: ' "$work/err" ||
        fail "vulo $* says on stderr: $(cat "$work/err")"
    echo "vulo $* is refused: $(cat "$work/err")"
}
refused --x
refused a b
refused -- a b
mkdir "$work/plugins"
refused -platformpluginpath "$work/plugins" -platform offscreen
refused -style fusion "$key"
refused -reverse

rm -rf "$work"
echo "end-to-end opening and searching a key file as expected"
finish_reading "the boxes and the search were"
