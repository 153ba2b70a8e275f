#!/usr/bin/env bash
# What one "Erzeuge Tabelle" costs the real program under Xvfb with accessibility off, with a listener on the
# accessibility bus that only counts, and with one that asks each event's source for its name, role and
# states, as a screen reader does: the program's CPU time for the generate and the events it sent.
# Usage: generate_accessibility.sh VULO. ROUNDS (default 5) starts per kind of listener; the key that
# generates is GENERATE_KEY (default Return), pressed after a click on "Prüfe Initialfolge" and PREPARE_KEYS.
set -euo pipefail
VULO=$1
HERE=$(cd "$(dirname "$0")" && pwd)
E2E=$HERE/../tests/e2e
ROUNDS=${ROUNDS:-5}
GENERATE_KEY=${GENERATE_KEY:-Return}
PREPARE_KEYS=${PREPARE_KEYS:-}

. "$E2E/x_session.sh"
run_with_private_session_bus "$0" "$@"
start_x_session
start_accessibility_bus || { echo "$ACCESSIBILITY_MISSING"; exit 1; }

# Nanoseconds the program's threads have run, from the scheduler's own account.
cpu_ns() {
    cat /proc/"$APP_PID"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d\n", sum }'
}

# Waits until the program has used no CPU for a second: the generate and every answer are done.
wait_idle() {
    local before after
    after=$(cpu_ns)
    while :; do
        before=$after
        sleep 1
        after=$(cpu_ns)
        [ "$((after - before))" -lt 2000000 ] && return 0
    done
}

# Prints "CPU-ms events" for one generate with the listener KIND (off, listening, answering).
one_generate() {
    local kind=$1 ready log before after events=0 listener=""
    ready=$(mktemp -u)
    log=$(mktemp)
    if [ "$kind" = off ]; then
        unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    else
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    fi
    start_program "$VULO" >/dev/null
    click_in_window "$WIN" 352 20 # "Prüfe Initialfolge"
    sleep 0.5
    [ -n "$PREPARE_KEYS" ] && xdotool key --delay 100 $PREPARE_KEYS
    case $kind in
    listening) listener="" ;;
    answering) listener="--answer" ;;
    esac
    if [ "$kind" != off ]; then
        /usr/bin/python3 "$E2E/listen_accessibility.py" VULO "$ready" "$ready.stop" $listener >"$log" &
        local listener_pid=$!
        for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
    fi
    wait_idle
    before=$(cpu_ns)
    xdotool key "$GENERATE_KEY"
    wait_idle
    if [ "$kind" != off ]; then
        touch "$ready.stop"
        wait "$listener_pid"
        events=$(awk '$1 == "events" { print $2 }' "$log")
        cp "$log" "$results.$kind" # the last round's kinds of events, shown at the end
        wait_idle
    fi
    after=$(cpu_ns)
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    rm -f "$ready" "$ready.stop" "$log"
    echo "$(((after - before) / 1000000)) $events"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results=$(mktemp)
for _ in $(seq "$ROUNDS"); do
    for kind in off listening answering; do
        echo "$kind $(one_generate "$kind")" >>"$results"
    done
done
for kind in off listening answering; do
    cpu=$(awk -v k="$kind" '$1 == k { print $2 }' "$results" | median)
    events=$(awk -v k="$kind" '$1 == k { print $3 }' "$results" | median)
    all=$(awk -v k="$kind" '$1 == k { printf "%s ", $2 }' "$results")
    echo "generate, accessibility $kind: median $cpu ms CPU (runs: ${all% }), $events events"
done
for kind in listening answering; do
    echo "what the $kind listener heard in the last round:"
    cat "$results.$kind"
done
rm -f "$results" "$results".*
