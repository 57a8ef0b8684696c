#!/usr/bin/env bash
# The installer under Wine, as users, administrators and winget meet it. For each of a user's and
# a machine's install, in a Wine prefix of its own:
# - on a Windows older than 10 1809 the installer refuses with its exit code and changes nothing;
# - an older build with another file set is installed, and the installer over it leaves exactly
#   its own files (the older build's own are gone);
# - the Start-menu entry, the "Open with" entry of .dat and the entry in the list of apps with its
#   values (name, version, publisher, home page, size, both uninstall commands);
# - the installed program started on a base; while it runs, installing again and uninstalling are
#   refused with their exit code and change nothing; F10 ends it with status 0;
# - the silent uninstall, after which nothing of the program is left in the prefix's files or
#   registry, and the user's Programs folder is still there;
# - an install into a folder of /D=, uninstalled with the entry's quiet uninstall command.
# Both executables ask Windows for an administrator's rights when the user has them
# (highestAvailable); Wine runs everything as an administrator and asks no one, so an install for
# all users from a prompt without them is not tried here.
#
#   installer_test.sh TREE FOLDER SETUP.EXE BASE WORK
#
# TREE is the cross-built tree, FOLDER the portable folder and SETUP.EXE its installer
# (scripts/windows/package.sh); the older build is made from FOLDER (scripts/windows/installer.sh).
# Runs in an X11 session (scripts/with-x11.sh): a program under Wine always gets a display. WORK is
# a folder of the build for the prefixes; every wait has a time limit.
set -euo pipefail
tree=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
setup=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
base=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
mkdir -p "$5"
work=$(cd "$5" && pwd)
scripts=$(cd "$(dirname "$0")/.." && pwd)
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\tiveron-viewer'
[ -n "${DISPLAY:-}" ] || { echo "installer_test: no display" >&2; exit 1; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
mode=setup

fail() { echo "FAIL ($mode): $*"; exit 1; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# What the prefix holds outside Windows' own folder and the temporary files.
contents() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print |
    sort)
}
value() { timeout 60 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
has_key() { timeout 60 wine reg query "$1" >/dev/null 2>&1; }
# A key with its values as regedit exports it (UTF-16 there, UTF-8 here), "name"="value" a line.
exported() {
  local file=$work/export.reg
  rm -f "$file"
  timeout 60 wine regedit /E "$(windows_path "$file")" "$1" >/dev/null 2>&1 || true
  [ ! -f "$file" ] || iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}
# The level of rights that an executable's manifest asks Windows for.
execution_level() {
  grep -a -o 'requestedExecutionLevel level="[A-Za-z]*"' "$1" | head -n 1 | sed 's/.*="//; s/"$//'
}
# Runs a Windows program and prints its exit code (as Wine passes it: the low byte).
status_of() {
  local status=0
  timeout 300 wine "$@" >/dev/null 2>&1 || status=$?
  echo "$status"
}

[ "$(execution_level "$setup")" = highestAvailable ] ||
  fail "the installer asks for '$(execution_level "$setup")', not highestAvailable"

# An older build, as one of another Qt release: the same files, the style plugin under another name.
older=$work/older
rm -rf "$older"
mkdir -p "$older"
cp -r "$folder" "$older/folder"
style=$(find "$older/folder/plugins/styles" -name '*.dll' | head -n 1)
stale=qwindowsvistastyle.dll
[ "$(basename "$style")" != "$stale" ] || stale=qmodernwindowsstyle.dll
mv "$style" "$older/folder/plugins/styles/$stale"
older_setup=$older/tiveron-viewer-0.9.0-win64-setup.exe
bash "$scripts/windows/installer.sh" "$tree" "$older/folder" "$older_setup" 0.9.0 \
  >"$older/makensis.log" 2>&1 ||
  { cat "$older/makensis.log"; fail "the older build's installer was not made"; }

for mode in CURRENTUSER ALLUSERS; do
  export WINEPREFIX=$work/$mode
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot -i >/dev/null 2>&1 || fail "wineboot did not make the prefix"
  timeout 60 wineserver -w
  # The user's folder of programs, a known folder of Windows that other programs share.
  local_appdata=$(timeout 60 wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
  mkdir -p "$(timeout 60 winepath -u "$local_appdata" 2>/dev/null)/Programs"
  before=$(contents)
  hive=HKEY_CURRENT_USER
  [ "$mode" = CURRENTUSER ] || hive=HKEY_LOCAL_MACHINE
  key=$hive\\$uninstall_key

  # The Windows that Wine tells its programs it is: Windows 8.1 is refused (1150,
  # ERROR_OLD_WIN_VERSION); the rest runs on Windows 10, which a prefix of some Wine releases is
  # not by default.
  windows_version() {
    timeout 60 wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1
    timeout 60 wineserver -w
  }
  windows_version win81
  status=$(status_of "$setup" /S "/$mode")
  windows_version win10
  [ "$status" -eq $((1150 % 256)) ] || fail "on Windows 8.1 the installer ended with $status"
  ! has_key "$key" && [ "$(contents)" = "$before" ] ||
    fail "on Windows 8.1 the installer changed the prefix"

  [ "$(status_of "$older_setup" /S "/$mode")" -eq 0 ] ||
    fail "the older build's installer failed"
  timeout 120 wineserver -w
  installed=$(value "$key" InstallLocation)
  [ -n "$installed" ] || fail "no entry in the list of apps ($key)"
  unix_folder=$(timeout 60 winepath -u "$installed" 2>/dev/null)
  [ -f "$unix_folder/plugins/styles/$stale" ] || fail "the older build is not installed"

  [ "$(status_of "$setup" /S "/$mode")" -eq 0 ] || fail "the installer failed over the older build"
  timeout 120 wineserver -w
  [ "$(value "$key" InstallLocation)" = "$installed" ] || fail "the upgrade moved to another folder"
  left=$(diff <(cd "$folder" && find . | sort) \
    <(cd "$unix_folder" && find . ! -name uninstall.exe | sort) | grep '^[<>]' || true)
  [ -z "$left" ] || fail "after the upgrade the folder differs from the build: $left"
  level=$(execution_level "$unix_folder/uninstall.exe")
  [ "$level" = highestAvailable ] || fail "the uninstaller asks for '$level', not highestAvailable"

  # The entry of Settings' list of apps, as winget matches it.
  entry=$(exported "$key")
  for line in '"DisplayName"="Просмотр вопросов \"Тиверон\""' "\"DisplayVersion\"=\"$version\"" \
    "\"Publisher\"=\"$(cached VIEWER_PUBLISHER)\"" \
    "\"URLInfoAbout\"=\"$(cached CMAKE_PROJECT_HOMEPAGE_URL)\""; do
    grep -qxF "$line" <<<"$entry" || fail "the entry lacks $line: $entry"
  done
  size=$(sed -n 's/^"EstimatedSize"=dword:\([0-9a-f]*\)$/\1/p' <<<"$entry")
  kib=$(du -sk "$unix_folder" | cut -f1)
  [ -n "$size" ] && [ $((16#$size * 10)) -gt $((kib * 9)) ] &&
    [ $((16#$size * 10)) -lt $((kib * 11)) ] || fail "EstimatedSize is '$size' (hex) for $kib KiB"
  [ -n "$(value "$key" UninstallString)" ] || fail "no UninstallString"
  quiet=$(value "$key" QuietUninstallString)
  [[ $quiet == *" /S" ]] || fail "QuietUninstallString is '$quiet'"

  contents | grep -qx '.*/Start Menu/Programs/Просмотр вопросов Тиверон\.lnk' || fail "no Start-menu entry"
  has_key "$hive\\Software\\Classes\\.dat\\OpenWithProgids" || fail "not among the programs of .dat"
  timeout 60 wine reg query "$hive\\Software\\Classes\\.dat\\OpenWithProgids" /v TiveronViewer.Base \
    >/dev/null 2>&1 || fail "TiveronViewer.Base is not among the programs of .dat"
  [ -z "$(value "$hive\\Software\\Classes\\.dat" '(Default)')" ] || fail ".dat was taken over"

  timeout 120 wine "$unix_folder/tiveron-viewer.exe" "$(windows_path "$base")" &
  program=$!
  stop_and_fail() {
    kill "$program" 2>/dev/null || true
    fail "$@"
  }
  main=$(bash "$scripts/find-window.sh" 60 --name "Программа просмотра вопросов игры") ||
    stop_and_fail "the main window did not come up"

  # While it runs: the folder's files as they are (a replaced file has a new change time), the
  # entry, the Start-menu entry.
  state() {
    contents
    (cd "$unix_folder" && find . -printf '%p %s %C@\n' | sort)
    exported "$key"
  }
  running=$(state)
  status=$(status_of "$setup" /S "/$mode")
  [ "$status" -eq 32 ] || stop_and_fail "installing while the program ran ended with $status"
  [ "$(state)" = "$running" ] || stop_and_fail "installing while the program ran changed the install"
  # _?= runs the uninstaller where it is, so that its exit code is its own. It takes the rest of
  # the command line as the folder, which Wine would quote for its spaces: the short name has none.
  short=$(timeout 60 winepath -s "$installed" 2>/dev/null | tr -d '\r')
  status=$(status_of "$unix_folder/uninstall.exe" /S "/$mode" "_?=$short")
  [ "$status" -eq 32 ] || stop_and_fail "uninstalling while the program ran ended with $status"
  [ "$(state)" = "$running" ] ||
    stop_and_fail "uninstalling while the program ran changed the install"

  # The key as a person presses it (XTEST), into the window that has the focus.
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key F10
  for _ in $(seq 1 300); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    kill "$program"
    fail "the program still runs 30 s after F10"
  fi
  status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with $status after F10"
  timeout 60 wineserver -w

  timeout 300 wine "$unix_folder/uninstall.exe" /S "/$mode" || fail "the uninstaller failed"
  # The uninstaller copies itself to the temporary folder and returns at once.
  timeout 120 wineserver -w
  ! has_key "$key" || fail "the entry in the list of apps is left"
  ! has_key "$hive\\Software\\Classes\\TiveronViewer.Base" || fail "the kind of file is left"
  ! has_key "$hive\\Software\\Classes\\Applications\\tiveron-viewer.exe" ||
    fail "the program's entry is left"
  left=$(diff <(echo "$before") <(contents) | grep '^[<>]' || true)
  [ -z "$left" ] || fail "files left or removed: $left"

  # Another folder on the command line, and the entry's own quiet uninstall command. NSIS takes
  # /D= only unquoted, and Wine quotes an argument with a space: a folder without one.
  elsewhere='C:\Tiveron-elsewhere'
  [ "$(status_of "$setup" /S "/$mode" "/D=$elsewhere")" -eq 0 ] ||
    fail "the installer failed with /D="
  timeout 120 wineserver -w
  [ "$(value "$key" InstallLocation)" = "$elsewhere" ] ||
    fail "/D= installed into '$(value "$key" InstallLocation)'"
  [ -f "$(timeout 60 winepath -u "$elsewhere" 2>/dev/null)/tiveron-viewer.exe" ] ||
    fail "no program in $elsewhere"
  if contents | grep -q 'Tiveron Viewer'; then fail "with /D= the default folder was made too"; fi
  quiet=$(value "$key" QuietUninstallString)
  uninstaller=${quiet#\"}
  uninstaller=${uninstaller%%\"*}
  read -r -a arguments <<<"${quiet#\""$uninstaller"\"}"
  timeout 300 wine "$(timeout 60 winepath -u "$uninstaller" 2>/dev/null)" "${arguments[@]}" ||
    fail "the quiet uninstall command failed"
  timeout 120 wineserver -w
  ! has_key "$key" || fail "the entry in the list of apps is left after the quiet uninstall"
  left=$(diff <(echo "$before") <(contents) | grep '^[<>]' || true)
  [ -z "$left" ] || fail "files left or removed after the quiet uninstall: $left"

  echo "PASS ($mode): refused on Windows 8.1; upgraded an older build; the entries and their values;" \
    "started on a base; install and uninstall refused while it ran; ended on F10; uninstalled" \
    "without a trace; installed with /D= and uninstalled by the quiet command"
  timeout 60 wineserver -k || true
  rm -rf "$WINEPREFIX"
done
