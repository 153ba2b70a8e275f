#!/bin/bash
# vulo-table.exe under wine beside the Linux vulo-table: the same tables, key files, reports and indexes,
# byte for byte; two default tables that differ, each with at least 4,900 distinct groups; and, where both
# refuse, the same status and the same German line, Windows' names standing where Linux's stand.
#   against_linux.sh WINE VULO-TABLE.EXE LINUX-VULO-TABLE
set -u
wine=$1
windows=$2
linux=$3
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/lin" "$work/win"
winwork=$(winepath -w "$work" 2>/dev/null)
[ -n "$winwork" ] || { echo "against_linux: winepath found no Windows name for $work" >&2; exit 1; }

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run SIDE ARGS...: runs one program with {} standing for its own folder; stdout, stderr and status land in
# $work/SIDE.out, .err, .status. Windows' CR LF on standard error is a line end like Linux's LF, and no
# line may end in CR CR LF; a Windows name, "\" between its parts, reads as Linux's in the comparison.
run() {
    local side=$1
    shift
    local args=()
    for arg in "$@"; do
        if [ "$side" = win ]; then
            arg=${arg//\{\}\//$winwork\\win\\}
            args+=("${arg//\//\\}")
        else
            args+=("${arg//\{\}/$work/lin}")
        fi
    done
    if [ "$side" = win ]; then
        (cd "$work" && "$wine" "$windows" "${args[@]}") >"$work/win.out" 2>"$work/win.raw"
        echo $? >"$work/win.status"
        if grep -q $'\r\r$' "$work/win.raw"; then
            fail "a line on standard error ends in CR CR LF: $*"
        fi
        tr -d '\r' <"$work/win.raw" | sed "s|$(printf '%s' "$winwork\\win" | sed 's/[\\.]/\\&/g')\\\\|{}/|g" | tr '\\' / >"$work/win.err"
    else
        "$linux" "${args[@]}" >"$work/lin.out" 2>"$work/lin.raw"
        echo $? >"$work/lin.status"
        sed "s|$work/lin/|{}/|g" "$work/lin.raw" >"$work/lin.err"
    fi
}

# same ARGS...: both programs, the same arguments; standard output, standard error and status must agree.
same() {
    run lin "$@"
    run win "$@"
    cmp -s "$work/lin.out" "$work/win.out" || fail "standard output differs: $*"
    cmp -s "$work/lin.err" "$work/win.err" || fail "standard error differs: $* ($(head -c 300 "$work/lin.err") | $(head -c 300 "$work/win.err"))"
    cmp -s "$work/lin.status" "$work/win.status" ||
        fail "status differs: $* ($(cat "$work/lin.status") | $(cat "$work/win.status"))"
    printf '%-70s %s %s\n' "$*" "$(cat "$work/lin.status")" "$(head -c 60 "$work/lin.err" | tr '\n' ' ')"
}

# files NAME: the key file NAME both programs wrote must be the same bytes.
files() {
    cmp -s "$work/lin/$1" "$work/win/$1" || fail "$1 differs between the programs"
}

echo "--- Tables, key files, reports and indexes, byte for byte"
same --start qwert --clock 08:15:00.000 --tick 3
same --start aaaaa --clock 00:00:00.000
same --start hallo --clock 23:59:59.999 --tick 1
same --start zzzzz --clock 12:00:00.000 --tick 86399999
same --start qwert --clock 08:15:00.000 --tick 3 --output '{}/worked.VUL'
files worked.VUL
same --start abcde --clock 06:30:00.250 --tick 7 --output '{}/Schlüssel.VUL'
files Schlüssel.VUL
[ -f "$work/win/Schlüssel.VUL" ] || fail "vulo-table.exe did not write its name in UTF-16: $(ls "$work/win")"
same --verify '{}/worked.VUL'
same --verify '{}/worked.VUL' --spell
same --index '{}/worked.VUL'
same --index '{}/worked.VUL' --output '{}/worked.idx'
files worked.idx
same --place 3,12,4 '{}/worked.VUL'
same --place 10,50,10 '{}/Schlüssel.VUL'

echo "--- Refusals and failures: status and German line"
printf 'no table\r\n' >"$work/lin/bad.VUL"
cp "$work/lin/bad.VUL" "$work/win/bad.VUL"
mkdir "$work/lin/keys" "$work/win/keys"
same --start abc
same --start qwert --clock 08:15:00.000 --output '{}/worked.VUL'
same --start qwert --clock 08:15:00.000 --output '{}/keys'
same --start qwert --clock 08:15:00.000 --output '{}/missing/key.VUL'
same --verify '{}/bad.VUL'
same --verify '{}/missing.VUL'
same --verify '{}/keys'
same --index '{}/worked.VUL' --output '{}/worked.VUL' --force
same --place 11,1,1 '{}/worked.VUL'
same --clock 25:00:00.000
# The device a name leads to: NUL on Windows, /dev/null on Linux; named for what it is on both.
run lin --start qwert --clock 08:15:00.000 --output /dev/null
run win --start qwert --clock 08:15:00.000 --output NUL
sed -i 's|„/dev/null“|„{device}“|' "$work/lin.err"
sed -i 's|„NUL“|„{device}“|' "$work/win.err"
cmp -s "$work/lin.err" "$work/win.err" || fail "a device is worded differently: $(cat "$work/lin.err") | $(cat "$work/win.err")"
cmp -s "$work/lin.status" "$work/win.status" || fail "a device is refused with another status"
printf '%-70s %s %s\n' "--output NUL / /dev/null" "$(cat "$work/win.status")" "$(head -c 60 "$work/win.err")"

echo "--- Tables from the system's random source"
for n in 1 2; do
    run win --start qwert --output "{}/default$n.VUL"
    [ "$(cat "$work/win.status")" = 0 ] || fail "a default table was not made: $(cat "$work/win.err")"
    distinct=$("$linux" --verify "$work/win/default$n.VUL" | sed -n 's/^5000 Gruppen, \([0-9]*\) verschiedene$/\1/p')
    echo "default table $n: ${distinct:-?} distinct groups"
    [ -n "$distinct" ] && [ "$distinct" -ge 4900 ] || fail "default table $n has ${distinct:-no} distinct groups"
done
cmp -s "$work/win/default1.VUL" "$work/win/default2.VUL" && fail "two default tables are the same"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "vulo-table.exe and the Linux vulo-table agree"
