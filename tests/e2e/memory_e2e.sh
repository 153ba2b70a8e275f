#!/usr/bin/env bash
# The real program under Xvfb with its address space limited, from too little to start it to enough, in
# small steps. Each start ends one of three ways: the system's loader (or a library's constructor, before
# the program runs) refuses; the program says in one German line that memory is short and ends with
# status 1; or the window stands, drawn. Never a crash, an English abort or a black window.
set -euo pipefail
VULO=$1
. "$(dirname "$0")/x_session.sh"
start_x_session

GERMAN="vulo: nicht genug Arbeitsspeicher; das Programm wurde beendet"
work=$(mktemp -d)
short=0
stood=0
# The sweep goes past every band where the window was once seen black or crashing: a thread of the toolkit
# that could not start beside the C library's per-thread arenas (124 and 238-250 MB), an image segment the
# X server could not map (232-234 MB).
for megabytes in $(seq 70 6 262); do
    prlimit --as=$((megabytes * 1000000)) "$VULO" >"$work/out" 2>"$work/err" &
    APP_PID=$!
    ended=no
    for _ in $(seq 100); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then ended=yes; break; fi
        xdotool search --onlyvisible --name '^VULO Substitutionstabelle$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    if [ "$ended" = yes ]; then
        status=0
        wait "$APP_PID" || status=$?
        said=$(grep -v '^QStandardPaths: ' "$work/err" || true)
        if [ "$status" = 1 ] && [ "$said" = "$GERMAN" ]; then
            short=$((short + 1))
        elif [ "$status" = 127 ] && grep -q 'error while loading shared libraries' <<<"$said"; then
            :
        elif [ "$status" = 1 ] && grep -qx 'libgomp: Out of memory allocating [0-9]* bytes' <<<"$said"; then
            : # Qt's hashing library loads OpenMP, whose constructor runs before the program does
        else
            fail "$megabytes MB: status $status: $said"
        fi
        echo "$megabytes MB: status $status: $(head -c 100 <<<"$said")"
        continue
    fi
    WIN=$(wait_for_window '^VULO Substitutionstabelle$') || fail "$megabytes MB: neither ended nor a window"
    # Drawn means the controls show: the designed area varies, where a black or empty window is one colour.
    if ! eventually 20 area_contrast_above 540x460+0+0 0.05 >/dev/null; then
        runs=$(kill -0 "$APP_PID" 2>/dev/null && echo runs || echo ended)
        fail "$megabytes MB: the window is not drawn (contrast $(window_area_contrast 540x460+0+0 2>&1 || true); the program $runs; it said: $(cat "$work/err"))"
    fi
    said=$(grep -v '^QStandardPaths: ' "$work/err" || true)
    [ -z "$said" ] || fail "$megabytes MB: the window stands, but said: $said"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    wait_gone '^VULO Substitutionstabelle$'
    stood=$((stood + 1))
    echo "$megabytes MB: the window stands, drawn"
done
[ "$short" -gt 0 ] || fail "no limit left the program short of memory"
[ "$stood" -gt 0 ] || fail "no limit was enough for the window"
