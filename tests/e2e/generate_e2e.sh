#!/usr/bin/env bash
# The real program under Xvfb: accept the starting group and generate with real clicks; the pane must
# then show the table.
set -euo pipefail
VULO=$1
. "$(dirname "$0")/x_session.sh"
start_x_session

export LANG=C.UTF-8
"$VULO" &
APP_PID=$!
WIN=$(xdotool search --sync --onlyvisible --name '^VULO Substitutionstabelle$' | head -n1)
[ -n "$WIN" ] || { echo "window not found"; exit 1; }
sleep 0.5

shot=$(mktemp --suffix=.png)
pane_darkness() {
    import -window "$WIN" -crop 520x360+10+100 +repage "$shot"
    convert "$shot" -colorspace Gray -format '%[fx:1-mean]' info:
}
before=$(pane_darkness)

click_in_window "$WIN" 352 20   # "Prüfe Initialfolge"
sleep 0.3
click_in_window "$WIN" 352 60   # "Erzeuge Tabelle"
sleep 1.5

kill -0 "$APP_PID" || { echo "program ended after the clicks"; exit 1; }
after=$(pane_darkness)
echo "pane darkness before $before, after $after"
# A pane full of table rows is clearly darker than the empty white pane.
awk -v b="$before" -v a="$after" 'BEGIN { exit !(a > b + 0.05) }' || { echo "pane shows no table"; exit 1; }
rm -f "$shot"
echo "end-to-end generate: table shown, program still running"
