# Starts a private Xvfb with a small window manager for one end-to-end test, and where asked the
# accessibility bus; sourced by the tests. Sets DISPLAY and stops everything on exit. XVFB_SCREEN sets the
# screen's size (default 1280x1024x24). Also the tests' shared words: fail, skip, eventually, ask.

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "$1" >&2
    exit 1
}

# Exit status 77 is what CTest counts as skipped.
skip() {
    echo "skipped: $1"
    exit 77
}

# Runs CHECK (a command with its arguments) until it succeeds, for up to SECONDS: what a key or a click does
# shows a moment after it was sent, and later on a busy machine. Prints CHECK's output; where CHECK never
# succeeds, its last output, and returns 1.
eventually() {
    local seconds=$1 output status deadline
    shift
    deadline=$((SECONDS + seconds))
    while :; do
        status=0
        output=$("$@" 2>&1) || status=$?
        [ "$status" = 0 ] && break
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    [ -z "$output" ] || printf '%s\n' "$output"
    return "$status"
}

# Holds where CHECK (a command with its arguments) holds every time it is looked at for SECONDS: something
# that must not happen is watched for, not slept through. Returns 1 at the first look where it fails.
stays() {
    local seconds=$1 deadline
    shift
    deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" || return 1
        sleep 0.2
    done
}

# The window's controls over the accessibility bus (tests/e2e/reach_control.py): ask COMMAND ARGUMENTS...
ask() {
    /usr/bin/python3 "$E2E_HERE/reach_control.py" "$@"
}

# Holds where NAME (a control) has STATE ("enabled", "checked", "focused"). Reads all the states first: grep
# -q leaving early would break the pipe under pipefail.
has_state() {
    local states
    states=$(ask states "$1") || return 1
    grep -qx "$2" <<<"$states"
}

# Holds where the five selectors show GROUP, read over the accessibility bus.
selectors_show() {
    [ "$(ask letters)" = "$1" ]
}

# The progress bar "Tabelle wird erzeugt", read over the accessibility bus: shown, and moved beyond STEPS.
progress_beyond() {
    local value
    value=$(ask progress "Tabelle wird erzeugt")
    [ "$value" != hidden ] && [ "$value" -gt "$1" ]
}

progress_hidden() {
    [ "$(ask progress "Tabelle wird erzeugt")" = hidden ]
}

# Waits, up to 5 s, until NAME has the focus: the focus moves as the window handles a key, a moment after it
# was sent.
focus_comes_to() {
    eventually 5 ask focused "$1" >/dev/null
}

# A group or check code spelled letter by letter, as a screen reader is given it.
spell() {
    sed 's/./& /g; s/ $//' <<<"$1"
}

# Opens the test's session: the test again under a session bus of its own where the machine can make one,
# then the X server, then the accessibility bus. Call as the first thing, as open_session NEED "$0" "$@".
# Where the accessibility bus cannot start here, NEED "reading" skips the test, and "maybe" goes on with
# READING=no for a test that checks everything else and exits 77 at its end (finish_reading). Sets READING.
open_session() {
    local need=$1
    shift
    run_with_private_session_bus "$@"
    start_x_session
    READING=yes
    if ! start_accessibility_bus; then
        [ "$need" = maybe ] || skip "$ACCESSIBILITY_MISSING"
        READING=no
    fi
}

# The end of a test opened with "maybe": skipped, naming WHAT was not read, where the bus was missing.
finish_reading() {
    [ "$READING" = yes ] || skip "$1 not read over the accessibility bus: $ACCESSIBILITY_MISSING"
}

start_x_session() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
    rm -f "$fdfile"
    WM_LOG=$(mktemp)
    openbox >/dev/null 2>"$WM_LOG" &
    WM_PID=$!
    trap stop_x_session EXIT
    trap "exit 1" INT TERM
    # On a machine busy with other tests the window manager can take a while; where it never comes, what
    # it said is the clue.
    eventually 30 window_manager_runs ||
        fail "the window manager did not start; it said: $(cat "$WM_LOG"); it $(kill -0 "$WM_PID" 2>/dev/null && echo runs || echo ended)"
    # A run killed mid-keystroke can leave a key held in the server; every new dialog would then see it.
    xdotool keyup Return Escape Tab shift ctrl alt 2>/dev/null || true
}

# Holds once the window manager has taken the screen: it names its own window on the root window.
window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

stop_x_session() {
    set +e # a process that is already gone must not stop the rest of the clean-up
    [ -n "${LAUNCHER_PID:-}" ] && kill "$LAUNCHER_PID" 2>/dev/null
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
    [ -n "${WM_LOG:-}" ] && rm -f "$WM_LOG"
}

# Clicks at a point given in the window's own coordinates, with real pointer events.
click_in_window() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Starts the program, with any ARGUMENTS given after it, and waits for its window; sets APP_PID and WIN.
start_program() {
    export LANG=C.UTF-8
    "$@" &
    APP_PID=$!
    WIN=$(wait_for_window '^VULO Substitutionstabelle$') || fail "the program's window did not appear"
    # Its own window or a box it opens at once, as for a file named on the command line.
    eventually 10 program_has_active_window || fail "the program's window never became the active one"
}

program_has_active_window() {
    [ "$(xdotool getactivewindow getwindowpid 2>/dev/null)" = "$APP_PID" ]
}

is_active_window() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# How much an area of the window (WIDTHxHEIGHT+X+Y) varies in brightness: 0 for one colour.
window_area_contrast() {
    local shot
    shot=$(mktemp --suffix=.png)
    import -window "$WIN" -crop "$1" +repage "$shot" 2>/dev/null
    convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]\n' info:
    rm -f "$shot"
}

