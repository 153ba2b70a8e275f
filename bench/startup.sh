#!/usr/bin/env bash
# Start-up and memory of the real program beside a like-for-like Qt window of its own making (the same
# widgets, places, fonts and font substitution, no code of the program) and a bare Qt window, started in
# turn in one run under Xvfb. Measured: time from the process start to its window being mapped, peak
# memory at that moment, and peak memory after "Prüfe Initialfolge" and "Erzeuge Tabelle" are clicked.
# Ratios are taken within each round, so a machine that slows down meanwhile slows both sides.
set -euo pipefail
VULO=$1
LIKE=$2
BARE=$3
ROUNDS=${ROUNDS:-11}
. "$(dirname "$0")/../tests/e2e/x_session.sh"
start_x_session

# Prints "milliseconds peak-KiB-shown peak-KiB-after-generate" for one start of PROGRAM whose window has
# TITLE; GENERATE=no skips the clicks (the bare window has no buttons).
one_start() {
    local program=$1 title=$2 generate=${3:-yes} begin end pid shown window after
    begin=$(date +%s%N)
    "$program" &
    pid=$!
    # Poll briskly: xdotool's own --sync waits half a second between looks.
    until window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
        sleep 0.005
    done
    end=$(date +%s%N)
    shown=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    after=$shown
    if [ "$generate" = yes ]; then
        sleep 0.3
        xdotool mousemove --window "$window" 352 20 click 1
        sleep 0.3
        xdotool mousemove --window "$window" 352 60 click 1
        sleep 1.5
        after=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(((end - begin) / 1000000)) $shown $after"
}

results=$(mktemp)
for round in $(seq "$ROUNDS"); do
    echo "$round vulo $(one_start "$VULO" 'VULO Substitutionstabelle')" >>"$results"
    echo "$round like $(one_start "$LIKE" 'Like Window')" >>"$results"
    echo "$round bare $(one_start "$BARE" 'Bare Window' no)" >>"$results"
done

# Median, lowest and highest of the per-round ratio vulo / WHO in COLUMN.
ratios() {
    awk -v who="$1" -v column="$2" '
        $2 == "vulo" { vulo[$1] = $column }
        $2 == who { other[$1] = $column }
        END { for (r in vulo) if (other[r] > 0) print vulo[r] / other[r] }' "$results" | sort -g |
        awk '{ v[NR] = $1 }
            END {
                median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                printf "x%.2f (rounds %.2f to %.2f)", median, v[1], v[NR]
            }'
}
median_of() { awk -v who="$1" -v column="$2" '$2 == who { print $column }' "$results" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$ROUNDS rounds, medians: start-up vulo $(median_of vulo 3) ms, like-for-like $(median_of like 3) ms," \
    "bare $(median_of bare 3) ms"
echo "start-up to window shown:      vulo / like-for-like $(ratios like 3), vulo / bare $(ratios bare 3)"
echo "peak memory when shown:        vulo / like-for-like $(ratios like 4), vulo / bare $(ratios bare 4)" \
    "(vulo $(median_of vulo 4) KiB, like-for-like $(median_of like 4) KiB)"
echo "peak memory after a generate:  vulo / like-for-like $(ratios like 5)" \
    "(vulo $(median_of vulo 5) KiB, like-for-like $(median_of like 5) KiB)"
rm -f "$results"
