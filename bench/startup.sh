#!/usr/bin/env bash
# Start-up of the real program against a bare Qt window of the same size, alternating in one run under
# Xvfb: time from the process start to its window being mapped, and peak memory at that moment.
set -euo pipefail
VULO=$1
BARE=$2
ROUNDS=${ROUNDS:-15}
. "$(dirname "$0")/../tests/e2e/x_session.sh"
start_x_session

# Prints "milliseconds peak-KiB" for one start of PROGRAM whose window has TITLE.
one_start() {
    local program=$1 title=$2 begin end pid peak
    begin=$(date +%s%N)
    "$program" &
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

: >"${TMPDIR:-/tmp}/vulo-startup.$$"
for _ in $(seq "$ROUNDS"); do
    echo "vulo $(one_start "$VULO" 'VULO Substitutionstabelle')" >>"${TMPDIR:-/tmp}/vulo-startup.$$"
    echo "bare $(one_start "$BARE" 'Bare Window')" >>"${TMPDIR:-/tmp}/vulo-startup.$$"
done
results="${TMPDIR:-/tmp}/vulo-startup.$$"
vulo_ms=$(awk '$1 == "vulo" { print $2 }' "$results" | median)
bare_ms=$(awk '$1 == "bare" { print $2 }' "$results" | median)
vulo_kib=$(awk '$1 == "vulo" { print $3 }' "$results" | median)
bare_kib=$(awk '$1 == "bare" { print $3 }' "$results" | median)
rm -f "$results"
echo "start-up to window shown, median of $ROUNDS: vulo $vulo_ms ms, bare window $bare_ms ms," \
    "ratio $(awk -v a="$vulo_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')"
echo "peak memory at that point, median: vulo $vulo_kib KiB, bare window $bare_kib KiB," \
    "ratio $(awk -v a="$vulo_kib" -v b="$bare_kib" 'BEGIN { printf "%.2f", a / b }')"