# Hold where an area of the window (WIDTHxHEIGHT+X+Y) varies in brightness more, or less, than LIMIT.
area_contrast_above() {
    awk -v c="$(window_area_contrast "$1")" -v limit="$2" 'BEGIN { exit !(c > limit) }'
}
area_contrast_below() {
    awk -v c="$(window_area_contrast "$1")" -v limit="$2" 'BEGIN { exit !(c < limit) }'
}

# The pane's top rows: text makes them vary, while an empty pane is white and a disabled one grey. The rows
# lie above where the progress stands while a table is made.
PANE_TOP=520x120+10+100
pane_shows_table() {
    area_contrast_above "$PANE_TOP" 0.05
}
pane_without_table() {
    area_contrast_below "$PANE_TOP" 0.01
}

# Waits until the pane shows a table. A paced table takes a little over five seconds, each step on a clock
# millisecond of its own; on a busy machine longer.
wait_for_table() {
    eventually 30 pane_shows_table || { echo "no table appeared in the pane"; return 1; }
}

# "Prüfe Initialfolge", then "Erzeuge Tabelle", clicked as a user clicks them; returns with the table shown.
accept_and_generate() {
    click_in_window "$WIN" 352 20
    click_in_window "$WIN" 352 60
    wait_for_table
}

# What the pane shows, copied through the clipboard as a user copies it, as the CR LF lines of a key file.
# The clipboard holds something else first, so that a copy that never happened cannot pass for the pane.
copy_pane() {
    printf 'nicht kopiert' | xclip -selection clipboard -i >/dev/null 2>&1
    click_in_window "$WIN" 270 300
    xdotool key --clearmodifiers ctrl+a ctrl+c
    eventually 5 clipboard_holds_other_than 'nicht kopiert' >/dev/null || true
    { xclip -selection clipboard -o | sed 's/$/\r/'; printf '\r\n'; }
}

clipboard_holds_other_than() {
    [ "$(xclip -selection clipboard -o 2>/dev/null)" != "$1" ]
}

# Starts a generate that paces itself on the clock, as a keyboard user does once the clock is chosen in the
# pane's menu: Return on "Erzeuge Tabelle", which has the focus after accepting (and after a stopped
# generate).
start_paced_generate() {
    xdotool key Return
}

# Waits, up to 30 s, for a visible window named PATTERN and prints its id.
wait_for_window() {
    eventually 30 visible_window "$1" || { echo "no window named $1 appeared" >&2; return 1; }
}

# Prints the id of a visible window named PATTERN; fails where there is none.
visible_window() {
    local window
    # Not there yet is no error: under `set -e -o pipefail` a failing search must not end the test.
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && echo "$window"
}

# Waits, up to 30 s, until no visible window is named PATTERN.
wait_gone() {
    eventually 30 no_visible_window "$1" || { echo "the window named $1 stays" >&2; return 1; }
}

no_visible_window() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

# Makes the window named PATTERN the active one and prints its id. A window found may be gone by the time
# it is activated (a dialog's first window replaced by its final one), and on a busy machine activation
# comes late: look again until the window named so is the active one.
activate_window() {
    local window
    for _ in $(seq 100); do
        window=$(wait_for_window "$1") || return 1
        if timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null && is_active_window "$window"; then
            echo "$window"
            return 0
        fi
        sleep 0.2
    done
    echo "the window named $1 never became active" >&2
    return 1
}

# Waits for the save dialog, types PATH as the file name and presses Return.
name_file_in_save_dialog() {
    activate_window '^(Speichern|Save)' >/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
    wait_gone '^(Speichern|Save)'
}

# Waits for the open dialog, types PATH as the file name and presses Return. The window loads its
# catalogues, so the dialog may be captioned in German or, where they are missing, in English.
name_file_in_open_dialog() {
    activate_window '^(Öffnen|Open)$' >/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
    wait_gone '^(Öffnen|Open)$'
}

# Waits for the box with CAPTION and answers it with KEYS.
answer_box() {
    activate_window "^$1\$" >/dev/null
    xdotool key "$2"
    wait_gone "^$1\$"
}

# Runs the calling test again under a session bus of its own, where the machine can make one; the
# accessibility bus hangs off it. Call as the first thing: run_with_private_session_bus "$0" "$@"
run_with_private_session_bus() {
    if [ -z "${VULO_PRIVATE_SESSION_BUS:-}" ] && command -v dbus-run-session >/dev/null; then
        VULO_PRIVATE_SESSION_BUS=1 exec dbus-run-session -- "$@"
    fi
}

# The launcher owns its name once the bus is up. Asking the bus itself for its address any earlier would
# make the session bus start a second launcher, whose buses keep the test's output open after it ended.
accessibility_bus_answers() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# Starts the accessibility bus (AT-SPI) and switches it on for programs started afterwards, as a running
# screen reader does. Returns 1, with the reason in ACCESSIBILITY_MISSING, where that cannot be done here.
# Call after start_x_session: the bus is stopped with the rest.
start_accessibility_bus() {
    ACCESSIBILITY_MISSING=""
    if [ -z "${VULO_PRIVATE_SESSION_BUS:-}" ]; then
        ACCESSIBILITY_MISSING="dbus-run-session is not installed"
    elif [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
        ACCESSIBILITY_MISSING="at-spi-bus-launcher is not installed"
    elif ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        ACCESSIBILITY_MISSING="pyatspi is not installed"
    fi
    [ -z "$ACCESSIBILITY_MISSING" ] || return 1
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    LAUNCHER_PID=$!
    for _ in $(seq 50); do
        accessibility_bus_answers && break
        sleep 0.1
    done
    accessibility_bus_answers || { ACCESSIBILITY_MISSING="the accessibility bus did not start"; return 1; }
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
