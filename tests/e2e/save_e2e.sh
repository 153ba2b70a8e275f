#!/usr/bin/env bash
# The real program under Xvfb: generate, save through the real file dialog and boxes, then save again to
# the same name answering "Nein" and "Ja". The saved box is read over the accessibility bus (AT-SPI), as a
# screen reader reads it: its second line is the check code vulo-table --verify names for the file. Where
# the accessibility bus cannot start here, everything else is still checked and the test exits 77 (skipped).
set -euo pipefail
VULO=$1
VULO_TABLE=$2
HERE=$(dirname "$0")
. "$HERE/x_session.sh"
open_session maybe "$0" "$@"

work=$(mktemp -d)
key="$work/e2e key.VUL"
start_program "$VULO"
accept_and_generate

save_as() {
    click_in_window "$WIN" 616 156   # "Speicher VULO"
    name_file_in_save_dialog "$key"
}

# Reads the open "Information" box as a screen reader does and checks it against the file saved: first
# line saved, second line the check code that vulo-table --verify names, spelled for the ear.
check_saved_box() {
    [ "$READING" = yes ] || return 0
    wait_for_window '^Information$' >/dev/null
    local text expected
    text=$(PYTHONIOENCODING=utf-8 /usr/bin/python3 "$HERE/read_message_box.py" VULO Information)
    local code
    code=$("$VULO_TABLE" --verify "$key" | sed -n 's/^Prüfcode: //p')
    expected="Prüfcode: $(spell "${code% *}"), $(spell "${code#* }")"
    [ "$(printf '%s\n' "$text" | sed -n 1p)" = "VULO Tabelle wurde gespeichert!" ] || fail "the box reads: $text"
    [ "$(printf '%s\n' "$text" | sed -n 2p)" = "$expected" ] ||
        fail "the box reads: $text; vulo-table --verify names $expected"
    echo "the box reads: $(printf '%s' "$text" | tr '\n' '|')"
}

save_as
check_saved_box
answer_box Information Return
[ -f "$key" ] || fail "no key file written"
"$VULO_TABLE" --verify "$key"
[ "$(stat -c %s "$key")" = 30613 ] || fail "key file has the wrong size"
first=$(md5sum < "$key")

# What the pane shows, copied through the clipboard: the file is that text with CR LF lines and one
# more CR LF.
copy_pane | cmp - "$key" || fail "key file differs from the pane's text"

echo "old" > "$key.old"; cp "$key.old" "$key"   # now an existing, different file
save_as
answer_box 'Bestätigung' Escape
answer_box Information Return
cmp -s "$key" "$key.old" || fail "Nein changed the file"

save_as
answer_box 'Bestätigung' Return
check_saved_box
answer_box Information Return
[ "$(md5sum < "$key")" = "$first" ] || fail "Ja did not write the pane's table again"
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "e2e key.VUL e2e key.VUL.old " ] ||
    fail "left beside the key file: $(ls -A "$work")"
kill -0 "$APP_PID"
rm -rf "$work"
echo "end-to-end save: new file, Nein and Ja as expected"
finish_reading "the saved box was"
