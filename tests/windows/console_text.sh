#!/bin/bash
# vulo-table.exe on a console, under wine: a pseudo-terminal of its own, which wine makes the program's
# console (on_console.py). There its report with the spelled check code, its help and its German lines
# read as on Linux, every umlaut, „“ and — in place; and standard output redirected from that console is
# still the bytes Linux writes.
#   console_text.sh WINE VULO-TABLE.EXE LINUX-VULO-TABLE WINDOWS-HELP
set -u
wine=$1
windows=$2
linux=$3
help=$4
onConsole="python3 $(dirname "$0")/on_console.py"
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine shows a console's characters on the terminal in the terminal's own encoding: UTF-8 here.
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# console ARGS...: vulo-table.exe with ARGS on a console; what the console showed lands in $work/console,
# without wine's escape sequences (cursor hidden and shown, line cleared) and carriage returns.
console() {
    $onConsole "$wine" "$windows" "$@" >"$work/raw"
    echo $? >"$work/console.status"
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1b\][^\x07]*\x07//g' "$work/raw" | tr -d '\r' >"$work/console"
}

# redirected ARGS...: vulo-table.exe with ARGS started from a console, standard output to a file
# ($work/redirected) and, once more, into a pipe ($work/piped).
redirected() {
    $onConsole sh -c '"$@" >"$0"' "$work/redirected" "$wine" "$windows" "$@" >/dev/null
    $onConsole sh -c '"$@" | cat >"$0"' "$work/piped" "$wine" "$windows" "$@" >/dev/null
}

# differs WHAT EXPECTED SHOWN: fails naming the first line that differs.
differs() {
    cmp -s "$2" "$3" && return
    fail "$1: $(diff "$2" "$3" | head -n 4 | tr '\n' ' ')"
}

"$linux" --start qwert --clock 08:15:00.000 --tick 3 --output "$work/Schlüssel.VUL" 2>/dev/null
key=$(winepath -w "$work/Schlüssel.VUL" 2>/dev/null)
[ -n "$key" ] || { echo "console_text: winepath found no Windows name for $work" >&2; exit 1; }
"$linux" --verify "$work/Schlüssel.VUL" --spell >"$work/linux.out"

echo "--- On a console: characters"
console --verify "$key" --spell
differs "--verify --spell on a console reads otherwise than Linux's report" "$work/linux.out" "$work/console"
grep -q '^Prüfcode: [a-z]\{5\} [a-z]\{5\}$' "$work/console" || fail "no „Prüfcode:“ line on the console"
grep -q ' — Richard ' "$work/console" || fail "the spelled line lost its „—“ on the console"
grep -q 'Cäsar' "$work/console" || fail "„Cäsar“ does not read right on the console"
console --help
differs "--help on a console" "$help" "$work/console"
console '/?'
differs "/? on a console" "$help" "$work/console"
# Standard error: the refusal of an argument with an umlaut, in German quotes.
"$linux" --start hällo 2>"$work/linux.err"
console --start hällo
differs "a refusal on a console" "$work/linux.err" "$work/console"
[ "$(cat "$work/console.status")" = 2 ] || fail "a refusal on a console ends with $(cat "$work/console.status"), not 2"

echo "--- Redirected from a console: the bytes Linux writes"
redirected --verify "$key" --spell
differs "--verify --spell into a file" "$work/linux.out" "$work/redirected"
differs "--verify --spell into a pipe" "$work/linux.out" "$work/piped"
redirected --help
differs "--help into a file" "$help" "$work/redirected"
differs "--help into a pipe" "$help" "$work/piped"
grep -n -E 'getrandom|0600|lp -o|\| head' "$work/redirected" && fail "the Windows help speaks of Linux"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "vulo-table.exe reads right on a console and writes Linux's bytes where redirected"
