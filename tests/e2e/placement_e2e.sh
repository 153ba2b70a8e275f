#!/usr/bin/env bash
# The real program under Xvfb on a screen of SIZE (e.g. 1024x768) at the scale QT_SCALE_FACTOR sets (default
# 1): the window with its frame lies wholly on the screen. Where the designed size fits, the window has it,
# and with DESIGNED_PLACE given (e.g. 414,111) the frame stands exactly there; where it cannot fit, the window
# is smaller and scrolls. Then every button and the check box is scrolled into view with the mouse wheel on
# the window's scroll bars, clicked with real X input, and must do its work. The controls are found and
# their effects read over the accessibility bus, as a screen reader reads them.
# Exits 77 (skipped) where the session bus or the accessibility bus cannot start here.
set -euo pipefail
VULO=$1
SIZE=$2
DESIGNED_PLACE=${3:-}
HERE=$(dirname "$0")
SCALE=${QT_SCALE_FACTOR:-1}

export XVFB_SCREEN="${SIZE}x24"
. "$HERE/x_session.sh"
open_session reading "$0" "$@"
start_program "$VULO"
# The place is read as soon as the window manager has framed the window: it must be right from then on.
framed() {
    xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
eventually 10 framed || fail "the window manager never framed the window"

screen_w=${SIZE%x*}
screen_h=${SIZE#*x}
info=$(xwininfo -id "$WIN")
field() { awk -F: -v name="$1" '$1 ~ name { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
X=$(field "Absolute upper-left X"); Y=$(field "Absolute upper-left Y")
WIDTH=$(field "Width"); HEIGHT=$(field "Height")
extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r left right top bottom <<<"${extents:-0 0 0 0}"
frame_x=$((X - left)); frame_y=$((Y - top))
frame_r=$((X + WIDTH + right)); frame_b=$((Y + HEIGHT + bottom))
echo "screen ${screen_w}x${screen_h} at scale $SCALE: frame from $frame_x,$frame_y to $frame_r,$frame_b," \
    "client ${WIDTH}x${HEIGHT}"

scaled() { awk -v n="$1" -v s="$SCALE" 'BEGIN { printf "%d", n * s + 0.5 }'; }
designed_w=$(scaled 681); designed_h=$(scaled 465)
if [ $((designed_w + left + right)) -le "$screen_w" ] && [ $((designed_h + top + bottom)) -le "$screen_h" ]; then
    [ "$WIDTH" = "$designed_w" ] && [ "$HEIGHT" = "$designed_h" ] || fail "the window was resized"
else
    [ "$WIDTH" -lt "$designed_w" ] || [ "$HEIGHT" -lt "$designed_h" ] ||
        fail "the window keeps its designed size on a screen too small for it"
fi
[ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ "$frame_r" -le "$screen_w" ] && [ "$frame_b" -le "$screen_h" ] ||
    fail "the window is not wholly on the screen"
if [ -n "$DESIGNED_PLACE" ]; then
    [ "$frame_x,$frame_y" = "$DESIGNED_PLACE" ] || fail "the window left its designed place $DESIGNED_PLACE"
fi

# Scrolls NAME into view with the wheel on the scroll bar that moves towards it, then clicks it.
click_control() {
    local answer cx cy
    for _ in $(seq 60); do
        answer=$(ask where "$1" "$SCALE" "$X" "$Y" "$WIDTH" "$HEIGHT")
        case $answer in
        "at "*)
            read -r _ cx cy <<<"$answer"
            xdotool mousemove "$cx" "$cy" click 1
            return 0
            ;;
        "scroll left") xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 6)) click 4 ;;
        "scroll right") xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 6)) click 5 ;;
        "scroll up") xdotool mousemove $((X + WIDTH - 6)) $((Y + HEIGHT / 2)) click 4 ;;
        "scroll down") xdotool mousemove $((X + WIDTH - 6)) $((Y + HEIGHT / 2)) click 5 ;;
        *) fail "\"$1\" cannot be found: $answer" ;;
        esac
        sleep 0.1
    done
    fail "\"$1\" cannot be scrolled into view"
}
# Waits for a window whose title matches PATTERN and closes it with Escape.
close_window_titled() {
    activate_window "$1" >/dev/null || return 1
    xdotool key Escape
    wait_gone "$1"
}

pane_holds_table() {
    [ "$(ask text Ausgabe)" -gt 30000 ]
}
pane_empty_and_generating_off() {
    [ "$(ask text Ausgabe)" = 0 ] && ! has_state "Erzeuge Tabelle" enabled
}
checked_and_saving_off() {
    has_state "Prüfe VULO Folge" checked && ! has_state "Speicher VULO" enabled
}

click_control "Prüfe Initialfolge"
eventually 5 has_state "Erzeuge Tabelle" enabled || fail "\"Prüfe Initialfolge\" did not enable generating"
click_control "Erzeuge Tabelle"
eventually 30 pane_holds_table || fail "\"Erzeuge Tabelle\" put no table into the pane"
last_group=$(ask letters)
click_control "Speicher VULO"
close_window_titled '^(Speichern|Save)' || fail "\"Speicher VULO\" opened no save dialog"
# Without a default printer the program says so in a box; with one, the print dialog opens.
click_control "Drucke VULO"
close_window_titled '^(Drucken|Print|Fehler$)' || fail "\"Drucke VULO\" showed neither a print dialog nor a box"
click_control "Wiederherstellen Initalfolge"
eventually 5 selectors_show aaaaa || fail "\"Wiederherstellen Initalfolge\" left $(ask letters), not aaaaa (was $last_group)"
click_control "Lösche Initialfolge"
# The table was never saved: it goes only after "Verwerfen".
answer_box Bestätigung alt+v
eventually 5 pane_empty_and_generating_off ||
    fail "\"Lösche Initialfolge\" left the table or generating enabled"
click_control "Prüfe VULO Folge"
eventually 5 checked_and_saving_off ||
    fail "\"Prüfe VULO Folge\" did not check itself and disable saving"
kill -0 "$APP_PID" || fail "program ended"
echo "end-to-end placement: on the screen, every control reached and working"
