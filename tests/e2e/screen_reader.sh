# Orca for one end-to-end test or measurement, sourced after x_session.sh: a screen reader of its own on the
# test's private accessibility bus, speaking German, its settings in a folder of its own, under a process
# name of its own, so that it neither ends nor minds a screen reader the person running the test uses.
# Needs start_accessibility_bus first; stopped by stop_screen_reader.

ORCA_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Starts Orca in the folder WORK (its settings, its debug log) and waits until it speaks. Sets ORCA_LOG, the
# log every phrase Orca sends to speech stands in, and ORCA_PID. Returns 1, with the reason in
# ORCA_MISSING, where Orca is not to be had here.
start_screen_reader() {
    local work=$1
    ORCA_MISSING=""
    command -v orca >/dev/null || { ORCA_MISSING="orca is not installed"; return 1; }
    mkdir -p "$work/orca-settings"
    ORCA_LOG="$work/orca.log"
    # No speech server is started (SPEECHD_CMD fails at once): every phrase stands in the debug log as
    # Orca sends it. Orca's own words are German, as the window's are.
    LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=de SPEECHD_CMD=/bin/false \
        /usr/bin/python3 "$ORCA_HERE/orca_with_flushed_log.py" --user-prefs="$work/orca-settings" \
        --debug-file="$ORCA_LOG" >"$work/orca.out" 2>&1 &
    ORCA_PID=$!
    for _ in $(seq 600); do
        grep -q "SPEECH OUTPUT" "$ORCA_LOG" 2>/dev/null && return 0
        kill -0 "$ORCA_PID" 2>/dev/null || break
        sleep 0.1
    done
    ORCA_MISSING="Orca did not start: $(tail -3 "$work/orca.out")"
    return 1
}

stop_screen_reader() {
    [ -n "${ORCA_PID:-}" ] && kill "$ORCA_PID" 2>/dev/null
    ORCA_PID=""
}

# Waits, up to 10 s, until Orca's log has stood still for a second: Orca has said all it was given, and what
# it would say twice would have come. Returns 1 where it never stands still.
orca_done_speaking() {
    local size=-1 still=0
    for _ in $(seq 50); do
        if [ "$(stat -c %s "$ORCA_LOG")" = "$size" ]; then
            still=$((still + 1))
            [ "$still" -ge 5 ] && return 0
        else
            size=$(stat -c %s "$ORCA_LOG")
            still=0
        fi
        sleep 0.2
    done
    return 1
}

# What Orca said (tests/e2e/orca_speech.py): orca_speech COMMAND ARGUMENTS...
orca_speech() {
    /usr/bin/python3 "$ORCA_HERE/orca_speech.py" "$ORCA_LOG" "$@"
}

# A mark in Orca's log: what is said after it is what the next action caused.
orca_mark() {
    orca_speech lines
}
