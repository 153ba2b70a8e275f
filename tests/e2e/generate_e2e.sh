#!/usr/bin/env bash
# The real program under Xvfb: accept the starting group and generate with real clicks; the pane must
# then show the table.
set -euo pipefail
VULO=$1
. "$(dirname "$0")/x_session.sh"
start_x_session

start_program "$VULO"

shot=$(mktemp --suffix=.png)
pane_darkness() {
    import -window "$WIN" -crop 520x360+10+100 +repage "$shot"
    convert "$shot" -colorspace Gray -format '%[fx:1-mean]' info:
}
before=$(pane_darkness)

accept_and_generate

kill -0 "$APP_PID" || { echo "program ended after the clicks"; exit 1; }
after=$(pane_darkness)
echo "pane darkness before $before, after $after"
# A pane full of table rows is clearly darker than the empty white pane.
awk -v b="$before" -v a="$after" 'BEGIN { exit !(a > b + 0.05) }' || { echo "pane shows no table"; exit 1; }
rm -f "$shot"
echo "end-to-end generate: table shown, program still running"
