#!/usr/bin/env bash
# The MSI as `make windows` makes it and as a Windows user meets it, under the wine of scripts/with-wine:
# packed by CPack beside the zip with the same files, signed with a certificate made here and time-stamped
# by a server of the test's own, read with msiinfo, installed per user without administrator rights with
# the Start menu's entry and the key files' type, upgraded from an older package made here, refused by an
# older one, repaired, uninstalled without a trace and without touching the user's key files, and once
# installed for every user (ALLUSERS=1).
#   installer.sh WINDOWS_BUILD_TREE VERSION
set -uo pipefail
BUILD=$1
VERSION=$2
OLD_VERSION=1.0.0.0
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: no wine of its own: run under scripts/with-wine" >&2; exit 1; }
# A shortcut made by the installer would otherwise become a menu entry of the machine's own desktop.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
die() {
    echo "FAIL: $*" >&2
    exit 1
}

# The Windows folders of this prefix's user, as Linux paths.
windows_folder() {
    local name
    name=$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
    winepath -u "$name" 2>/dev/null
}
local_app_data=$(windows_folder LOCALAPPDATA)
app_data=$(windows_folder APPDATA)
documents="$(windows_folder USERPROFILE)/Documents"
program_files=$(windows_folder ProgramW6432)
common_programs="$(windows_folder ProgramData)/Microsoft/Windows/Start Menu/Programs"
[ -d "$local_app_data" ] && [ -d "$app_data" ] && [ -d "$program_files" ] ||
    die "wine named no folders for the user ($local_app_data, $app_data, $program_files)"
user_folder="$local_app_data/Programs/VULO"
machine_folder="$program_files/VULO"
user_programs="$app_data/Microsoft/Windows/Start Menu/Programs"
uninstall_keys='Software\Microsoft\Windows\CurrentVersion\Uninstall'
mkdir -p "$documents"

# msiexec's status as wine hands it on: Windows' code cut to its low byte (1603 is 67).
msiexec() {
    wine msiexec "$@" >/dev/null 2>&1
}
status_of() {
    echo $(($1 % 256))
}

# reg_value KEY [NAME]: a registry value as text (the default value without NAME); status 1 if the key or
# value is missing. Read through "reg export", whose file is UTF-16 whatever the console's code page.
reg_value() {
    local key=$1 name=${2:-}
    rm -f "$work/value.reg"
    wine reg export "$key" "$(winepath -w "$work/value.reg")" /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16LE -t UTF-8 "$work/value.reg" | tr -d '\r' | awk -v name="$name" '
        /^\[/ { section++ }
        section == 1 {
            prefix = name == "" ? "@=" : "\"" name "\"="
            if (index($0, prefix) == 1) { print substr($0, length(prefix) + 1); found = 1 }
        }
        END { exit found ? 0 : 1 }' | sed -e 's/^"//' -e 's/"$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g'
}
reg_exists() {
    wine reg query "$1" >/dev/null 2>&1
}

# --- The packages: this build's, signed with a certificate made here, and an older one of the same files,
# unsigned. CPack runs as `make windows` runs it; what a caller set for signing stays out.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=VULO Testzertifikat" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 ||
    die "openssl made no test certificate"
# pack FOLDER SIGNING CPACK-ARGUMENTS...: SIGNING names the certificate in the environment, as a publisher
# does, or is empty.
pack() {
    local out=$1 signing=$2
    shift 2
    mkdir -p "$out"
    # shellcheck disable=SC2086 # SIGNING is a list of assignments
    env -u VULO_SIGN_CERT -u VULO_SIGN_KEY -u VULO_SIGN_PASSWORD_FILE -u VULO_SIGN_TIMESTAMP_URL $signing \
        cpack -G ZIP --config "$BUILD/CPackConfig.cmake" -B "$out" -D CPACK_VULO_SIGN_CERT= \
        -D CPACK_VULO_SIGN_KEY= -D CPACK_VULO_SIGN_PASSWORD_FILE= -D CPACK_VULO_SIGN_TIMESTAMP_URL= "$@" \
        >"$out.log" 2>&1 || die "cpack failed: $(tail -n 20 "$out.log")"
}
# Time stamps from a server of the test's own on the loopback.
python3 "$(dirname "$0")/timestamp_server.py" "$work/tsa" >"$work/tsa.port" 2>"$work/tsa.err" &
tsa=$!
trap 'kill $tsa 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 300); do
    [ -s "$work/tsa.port" ] && break
    sleep 0.1
done
[ -s "$work/tsa.port" ] || die "the time-stamp server did not start: $(cat "$work/tsa.err")"
pack "$work/new" "VULO_SIGN_CERT=$work/cert.pem VULO_SIGN_KEY=$work/key.pem VULO_SIGN_TIMESTAMP_URL=http://127.0.0.1:$(head -n 1 "$work/tsa.port")"
kill $tsa
pack "$work/old" "" -D CPACK_PACKAGE_VERSION=$OLD_VERSION
name=$(cd "$work/new" && ls -- *.zip) || die "cpack made no zip"
name=${name%.zip}
new_msi="$work/new/$name.msi"
old_msi="$work/old/$name.msi"
[ -f "$new_msi" ] && [ -f "$old_msi" ] || die "cpack made no MSI beside the zip: $(ls "$work/new")"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$work/new/$name.zip") || die "the zip does not unpack"
tree="$work/zip/$name"
files=$(cd "$tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$files" ] || die "the zip holds no files"
window=no
[ -f "$tree/vulo.exe" ] && window=yes

echo "--- Signatures"
[ "$(grep -c 'unsigned' "$work/new.log")" = 0 ] || fail "the signed build says it is unsigned"
[ "$(grep -c 'unsigned' "$work/old.log")" = 1 ] ||
    fail "the unsigned build does not say so exactly once: $(grep unsigned "$work/old.log")"
signed=("$tree/vulo-table.exe" "$new_msi")
[ $window = yes ] && signed+=("$tree/vulo.exe")
for file in "${signed[@]}"; do
    osslsigncode verify -CAfile "$work/cert.pem" -TSA-CAfile "$work/tsa/tsa.pem" -in "$file" >"$work/verify.out" 2>&1 ||
        fail "osslsigncode verify fails on $(basename "$file"): $(tail -n 3 "$work/verify.out")"
    grep -q 'Timestamp Server Signature verification: ok' "$work/verify.out" ||
        fail "$(basename "$file") carries no time stamp"
done
osslsigncode verify -CAfile "$work/cert.pem" -in "$old_msi" >/dev/null 2>&1 && fail "the unsigned MSI carries a signature"

echo "--- The package as msiinfo reads it"
property() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}
summary() {
    msiinfo suminfo "$1" | awk -v name="$2" 'index($0, name ": ") == 1 { print substr($0, length(name) + 3) }'
}
while IFS='|' read -r table name expected; do
    case $table in
    property) got=$(property "$new_msi" "$name") ;;
    summary) got=$(summary "$new_msi" "$name") ;;
    esac
    [ "$got" = "$expected" ] || fail "$table $name is \"$got\", not \"$expected\""
