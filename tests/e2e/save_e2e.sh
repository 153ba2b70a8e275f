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
run_with_private_session_bus "$0" "$@"
start_x_session
reading=yes
start_accessibility_bus || reading=no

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
spell() { sed 's/./& /g; s/ $//' <<<"$1"; }
check_saved_box() {
    [ "$reading" = yes ] || return 0
    wait_for_window '^Information$' >/dev/null
    local text expected
    text=$(PYTHONIOENCODING=utf-8 /usr/bin/python3 "$HERE/read_message_box.py" VULO Information)
    local code
    code=$("$VULO_TABLE" --verify "$key" | sed -n 's/^Prüfcode: //p')
    expected="Prüfcode: $(spell "${code% *}"), $(spell "${code#* }")"
    [ "$(printf '%s\n' "$text" | sed -n 1p)" = "VULO Tabelle wurde gespeichert!" ] ||
        { echo "the box reads: $text"; exit 1; }
    [ "$(printf '%s\n' "$text" | sed -n 2p)" = "$expected" ] ||
        { echo "the box reads: $text; vulo-table --verify names $expected"; exit 1; }
    echo "the box reads: $(printf '%s' "$text" | tr '\n' '|')"
}

save_as
check_saved_box
answer_box Information Return
[ -f "$key" ] || { echo "no key file written"; exit 1; }
"$VULO_TABLE" --verify "$key"
[ "$(stat -c %s "$key")" = 30613 ] || { echo "key file has the wrong size"; exit 1; }
first=$(md5sum < "$key")

# What the pane shows, copied through the clipboard: the file is that text with CR LF lines and one
# more CR LF.
click_in_window "$WIN" 270 300
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.3
{ xclip -selection clipboard -o | sed 's/$/\r/'; printf '\r\n'; } | cmp - "$key" ||
    { echo "key file differs from the pane's text"; exit 1; }

echo "old" > "$key.old"; cp "$key.old" "$key"   # now an existing, different file
save_as
answer_box 'Bestätigung' Escape
answer_box Information Return
cmp -s "$key" "$key.old" || { echo "Nein changed the file"; exit 1; }

save_as
answer_box 'Bestätigung' Return
check_saved_box
answer_box Information Return
[ "$(md5sum < "$key")" = "$first" ] || { echo "Ja did not write the pane's table again"; exit 1; }
[ "$(ls -A "$work" | sort | tr '\n' ' ')" = "e2e key.VUL e2e key.VUL.old " ] ||
    { echo "left beside the key file: $(ls -A "$work")"; exit 1; }
kill -0 "$APP_PID"
rm -rf "$work"
echo "end-to-end save: new file, Nein and Ja as expected"
if [ "$reading" = no ]; then
    echo "skipped: the saved box was not read over the accessibility bus: $ACCESSIBILITY_MISSING"
    exit 77
fi
