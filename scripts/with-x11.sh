#!/usr/bin/env bash
# Runs a command in a private X11 session: Xvfb on a free display and the openbox window manager,
# so that windows get real frames, positions and focus. Stops both when the command ends. Inside a
# session that this script started, the command runs in that one. Without Xvfb or openbox it says
# so in one line and exits with 77, which the window tests report as skipped.
set -euo pipefail

if [ -n "${VIEWER_X11_SESSION:-}" ] && [ "${DISPLAY:-}" = "$VIEWER_X11_SESSION" ]; then
  exec "$@"
fi
for tool in Xvfb openbox xdpyinfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-x11: $tool is missing; install what the window tests need with" \
      "'sudo bash scripts/deps.sh', or run every test with 'bash scripts/test.sh'" >&2
    exit 77
  fi
done

logdir=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$logdir"
}
trap cleanup EXIT

# A display whose socket and lock file are both free; another session may take it between the look
# and the start, and then the next one is tried.
display=
for n in $(seq 90 140); do
  [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] || continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$logdir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      display=$n
      break
    fi
    sleep 0.05
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
done
[ -n "$display" ] || { echo "with-x11: no X display could be started" >&2; cat "$logdir/xvfb.log" >&2; exit 1; }

export DISPLAY=":$display"
export VIEWER_X11_SESSION=$DISPLAY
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