done <<TABLE
property|ProductName|VULO Tabelle
property|ProductVersion|$VERSION
property|Manufacturer|Die Betreuer von VULO
property|ProductLanguage|1031
property|ARPPRODUCTICON|vulo.ico
property|ARPCOMMENTS|Macht Substitutionstabellen für den Fünfbuchstabencode, speichert sie als Schlüsseldatei (.VUL) und druckt sie.
summary|Template|x64;1031
summary|Author|Die Betreuer von VULO
summary|Subject|VULO Tabelle $VERSION
TABLE
[ "$(property "$old_msi" ProductVersion)" = $OLD_VERSION ] || fail "the older package is not $OLD_VERSION"
msiinfo export "$new_msi" _ForceCodepage | tr -d '\r\0' | grep -q '^1252' || fail "the package's code page is not 1252"
msiinfo export "$new_msi" LaunchCondition | grep -q 'Eine neuere Version von VULO Tabelle ist bereits installiert' ||
    fail "no German refusal of a downgrade"
[ "$(property "$new_msi" UpgradeCode)" = "$(property "$old_msi" UpgradeCode)" ] ||
    fail "the two versions have different upgrade codes"
new_code=$(property "$new_msi" ProductCode)
old_code=$(property "$old_msi" ProductCode)
[ -n "$new_code" ] && [ "$new_code" != "$old_code" ] || fail "the two versions share the product code $new_code"
in_msi=$(msiextract -l "$new_msi" | sed 's|^Programs/VULO/||' | LC_ALL=C sort)
[ "$in_msi" = "$files" ] || fail "the MSI holds other files than the zip: $(diff <(echo "$in_msi") <(echo "$files"))"

# Whatever an earlier, broken run left in this prefix goes first.
for code in "$new_code" "$old_code"; do
    msiexec /x "$code" /qn
done
rm -rf "$user_folder" "$machine_folder"
for root in HKCU HKLM; do
    for key in 'Software\Classes\.VUL' 'Software\Classes\VULO.Schluesseldatei' 'Software\VULO'; do
        wine reg delete "$root\$key" /f >/dev/null 2>&1
    done
done

# The Apps & Features entry of a product code, wherever this Windows keeps it.
uninstall_key() {
    local root
    for root in HKCU HKLM; do
        reg_exists "$root\\$uninstall_keys\\$1" && { echo "$root\\$uninstall_keys\\$1"; return 0; }
    done
    return 1
}
installed_version() {
    local key
    key=$(uninstall_key "$1") && reg_value "$key" DisplayVersion
}
# same_files FOLDER: every file of the zip in FOLDER, byte for byte; else names the first that is not.
same_files() {
    local file
    while IFS= read -r file; do
        cmp -s "$tree/$file" "$1/$file" || { echo "$file"; return 1; }
    done <<<"$files"
}

