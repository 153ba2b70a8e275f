#!/usr/bin/env bash
# The real program under Xvfb at the keyboard: type a starting group with real keys, accept with Tab and
# Space, generate with Return and save with keypad Enter where the focus lands; the key file must be the
# table of the typed group, its first group one step from it. Then the same again from a group typed after
# the first table.
set -euo pipefail
VULO=$1
VULO_TABLE=$2
STEP_WITNESS=$3
. "$(dirname "$0")/x_session.sh"
start_x_session

work=$(mktemp -d)
start_program "$VULO"

# Types GROUP into the selectors from the leftmost, accepts and generates with the keyboard, and saves the
# table as KEY_FILE with the keys alone.
type_generate_save() {
    local group=$1 key=$2
    click_in_window "$WIN" 30 44     # the leftmost selector's edit field
    xdotool key --delay 60 "${group:0:1}" Tab "${group:1:1}" Tab "${group:2:1}" Tab "${group:3:1}" Tab "${group:4:1}"
    xdotool key --delay 100 Tab space       # "Prüfe Initialfolge"; the focus moves on to "Erzeuge Tabelle"
    xdotool key Return                     # generate; the focus then rests on "Speicher VULO"
    wait_for_table
    xdotool key KP_Enter                   # save
    name_file_in_save_dialog "$key"
    answer_box Information Return
}

# The key file must be a whole table whose first group is one step from GROUP, under whatever draws the
# system's random source gave.
check_table_of() {
    local group=$1 key=$2
    [ -f "$key" ] || fail "no key file written for $group"
    "$VULO_TABLE" --verify "$key" >/dev/null || fail "key file for $group is not a table"
    [ "$(stat -c %s "$key")" = 30613 ] || fail "key file for $group has $(stat -c %s "$key") bytes"
    local first
    first=$(sed -n 3p "$key" | cut -c1-5)
    local draws
    draws=$("$STEP_WITNESS" "$group" "$first") || fail "first group $first is no step from typed $group"
    echo "typed $group: table starts with $first ($draws)"
}

type_generate_save hallo "$work/hallo.VUL"
check_table_of hallo "$work/hallo.VUL"

type_generate_save tabel "$work/tabel.VUL"
check_table_of tabel "$work/tabel.VUL"

kill -0 "$APP_PID" || fail "program ended"
rm -rf "$work"
echo "end-to-end keyboard: typed groups give their tables"
