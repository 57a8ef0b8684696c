#!/usr/bin/env bash
# Installs the Debian package system-wide, checks its menu entry and the bases' file type, starts
# the program on a base the way its menu entry does in a private X11 session, then removes and
# purges the package and checks that its files went too.
# Run as root on a machine where the package is not installed yet:
#   bash packaging/install-test.sh [PACKAGE.deb]   (by default the one build-deb.sh made)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
default=("$root"/build/package/tiveron-viewer_*.deb)
deb=${1:-${default[0]}}
[ -f "$deb" ] || { echo "install-test: no $deb; run packaging/build-deb.sh" >&2; exit 1; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ "$(id -u)" -eq 0 ] || { echo "install-test: run as root" >&2; exit 1; }
package=$(dpkg-deb -f "$deb" Package)
installed() { [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ]; }
known() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) || return 1
  [ -n "$status" ] && [ "$status" != not-installed ]
}
if known; then
  echo "install-test: $package is installed already; remove it first" >&2
  exit 1
fi

fail() { echo "FAIL: $*"; exit 1; }
cleanup() { if known; then apt-get purge -y -qq "$package" >/dev/null 2>&1 || true; fi; }
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive

apt-get install -y -qq "$deb" >/dev/null
installed || fail "$package is not installed"
mapfile -t files < <(dpkg -L "$package" | while read -r f; do [ -d "$f" ] || echo "$f"; done)
program=$(printf '%s\n' "${files[@]}" | grep '/bin/tiveron-viewer$') || fail "no program in the package"
[ -x "$program" ] || fail "$program is not executable"
entry=$(printf '%s\n' "${files[@]}" | grep '/applications/tiveron-viewer\.desktop$') || fail "no menu entry"
echo "PASS: installed $program and $entry"

said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $said"
[ -z "$said" ] || fail "desktop-file-validate $entry: $said"
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^Exec=//p}' "$entry")
read -r -a command <<<"$exec_line"
[ "$(command -v "${command[0]}")" = "$program" ] || fail "Exec=$exec_line does not start $program"
[ "${command[*]:1}" = "%f" ] || fail "Exec=$exec_line does not take the file it is opened with"
echo "PASS: the menu entry is valid and takes a file"

# The bases' own type, as the desktop's file managers see it once the package is in.
if command -v gio >/dev/null; then
  type=$(gio info -a standard::content-type "$root/samples/base1.dat" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-tiveron-base ] || fail "base1.dat is of the type '$type'"
  other=$(mktemp --suffix=.dat)
  other_type=$(gio info -a standard::content-type "$other" | sed -n 's/^ *standard::content-type: //p')
  rm -f "$other"
  [ "$other_type" != application/x-tiveron-base ] || fail "every .dat file is taken for a base"
  gio mime application/x-tiveron-base | grep -q 'tiveron-viewer\.desktop' ||
    fail "the bases are not opened with tiveron-viewer.desktop"
  echo "PASS: base1.dat is a base that the viewer opens, another .dat file is not"
  # The first of the icons that a file manager looks for.
  icon=$(gio info -a standard::icon "$root/samples/base1.dat" | sed -n 's/^ *standard::icon: //p')
  icon=${icon%%,*}
  printf '%s\n' "${files[@]}" | grep -q "/icons/hicolor/[0-9]*x[0-9]*/[a-z]*/$icon\.png$" ||
    fail "base1.dat shows the icon '$icon', which the package does not bring"
  echo "PASS: base1.dat shows the icon $icon, which the package brings"
fi

# A menu's launcher starts the command in the user's home, not in this tree, with the file.
base=$(mktemp -d)
trap 'rm -rf "$base"; cleanup' EXIT
cp "$root/samples/base1.dat" "$base/"
chmod -R a+rX "$base"
command=("${command[0]}" "$base/base1.dat")
bash "$root/scripts/with-x11.sh" bash -c '
  set -euo pipefail
  find_window=$1
  shift
  cd "$HOME"
  "$@" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  window=$(bash "$find_window" 20 --name "Программа просмотра вопросов игры") ||
    { echo "FAIL: no main window within 20 s"; exit 1; }
  [ "$(xdotool getwindowpid "$window")" = "$pid" ] || { echo "FAIL: the window is not the started program'"'"'s"; exit 1; }
  # F10 ends the program at once only when no error box is open: then the base opened.
  xdotool windowactivate --sync "$window"
  xdotool key F10
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  ! kill -0 "$pid" 2>/dev/null || { echo "FAIL: the base did not open (F10 did not end the program)"; exit 1; }
  wait "$pid" || { echo "FAIL: the program ended with an error"; exit 1; }
  echo "PASS: Exec=$* showed its main window with the base"
' start "$root/scripts/find-window.sh" "${command[@]}"

apt-get remove -y -qq "$package" >/dev/null
! installed || fail "$package is still installed after remove"
for f in "${files[@]}"; do
  [ ! -e "$f" ] || fail "$f is still there after remove"
done
# With no configuration files left, remove already made dpkg forget the package.
if known; then
  apt-get purge -y -qq "$package" >/dev/null
fi
! known || fail "dpkg still knows $package after purge"
echo "PASS: remove and purge took all ${#files[@]} files away"