# opened_as_explorer_opens FOLDER KEY-FILE: KEY-FILE started as Explorer starts it (wine start) shows the
# window installed in FOLDER, and its box names the check code that the vulo-table.exe beside it finds.
opened_as_explorer_opens() {
    local folder=$1 key_file=$2 code opened
    code=$(wine "$folder/vulo-table.exe" --verify "$(winepath -w "$key_file")" 2>/dev/null |
        tr -d '\r' | sed -n 's/^Prüfcode: //p')
    [ -n "$code" ] || fail "the installed vulo-table.exe names no check code of $key_file"
    (cd "$(dirname "$key_file")" && wine start "$(winepath -w "$key_file")") >/dev/null 2>&1
    if wait_for_window '^VULO Substitutionstabelle$' >/dev/null; then
        activate_window '^Information$' >/dev/null || fail "no box over the window opened with the key file"
        printf 'nicht kopiert' | xclip -selection clipboard -i >/dev/null 2>&1
        xdotool key --clearmodifiers ctrl+c
        eventually 10 clipboard_holds_other_than 'nicht kopiert' >/dev/null || fail "the box copied nothing"
        opened=$(xclip -selection clipboard -o | tr -d '\r')
        grep -qxF "Prüfcode: $code" <<<"$opened" || fail "the box does not name the check code $code: $opened"
        grep -qF "$(basename "$key_file")" <<<"$opened" || fail "the box does not name the key file: $opened"
    else
        fail "the key file opened as Explorer opens it showed no window"
    fi
    wine taskkill /f /im vulo.exe >/dev/null 2>&1
    wait_gone '^VULO Substitutionstabelle$' || fail "the window stays after taskkill"
}
if [ $window = yes ]; then
    # The shared words of the end-to-end tests (wait_for_window, activate_window, eventually ...); this
    # test keeps counting its failures.
    . "$(dirname "$0")/../e2e/x_session.sh"
    fail() {
        echo "FAIL: $*" >&2
        failures=$((failures + 1))
    }
    [ -n "${DISPLAY:-}" ] || die "no screen: run under scripts/with-wine, which gives wine one"
fi

echo "--- Per user: the older package, then this one over it"
msiexec /i "$(winepath -w "$old_msi")" /qn
[ "$(installed_version "$old_code")" = $OLD_VERSION ] || die "the older package did not install"
msiexec /i "$(winepath -w "$new_msi")" /qn
status=$?
[ "$status" = 0 ] || fail "installing over the older package ended with $status"
[ "$(installed_version "$new_code")" = "$VERSION" ] || die "this package is not installed"
installed_version "$old_code" >/dev/null && fail "the older package stays installed beside the newer one"
missing=$(same_files "$user_folder") || fail "the user's folder lacks $missing or holds another one"
[ -e "$machine_folder" ] && fail "a per-user install wrote into $machine_folder"
key=$(uninstall_key "$new_code")
while IFS='|' read -r name expected; do
    got=$(reg_value "$key" "$name")
    [ "$got" = "$expected" ] || fail "Apps & Features: $name is \"$got\", not \"$expected\""
done <<TABLE
DisplayName|VULO Tabelle
DisplayVersion|$VERSION
Publisher|Die Betreuer von VULO
Comments|Macht Substitutionstabellen für den Fünfbuchstabencode, speichert sie als Schlüsseldatei (.VUL) und druckt sie.
TABLE
icon="$app_data/Microsoft/Installer/$new_code/vulo.ico"
cmp -s "$icon" "$BUILD/packaging/windows/vulo.ico" || fail "Apps & Features has not the window's icon ($icon)"

if [ $window = yes ]; then
    echo "--- The Start menu and the key files' type"
    exe=$(winepath -w "$user_folder/vulo.exe")
    shortcut="$user_programs/VULO Tabelle.lnk"
    [ -f "$shortcut" ] || fail "no Start-menu entry \"VULO Tabelle\" in $user_programs"
    tr -d '\0' <"$shortcut" | grep -aqF 'VULO\vulo.exe' || fail "the Start-menu entry does not start vulo.exe"
    while IFS='|' read -r class expected; do
        got=$(reg_value "HKCU\\Software\\Classes\\$class")
        [ "$got" = "$expected" ] || fail "HKCU\\Software\\Classes\\$class is \"$got\", not \"$expected\""
    done <<TABLE
