#!/usr/bin/env bash
# The real program under Xvfb: generate, press "Drucke VULO", accept the real print dialog on a test
# queue of a private cupsd, and find the job's pages at a listener that stands in for a network printer.
set -euo pipefail
VULO=$1
VULO_TABLE=$2
START_CUPSD=$3
. "$(dirname "$0")/x_session.sh"

work=$(mktemp -d)
chmod 755 "$work" # the scheduler's backends run as lp and read the spool below it
job="$work/job.pdf"
cleanup() {
    set +e # a process that is already gone must not stop the rest of the clean-up
    [ -n "${SOCAT_PID:-}" ] && kill "$SOCAT_PID" 2>/dev/null
    [ -n "${CUPSD_PID:-}" ] && kill "$CUPSD_PID" 2>/dev/null
    stop_x_session
    # The scheduler is no child of this shell: its files are removed once it has ended.
    [ -n "${CUPSD_PID:-}" ] && timeout 10 tail --pid="$CUPSD_PID" -f /dev/null
    rm -rf "$work"
}

# Holds once a socket listens on the loopback PORT (state 0A in the kernel's table) and SOCAT_PID still runs;
# a port taken already makes socat end instead.
listening_on() {
    kill -0 "$SOCAT_PID" 2>/dev/null &&
        awk -v local="0100007F:$(printf '%04X' "$1")" '$2 == local && $4 == "0A" { found = 1 } END { exit !found }' \
            /proc/net/tcp
}

# A listener on a free loopback port; it exits once the job's connection closes.
for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    socat -u "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr" "OPEN:$job,creat,trunc" 2>/dev/null &
    SOCAT_PID=$!
    eventually 5 listening_on "$port" && break
done
listening_on "$port" || fail "no listener could be started for the printer"
CUPSD_PID=$("$START_CUPSD" "$work/cups")
export CUPS_SERVER="$work/cups/cups.sock"
lpadmin -p vulotest -E -v "socket://127.0.0.1:$port" -m raw 2>/dev/null
lpadmin -d vulotest

start_x_session
trap cleanup EXIT
trap "exit 1" INT TERM
start_program "$VULO"
accept_and_generate
click_in_window "$WIN" 616 188  # "Drucke VULO"

activate_window '^(Drucken|Print)' >/dev/null
xdotool key Return             # the dialog's default button prints on the chosen (default) queue

if ! timeout 30 tail --pid="$SOCAT_PID" -f /dev/null; then
    lpstat -W all -o
    tail -5 "$work/cups/log/error_log"
    fail "no job reached the printer"
fi
kill -0 "$APP_PID" || fail "program ended while printing"

# The printed lines, rebuilt into the table text, must form a well-formed table.
pdftotext -layout "$job" - | tr -d '\f' | sed -e 's/^ *//' -e 's/ *$//' | grep -v '^$' >"$work/lines"
[ "$(wc -l <"$work/lines")" = 510 ] || fail "printed $(wc -l <"$work/lines") non-empty lines, not 510"
awk '/^Seite/ { printf "\r\n" } { printf "%s\r\n", $0 }' "$work/lines" >"$work/table.txt"
"$VULO_TABLE" --verify "$work/table.txt"
echo "end-to-end print: the job holds the whole table"
