#!/usr/bin/env bash
# The installer under Wine, as a user meets it: for each of a user's and a machine's install, a
# silent install into a Wine prefix of its own, the Start-menu entry, the "Open with" entry of
# .dat and the uninstaller's entry checked, the installed program started on a base (its main
# window comes up, and F10 ends it with status 0), then the silent uninstall, after
# which nothing of the program is left in the prefix's files or registry.
#
#   installer_test.sh SETUP.EXE BASE WORK
#
# Runs in an X11 session (scripts/with-x11.sh): a program under Wine always gets a display. WORK is
# a folder of the build for the prefix; every wait has a time limit.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
base=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkdir -p "$3"
work=$(cd "$3" && pwd)
find_window=$(cd "$(dirname "$0")/.." && pwd)/find-window.sh
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tiveron-viewer'
[ -n "${DISPLAY:-}" ] || { echo "installer_test: no display" >&2; exit 1; }

fail() { echo "FAIL ($mode): $*"; exit 1; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# What the prefix holds outside Windows' own folder and the temporary files.
contents() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print |
    sort)
}
value() { timeout 60 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
has_key() { timeout 60 wine reg query "$1" >/dev/null 2>&1; }

for mode in CURRENTUSER ALLUSERS; do
  export WINEPREFIX=$work/$mode
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot -i >/dev/null 2>&1 || fail "wineboot did not make the prefix"
  timeout 60 wineserver -w
  before=$(contents)
  hive=HKCU
  [ "$mode" = CURRENTUSER ] || hive=HKLM
  key=${uninstall_key/HKCU/$hive}

  timeout 300 wine "$setup" /S "/$mode" || fail "the installer failed"
  timeout 120 wineserver -w
  folder=$(value "$key" InstallLocation)
  [ -n "$folder" ] || fail "no entry in the list of programs ($key)"
  unix_folder=$(timeout 60 winepath -u "$folder" 2>/dev/null)
  [ -f "$unix_folder/tiveron-viewer.exe" ] || fail "no program in $folder"
  [ -n "$(value "$key" UninstallString)" ] || fail "no UninstallString"
  contents | grep -q 'Start Menu/Programs/.*Тиверон.*\.lnk$' || fail "no Start-menu entry"
  value "$hive\\Software\\Classes\\.dat\\OpenWithProgids" TiveronViewer.Base >/dev/null
  has_key "$hive\\Software\\Classes\\.dat\\OpenWithProgids" || fail "not among the programs of .dat"
  [ -z "$(value "$hive\\Software\\Classes\\.dat" '(Default)')" ] || fail ".dat was taken over"

  timeout 120 wine "$unix_folder/tiveron-viewer.exe" "$(windows_path "$base")" &
  program=$!
  main=$(bash "$find_window" 60 --name "Программа просмотра вопросов игры") ||
    { kill "$program" 2>/dev/null; fail "the main window did not come up"; }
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
  ! has_key "$key" || fail "the entry in the list of programs is left"
  ! has_key "$hive\\Software\\Classes\\TiveronViewer.Base" || fail "the kind of file is left"
  ! has_key "$hive\\Software\\Classes\\Applications\\tiveron-viewer.exe" || fail "the program's entry is left"
  left=$(diff <(echo "$before") <(contents) | grep '^[<>]' || true)
  [ -z "$left" ] || fail "files left or removed: $left"
  echo "PASS ($mode): installed, started on a base, ended on F10, uninstalled without a trace"
  timeout 60 wineserver -k || true
  rm -rf "$WINEPREFIX"
done
