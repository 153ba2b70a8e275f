#!/usr/bin/env bash
# Start-up of the real program against a bare Qt window of the same size, alternating in one run under
# Xvfb: time from the process start to its window being mapped, and peak memory at that moment. Two more
# yardsticks, the bare window with one caption and with a caption and a text pane, show what loading
# fonts and a text pane alone cost.
set -euo pipefail
VULO=$1
BARE=$2
ROUNDS=${ROUNDS:-15}
. "$(dirname "$0")/../tests/e2e/x_session.sh"
start_x_session

# Prints "milliseconds peak-KiB" for one start of PROGRAM (with ARGUMENT) whose window has TITLE.
one_start() {
    local program=$1 title=$2 argument=${3:-} begin end pid peak
    begin=$(date +%s%N)
    "$program" $argument &
    pid=$!
    # Poll briskly: xdotool's own --sync waits half a second between looks.
    until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
        sleep 0.005
    done
    end=$(date +%s%N)
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((end - begin) / 1000000)) $peak"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results=$(mktemp)
for _ in $(seq "$ROUNDS"); do
    echo "vulo $(one_start "$VULO" 'VULO Substitutionstabelle')" >>"$results"
    echo "bare $(one_start "$BARE" 'Bare Window')" >>"$results"
    echo "text $(one_start "$BARE" 'Captioned Window' --with-caption)" >>"$results"
    echo "pane $(one_start "$BARE" 'Window With Pane' --with-pane)" >>"$results"
done
statistic() { awk -v who="$1" -v column="$2" '$1 == who { print $column }' "$results" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
report() { # column, unit, what
    local vulo bare
    vulo=$(statistic vulo "$1")
    bare=$(statistic bare "$1")
    echo "$3, median of $ROUNDS: vulo $vulo $2 = $(ratio "$vulo" "$bare") x bare window ($bare $2);" \
        "yardsticks: with one caption $(ratio "$(statistic text "$1")" "$bare") x," \
        "with caption and text pane $(ratio "$(statistic pane "$1")" "$bare") x"
}
report 2 ms "start-up to window shown"
report 3 KiB "peak memory at that point"
rm -f "$results"
