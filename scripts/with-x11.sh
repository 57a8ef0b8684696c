#!/usr/bin/env bash
# Runs a command in a private X11 session: Xvfb on a free display and the openbox window manager,
# so that windows get real frames, positions and focus. Stops both when the command ends.
set -euo pipefail

display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "with-x11: no free X display" >&2; exit 1; }

logdir=$(mktemp -d)
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$logdir/xvfb.log" 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$logdir"
}
trap cleanup EXIT

export DISPLAY=":$display"
for _ in $(seq 1 200); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$logdir/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
openbox --sm-disable >"$logdir/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$logdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