.VUL|VULO.Schluesseldatei
VULO.Schluesseldatei|VULO-Schlüsseldatei
VULO.Schluesseldatei\\DefaultIcon|"$exe",-2
VULO.Schluesseldatei\\shell\\open\\command|"$exe" -- "%1"
TABLE
    reg_exists 'HKLM\Software\Classes\VULO.Schluesseldatei' && fail "a per-user install wrote the machine's classes"
fi

echo "--- The user's key files, written by the installed vulo-table.exe"
key_files=("$documents/17122026.VUL" "$user_folder/Eigener Schlüssel.VUL")
trap 'kill $tsa 2>/dev/null; rm -rf "$work" "${key_files[@]}"' EXIT
for key_file in "${key_files[@]}"; do
    rm -f "$key_file"
    wine "$user_folder/vulo-table.exe" --start hallo --output "$(winepath -w "$key_file")" >/dev/null 2>&1 ||
        fail "the installed vulo-table.exe wrote no $key_file"
    cp "$key_file" "$work/$(basename "$key_file").copy" 2>/dev/null
done

echo "--- The same package again repairs; the older one is refused"
rm -f "$user_folder/LIESMICH.txt"
msiexec /i "$(winepath -w "$new_msi")" /qn
status=$?
[ "$status" = 0 ] || fail "installing the same package again ended with $status"
[ -f "$user_folder/LIESMICH.txt" ] || fail "installing the same package again did not bring back LIESMICH.txt"
msiexec /i "$(winepath -w "$old_msi")" /qn
status=$?
[ "$status" = "$(status_of 1603)" ] || fail "the older package over the newer one ended with $status, not 1603"
installed_version "$old_code" >/dev/null && fail "the older package went over the newer one"
[ "$(installed_version "$new_code")" = "$VERSION" ] || fail "the newer package is gone after the refused downgrade"

echo "--- Uninstalled, nothing of the package stays, the key files do"
msiexec /x "$(winepath -w "$new_msi")" /qn
status=$?
[ "$status" = 0 ] || fail "uninstalling ended with $status"
left=$(cd "$user_folder" 2>/dev/null && find . -mindepth 1 ! -name 'Eigener Schlüssel.VUL' | head)
[ -z "$left" ] || fail "uninstalling left $left in $user_folder"
for key_file in "${key_files[@]}"; do
    cmp -s "$key_file" "$work/$(basename "$key_file").copy" || fail "uninstalling touched the user's $key_file"
done
uninstall_key "$new_code" >/dev/null && fail "the Apps & Features entry stays"
[ -e "$icon" ] && fail "the icon of Apps & Features stays"
[ -e "$user_programs/VULO Tabelle.lnk" ] && fail "the Start-menu entry stays"
for key in 'HKCU\Software\Classes\.VUL' 'HKCU\Software\Classes\VULO.Schluesseldatei' 'HKCU\Software\VULO'; do
    reg_exists "$key" && fail "uninstalling left $key"
done
rm -rf "$user_folder"

echo "--- For every user (ALLUSERS=1)"
msiexec /i "$(winepath -w "$new_msi")" ALLUSERS=1 /qn
status=$?
[ "$status" = 0 ] || fail "installing for every user ended with $status"
missing=$(same_files "$machine_folder") || fail "$machine_folder lacks $missing or holds another one"
[ -e "$user_folder" ] && fail "an install for every user wrote into $user_folder"
if [ $window = yes ]; then
    # Windows puts it into the Start menu of every user; wine 8 sets the menu's folder before it reads
    # ALLUSERS and so puts it into the installing user's.
    [ -f "$common_programs/VULO Tabelle.lnk" ] || [ -f "$user_programs/VULO Tabelle.lnk" ] ||
        fail "no Start-menu entry for every user in $common_programs"
    [ "$(reg_value 'HKLM\Software\Classes\.VUL')" = VULO.Schluesseldatei ] ||
        fail ".VUL is not tied to the window for every user"
    # Wine 8 reads HKEY_CLASSES_ROOT from the machine's classes alone, not the user's own as Windows does:
    # the per-user type is checked in the registry above, opened here.
    echo "--- A key file opened as Explorer opens it: the window and its box with the check code"
    opened_as_explorer_opens "$machine_folder" "${key_files[0]}"
fi
msiexec /x "$(winepath -w "$new_msi")" /qn
[ -z "$(ls -A "$machine_folder" 2>/dev/null)" ] || fail "uninstalling for every user left $(ls -A "$machine_folder")"
[ -e "$common_programs/VULO Tabelle.lnk" ] || [ -e "$user_programs/VULO Tabelle.lnk" ] &&
    fail "the Start-menu entry for every user stays"
reg_exists 'HKLM\Software\Classes\.VUL' && fail "uninstalling for every user left HKLM\\Software\\Classes\\.VUL"
uninstall_key "$new_code" >/dev/null && fail "the Apps & Features entry for every user stays"

[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "all passed"
