#!/usr/bin/env bash
# vulo.exe under wine beside the Linux window on the same screen: the same controls in the same places.
# Each window's picture becomes a map of where something other than the window's background stands (the
# selectors, the buttons, the pane), in cells of 10 by 10 pixels; the two maps must agree but for the
# edges that fonts and the systems' frames move by a few pixels. Text and colours may differ.
#   window_layout.sh WINDOWS_BUILD_TREE LINUX_VULO   (KEEP_MAPS=FOLDER keeps the pictures and maps there)
set -euo pipefail
BUILD=$1
LINUX_VULO=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/x_session.sh"
[ -n "${DISPLAY:-}" ] || fail "no screen: run under scripts/with-wine, which gives wine one"

work=$(mktemp -d)
APP_PID=""
cleanup() {
    [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
    [ -n "${KEEP_MAPS:-}" ] && cp "$work"/*.png "$KEEP_MAPS"/ ; rm -rf "$work"
}
trap cleanup EXIT
cmake --install "$BUILD" --prefix "$work/VULO" >/dev/null

# The designed area of the window: selectors, buttons, pane and the column beside it.
AREA=680x460+0+0

# Starts PROGRAM..., waits until its window is drawn, and leaves a map of it in MAP.
map_of() {
    local map=$1
    shift
    "$@" >/dev/null 2>&1 &
    APP_PID=$!
    WIN=$(wait_for_window '^VULO Substitutionstabelle$') || fail "no window from $*"
    eventually 20 area_contrast_above "$AREA" 0.05 >/dev/null || fail "the window of $* is not drawn"
    sleep 1
    import -window "$WIN" -crop "$AREA" +repage "$work/shot.png" 2>/dev/null
    # The window's background is the colour right of the top buttons, where the design leaves room.
    local background
    background=$(convert "$work/shot.png" -format '%[pixel:p{640,60}]' info:)
    # The background becomes white, whatever else black: first marked red, which neither window shows.
    convert "$work/shot.png" -fuzz 3% -fill red -opaque "$background" -fuzz 0 -fill black +opaque red \
        -fill white -opaque red -scale 10% -threshold 50% "$map"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    wait_gone '^VULO Substitutionstabelle$' || fail "the window of $* stays"
}

# How many cells of two maps differ, and of how many.
cells_apart() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}

map_of "$work/linux.map.png" env LANG=C.UTF-8 "$LINUX_VULO"
map_of "$work/windows.map.png" sh -c 'cd "$1" && exec wine ./vulo.exe' sh "$work/VULO"
cells=$(( $(convert "$work/linux.map.png" -format '%[fx:w*h]' info:) ))
apart=$(cells_apart "$work/linux.map.png" "$work/windows.map.png")
# Moved by one cell, the Linux window is measured against itself: what a misplaced control would give.
convert "$work/linux.map.png" -roll +1+1 "$work/moved.map.png"
moved=$(cells_apart "$work/linux.map.png" "$work/moved.map.png")
echo "cells apart: $apart of $cells (the Linux window moved by 10 pixels: $moved)"
[ "${apart%%.*}" -lt "${moved%%.*}" ] || fail "vulo.exe's controls stand elsewhere than the Linux window's"
[ "${apart%%.*}" -le $((cells / 10)) ] || fail "vulo.exe's layout differs from the Linux window's in $apart of $cells cells"
