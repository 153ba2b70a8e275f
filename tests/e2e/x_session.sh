# Starts a private Xvfb with a small window manager for one end-to-end test; sourced by the tests.
# Sets DISPLAY and stops everything on exit. XVFB_SCREEN sets the screen's size (default 1280x1024x24).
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
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    trap stop_x_session EXIT
    trap "exit 1" INT TERM
    sleep 0.5
    # A run killed mid-keystroke can leave a key held in the server; every new dialog would then see it.
    xdotool keyup Return Escape Tab shift ctrl alt 2>/dev/null || true
}

stop_x_session() {
    set +e # a process that is already gone must not stop the rest of the clean-up
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
}

# Clicks at a point given in the window's own coordinates, with real pointer events.
click_in_window() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Starts the program and waits for its window; sets APP_PID and WIN.
start_program() {
    export LANG=C.UTF-8
    "$1" &
    APP_PID=$!
    WIN=$(xdotool search --sync --onlyvisible --name '^VULO Substitutionstabelle$' | head -n1)
    [ -n "$WIN" ] || { echo "window not found"; exit 1; }
    sleep 0.5
}

# "Prüfe Initialfolge", then "Erzeuge Tabelle", clicked as a user clicks them.
accept_and_generate() {
    click_in_window "$WIN" 352 20
    sleep 0.3
    click_in_window "$WIN" 352 60
    sleep 1
}

wait_for_window() { xdotool search --sync --onlyvisible --name "$1" | head -n1; }
wait_gone() { for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" >/dev/null || return 0; sleep 0.1; done; return 1; }

# Waits for the save dialog, types PATH as the file name and presses Return.
name_file_in_save_dialog() {
    local dialog
    dialog=$(wait_for_window '^(Speichern|Save)')
    xdotool windowactivate --sync "$dialog"
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
    wait_gone '^(Speichern|Save)'
}

# Waits for the box with CAPTION and answers it with KEYS.
answer_box() {
    local box
    box=$(wait_for_window "^$1\$")
    xdotool windowactivate --sync "$box"
    sleep 0.2
    xdotool key "$2"
    wait_gone "^$1\$"
}

# Starts the accessibility bus (AT-SPI) on the session bus this test runs on, as a desktop does for a screen
# reader; sets LAUNCHER_PID. Returns 1 when it does not come up. Call after start_x_session: the bus is
# stopped with the rest. It waits for the launcher to own its name without asking the name itself: asking
# earlier would make the session bus start a second launcher, whose buses keep the test's output open
# after the test has ended.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    LAUNCHER_PID=$!
    trap 'kill "$LAUNCHER_PID" 2>/dev/null; stop_x_session' EXIT
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && return 0
        sleep 0.1
    done
    return 1
}
