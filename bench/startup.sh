#!/usr/bin/env bash
# Start-up of the real program against a bare Qt window of the same size, alternating in one run under
# Xvfb: time from the process start to its window being mapped, and peak memory at that moment. A third
# yardstick, the bare window with one caption, shows what loading fonts alone costs.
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
done
statistic() { awk -v who="$1" -v column="$2" '$1 == who { print $column }' "$results" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
vulo_ms=$(statistic vulo 2) bare_ms=$(statistic bare 2) text_ms=$(statistic text 2)
vulo_kib=$(statistic vulo 3) bare_kib=$(statistic bare 3) text_kib=$(statistic text 3)
rm -f "$results"
echo "start-up to window shown, median of $ROUNDS: vulo $vulo_ms ms, bare window $bare_ms ms" \
    "(ratio $(ratio "$vulo_ms" "$bare_ms")), bare window with one caption $text_ms ms" \
    "(ratio $(ratio "$vulo_ms" "$text_ms"))"
echo "peak memory at that point, median: vulo $vulo_kib KiB, bare window $bare_kib KiB" \
    "(ratio $(ratio "$vulo_kib" "$bare_kib")), bare window with one caption $text_kib KiB" \
    "(ratio $(ratio "$vulo_kib" "$text_kib"))"
