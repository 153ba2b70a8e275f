#!/usr/bin/env bash
# The real program under Xvfb: generate, save through the real file dialog and boxes, then save again to
# the same name answering "Nein" and "Ja".
set -euo pipefail
VULO=$1
VULO_TABLE=$2
. "$(dirname "$0")/x_session.sh"
start_x_session

work=$(mktemp -d)
key="$work/e2e key.VUL"
start_program "$VULO"
accept_and_generate

save_as() {
    click_in_window "$WIN" 616 156   # "Speicher VULO"
    name_file_in_save_dialog "$key"
}

save_as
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
answer_box Information Return
[ "$(md5sum < "$key")" = "$first" ] || { echo "Ja did not write the pane's table again"; exit 1; }
kill -0 "$APP_PID"
rm -rf "$work"
echo "end-to-end save: new file, Nein and Ja as expected"
