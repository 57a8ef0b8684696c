#!/usr/bin/env bash
# The program on a Wayland desktop with XWayland, as most distributions ship one, in a private
# headless compositor: it comes up on X11, where its windows keep the places it gives them; a
# QT_QPA_PLATFORM that the user set wins; without an X server it comes up on Wayland.
set -euo pipefail
program=$1

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=tiveron-viewer-test
weston_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
  --width=1280 --height=1024 --xwayland --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
xdisplay=
for _ in $(seq 1 200); do
  xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log")
  [ -n "$xdisplay" ] && [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$xdisplay" ] || [ ! -S "$runtime/$socket" ]; then
  echo "FAIL: the compositor did not come up with an X server"; cat "$runtime/weston.log"; exit 1
fi

# start LOG [VAR=VALUE...]: the program in the Wayland session, with the given variables added.
start() {
  local log=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" \
    XDG_SESSION_TYPE=wayland QT_LOGGING_RULES=qt.qpa.plugin=true "$@" "$program" >"$log" 2>&1 &
  app_pid=$!
}
# plugin LOG: the platform plugin that Qt loaded, once it has, or "none".
plugin() {
  for _ in $(seq 1 400); do
    loaded=$(sed -n 's/.*Successfully loaded Qt platform plugin "\([a-z-]*\)".*/\1/p' "$1")
    [ -n "$loaded" ] && { echo "$loaded"; return; }
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo none
}
stop() {
  # A program that fails while making its windows ends within a moment of loading the plugin.
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: the program ended by itself: $(cat "$1")"; exit 1; }
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}
expect() {
  [ "$2" = "$3" ] || { echo "FAIL: $1: loaded $2, not $3"; exit 1; }
  echo "PASS: $1: $3"
}

log=$runtime/xwayland.log
start "$log" DISPLAY="$xdisplay" WAYLAND_DISPLAY="$socket"
expect "Wayland session with XWayland" "$(plugin "$log")" xcb
main=$(DISPLAY=$xdisplay bash "$(dirname "$0")/../scripts/find-window.sh" 20 \
  --name 'Программа просмотра вопросов игры')
DISPLAY=$xdisplay xwininfo -id "$main" | grep -q 'Map State: IsViewable' ||
  { echo "FAIL: the main window is not on the X server"; exit 1; }
echo "PASS: the main window is on XWayland's display $xdisplay"
stop "$log"

log=$runtime/chosen.log
start "$log" DISPLAY="$xdisplay" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
expect "the user's QT_QPA_PLATFORM" "$(plugin "$log")" wayland
stop "$log"

log=$runtime/wayland.log
start "$log" WAYLAND_DISPLAY="$socket"
expect "Wayland session without an X server" "$(plugin "$log")" wayland
stop "$log"
