#!/usr/bin/env bash
# A paced table, `vulo-table --source clock`, from the Linux program and from vulo-table.exe under wine,
# in turns, so that a machine that slows down meanwhile slows both sides. Measured per run with
# /usr/bin/time: wall time and CPU time (user and system); under wine also the CPU the wine server of
# this prefix spent meanwhile, since wine's waits go through it. Each side's start, table and output
# without the pacing are measured beside it (`--clock`, a simulated clock, made at once), and the paced
# time is the difference: wine's start-up is not the wait's. The goal: the paced time under wine within
# ×1.05 of Linux's, at under 10 % of a core. Ends with status 1 where a median misses it.
# The simulated tables of both must be the same bytes, and the paced ones have each step on a
# millisecond of its own (at least 4,900 distinct groups, as a table from the system's source).
#   scripts/with-wine PREFIX bench/paced_table.sh LINUX-VULO-TABLE VULO-TABLE.EXE
# e.g. scripts/with-wine build-windows/wineprefix bench/paced_table.sh build/bin/vulo-table \
#          build-windows/bin/vulo-table.exe
# ROUNDS (default 5) sets the number of turns.
set -euo pipefail
linux=$1
windows=$2
rounds=${ROUNDS:-5}
wine=${WINE:-wine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${WINEPREFIX:-}" ] || { echo "paced_table: run under scripts/with-wine (no WINEPREFIX)" >&2; exit 2; }

# The CPU seconds the wine server of this prefix has used so far (user and system).
server_cpu() {
    local dir
    for dir in /proc/[0-9]*; do
        case $(cat "$dir/comm" 2>/dev/null) in wineserver*) ;; *) continue ;; esac
        tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
        awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f\n", ($14 + $15) / hz }' "$dir/stat"
        return
    done
    echo "paced_table: no wine server of $WINEPREFIX found" >&2
    exit 2
}

# run OUT COMMAND...: the command with standard output into OUT; prints "wall cpu" in seconds, with the
# wine server's CPU meanwhile counted in where the command runs under wine.
run() {
    local out=$1 before after
    shift
    before=$([ "$1" = "$wine" ] && server_cpu || echo 0)
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >"$out" 2>/dev/null
    after=$([ "$1" = "$wine" ] && server_cpu || echo 0)
    awk -v server="$(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }')" \
        '{ printf "%.2f %.2f\n", $1, $2 + $3 + server }' "$work/time"
}

# distinct OUT: the distinct groups of the table text in OUT, as the Linux program's --verify counts them.
distinct() {
    { cat "$1"; printf '\r\n'; } | "$linux" --verify - | sed -n 's/^5000 Gruppen, \([0-9]*\) verschiedene$/\1/p'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

failures=0
printf '%-6s %-9s %9s %9s %9s %9s %8s\n' round side "paced s" "cpu s" "at once s" "net s" "cpu %"
for round in $(seq "$rounds"); do
    clock="0$((round % 10)):15:00.000"
    for side in linux wine; do
        if [ "$side" = linux ]; then
            command=("$linux")
        else
            command=("$wine" "$windows")
        fi
        read -r paced cpu < <(run "$work/$side.paced" "${command[@]}" --source clock)
        read -r once _ < <(run "$work/$side.once" "${command[@]}" --start hallo --clock "$clock" --tick 1)
        net=$(awk -v p="$paced" -v o="$once" 'BEGIN { printf "%.2f", p - o }')
        share=$(awk -v c="$cpu" -v p="$paced" 'BEGIN { printf "%.1f", 100 * c / p }')
        groups=$(distinct "$work/$side.paced")
        printf '%-6s %-9s %9s %9s %9s %9s %8s   %s distinct groups\n' "$round" "$side" "$paced" "$cpu" "$once" \
            "$net" "$share" "${groups:-?}"
        echo "$net" >>"$work/$side.net"
        echo "$share" >>"$work/$side.share"
        [ -n "$groups" ] && [ "$groups" -ge 4900 ] || { echo "a paced table of $side has ${groups:-no} distinct groups" >&2; failures=$((failures + 1)); }
    done
    cmp -s "$work/linux.once" "$work/wine.once" || { echo "the tables of --clock $clock differ" >&2; failures=$((failures + 1)); }
done

linuxNet=$(median <"$work/linux.net")
wineNet=$(median <"$work/wine.net")
wineShare=$(median <"$work/wine.share")
linuxShare=$(median <"$work/linux.share")
ratio=$(awk -v w="$wineNet" -v l="$linuxNet" 'BEGIN { printf "%.3f", w / l }')
echo "median paced time: Linux $linuxNet s, wine $wineNet s: ×$ratio (goal ×1.05 at most)"
echo "median CPU share of a paced run: Linux $linuxShare %, wine $wineShare % (goal under 10 %)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.05) }' || { echo "the paced time misses the goal" >&2; failures=$((failures + 1)); }
awk -v s="$wineShare" 'BEGIN { exit !(s < 10) }' || { echo "the CPU share misses the goal" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
