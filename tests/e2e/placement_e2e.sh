#!/usr/bin/env bash
# The real program under Xvfb on a screen of SIZE (e.g. 1024x768): the window with its frame lies wholly on
# the screen, at its full size. With DESIGNED_PLACE given (e.g. 414,111) the frame must stand exactly there.
set -euo pipefail
VULO=$1
SIZE=$2
DESIGNED_PLACE=${3:-}
export XVFB_SCREEN="${SIZE}x24"
. "$(dirname "$0")/x_session.sh"
start_x_session
start_program "$VULO"
sleep 0.5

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
echo "screen ${screen_w}x${screen_h}: frame from $frame_x,$frame_y to $frame_r,$frame_b, client ${WIDTH}x${HEIGHT}"

[ "$WIDTH" = 681 ] && [ "$HEIGHT" = 465 ] || { echo "the window was resized"; exit 1; }
[ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] && [ "$frame_r" -le "$screen_w" ] && [ "$frame_b" -le "$screen_h" ] ||
    { echo "the window is not wholly on the screen"; exit 1; }
if [ -n "$DESIGNED_PLACE" ]; then
    [ "$frame_x,$frame_y" = "$DESIGNED_PLACE" ] || { echo "the window left its designed place $DESIGNED_PLACE"; exit 1; }
fi
echo "end-to-end placement: on the screen"
