#!/usr/bin/env bash
# Where no display can be reached, the program says so in one line on standard error that names
# the display, and ends with 1, without an abort or a core dump: no display set, an X display or a
# Wayland display that nothing answers at (a stale DISPLAY after sudo or ssh), and an X server that
# refuses a connection without its authorisation.
set -euo pipefail
program=$(realpath "$1")

dir=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir "$dir/run"
failed=0

# refused NAME [VAR=VALUE...]: the program with a base on its command line, in a folder of its
# own where it may dump core, with the display variables set as given and no others.
refused() {
  local name=$1
  shift
  local out status=0
  out=$(cd "$dir/run" && ulimit -c unlimited &&
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
      XDG_RUNTIME_DIR="$dir" "$@" "$program" base1.dat 2>&1) || status=$?
  local why=
  if [ "$status" -ne 1 ]; then
    why="exit status $status"
  elif [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
    why="more than one line"
  elif [[ "$out" != "tiveron-viewer: нет дисплея, на котором показать окна ("*"$name"*")" ]]; then
    why="a line that does not name $name"
  elif compgen -G "$dir/run/core*" >/dev/null; then
    why="a core dump"
  fi
  if [ -n "$why" ]; then
    echo "FAIL: $* — $why:"
    printf '%s\n' "$out"
    failed=1
  else
    echo "PASS: $* — $out"
  fi
  rm -f "$dir"/run/core*
}

# A display number that no X server of this machine holds.
number=4242
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done

refused "не задана переменная DISPLAY"
refused "не задана переменная DISPLAY" XDG_SESSION_TYPE=wayland
refused "«:$number»" DISPLAY=":$number"
refused "«:$number»" DISPLAY=":$number" QT_QPA_PLATFORM=xcb
refused "«wayland-$number»" WAYLAND_DISPLAY="wayland-$number"
refused "«:$number» из переменной DISPLAY; не удалось подключиться к дисплею «wayland-$number»" \
  DISPLAY=":$number" WAYLAND_DISPLAY="wayland-$number" XDG_SESSION_TYPE=wayland

if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null ||
  ! command -v xdpyinfo >/dev/null; then
  echo "SKIP: an X server that refuses the connection needs Xvfb, xauth and xdpyinfo"
  [ "$failed" -eq 0 ] && exit 77
  exit 1
fi
# An X server that takes only the clients that show its cookie.
key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$dir/server-cookie" add :0 . "$key" 2>/dev/null
mkfifo "$dir/number"
Xvfb -displayfd 3 -auth "$dir/server-cookie" -nolisten tcp 3>"$dir/number" \
  >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display <"$dir/number" || { echo "FAIL: Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
xauth -q -f "$dir/client-cookie" add ":$display" . "$key" 2>/dev/null
# With its cookie a client is taken: the refusal below is for want of it.
if ! DISPLAY=":$display" XAUTHORITY="$dir/client-cookie" xdpyinfo >/dev/null 2>&1; then
  echo "FAIL: the X server refused a client with its cookie"
  exit 1
fi
: >"$dir/no-cookie"
refused "«:$display» из переменной DISPLAY отказал в подключении" \
  DISPLAY=":$display" XAUTHORITY="$dir/no-cookie"
exit "$failed"
