#!/usr/bin/env bash
# Runs a command in a private X11 session: Xvfb on a free display and a real window manager, so
# that windows get real frames, positions and focus. Stops the session, the window manager and
# everything they started when the command ends.
#
#   with-x11.sh [--wm NAME] COMMAND [ARG...]
#   with-x11.sh --list
#
# The window manager is openbox unless --wm or VIEWER_WM names another; the command sees its name
# in VIEWER_WM. Inside a session that this script started, the command runs in that one. Without
# Xvfb or the window manager it says so in one line and exits with 77, which the window tests
# report as skipped; a window manager that is there but does not come up is a failure (exit 1).
# --list prints the names of the window managers that the test command runs the window tests
# under, one a line, openbox first.
set -euo pipefail

# The window managers that the test command runs the window tests under, each with its command
# line below: Openbox's, Xfce's, GNOME's, KDE Plasma's, MATE's and Cinnamon's.
window_managers=(openbox xfwm4 mutter kwin marco muffin)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${window_managers[@]}"
  exit 0
fi

wm=${VIEWER_WM:-openbox}
if [ "${1:-}" = "--wm" ]; then
  wm=${2:?with-x11: --wm needs a window manager}
  shift 2
fi

if [ -n "${VIEWER_X11_SESSION:-}" ] && [ "${DISPLAY:-}" = "$VIEWER_X11_SESSION" ]; then
  exec "$@"
fi

# The window manager's command line, and the one program it needs; and a service of the desktop
# that the window manager relies on, started before it as the desktop's session does.
service=
case "$wm" in
  openbox) wm_command=(openbox --sm-disable) ;;
  xfwm4) wm_command=(xfwm4 --compositor=off --sm-client-disable) ;;
  mutter) wm_command=(mutter --x11 --sm-disable) ;;
  kwin)
    # Without compositing, as under Xvfb there is no GPU; the Breeze decoration gives frames.
    wm_command=(env KWIN_COMPOSE=N kwin_x11)
    # KWin 6 (Debian 13) takes its shortcuts, Alt+F4 among them, from the global shortcut
    # service, which Plasma starts; KWin 5 has them in itself.
    for service in /usr/lib/*/libexec/kglobalacceld /usr/libexec/kglobalacceld ""; do
      [ -z "$service" ] || [ -x "$service" ] && break
    done
    service_name=org.kde.kglobalaccel
    ;;
  # MATE's and Cinnamon's window managers; each aborts at start without its desktop's settings
  # schemas (scripts/deps.sh installs them).
  marco) wm_command=(marco --no-composite --sm-disable) ;;
  muffin) wm_command=(muffin --x11 --sm-disable) ;;
  *)
    echo "with-x11: unknown window manager '$wm' (${window_managers[*]})" >&2
    exit 2
    ;;
esac
wm_program=${wm_command[0]}
[ "$wm_program" = env ] && wm_program=${wm_command[2]}
for tool in Xvfb "$wm_program" dbus-daemon xdpyinfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-x11: $tool is missing; install what the window tests need with" \
      "'sudo bash scripts/deps.sh', or run every test with 'bash scripts/test.sh'" >&2
    exit 77
  fi
done

logdir=$(mktemp -d)
# Every process that the session starts, the window manager's helpers and the services its bus
# starts included, inherits this mark; at the end the script stops those that carry it.
session_mark="VIEWER_X11_SESSION_MARK=$$-$RANDOM$RANDOM"
export "${session_mark?}"
xvfb_pid=
cleanup() {
  local own=$$ pid
  for _ in 1 2; do
    for environ in /proc/[0-9]*/environ; do
      pid=${environ#/proc/}
      pid=${pid%/environ}
      [ "$pid" = "$own" ] && continue
      [ "$pid" = "${BASHPID:-}" ] && continue
      if grep -qzxF "$session_mark" "$environ" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
      fi
    done
    sleep 0.2
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$logdir"
}
trap cleanup EXIT

# A display whose socket and lock file are both free; another session may take it between the look
# and the start, and then the next one is tried.
display=
for n in $(seq 90 160); do
  [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] || continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$logdir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    # The display is ours only when our Xvfb holds its lock: another session may have won it.
    owner=$( { tr -dc "0-9" <"/tmp/.X$n-lock"; } 2>/dev/null || true)
    [ "$owner" = "$xvfb_pid" ] || { sleep 0.05; continue; }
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
export VIEWER_WM=$wm
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$logdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The window manager, and the services that its bus starts, keep their settings in a home of the
# session's own: nothing of the user's is read or written. The command gets the user's back.
if [ -n "${XDG_CONFIG_HOME+set}" ]; then
  command_env=(HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME")
else
  command_env=(-u XDG_CONFIG_HOME HOME="$HOME")
fi
export HOME="$logdir/home" XDG_CONFIG_HOME="$logdir/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
# Two workspaces at least, as a person's desktop has: KWin starts with one where Plasma has set
# none; the others start with four.
if [ "$wm" = kwin ]; then
  printf '[Desktops]\nNumber=2\nRows=1\n' >"$XDG_CONFIG_HOME/kwinrc"
fi
# A session bus of its own: mutter and KWin want one, and nothing reaches the user's.
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --nopidfile --print-address=1 \
  --address="unix:path=$XDG_RUNTIME_DIR/bus")
export DBUS_SESSION_BUS_ADDRESS

if [ -n "$service" ]; then
  "$service" >"$logdir/service.log" 2>&1 &
  service_pid=$!
  ready=
  for _ in $(seq 1 400); do
    kill -0 "$service_pid" 2>/dev/null || break
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner "string:$service_name" 2>/dev/null | grep -q true; then
      ready=1
      break
    fi
    sleep 0.05
  done
  if [ -z "$ready" ]; then
    echo "with-x11: $service, which $wm needs, did not come up" >&2
    cat "$logdir/service.log" >&2
    exit 1
  fi
fi

"${wm_command[@]}" >"$logdir/wm.log" 2>&1 &
wm_pid=$!
ready=
for _ in $(seq 1 400); do
  kill -0 "$wm_pid" 2>/dev/null || break
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  if [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "with-x11: the window manager $wm did not come up" >&2
  cat "$logdir/wm.log" >&2
  exit 1
fi

# A window manager may name itself before it takes up new windows as it will from then on: xfwm4
# framed the session's first window without giving it the focus, now and then (1 run in 18). So
# first windows, xev's, are mapped, each until the window manager has made it the active one or
# for 3 s, and closed again, until one was made active (the third one at most).
probe_active=
for _ in 1 2 3; do
  xev -geometry 100x100+0+0 >"$logdir/probe.log" 2>&1 &
  probe_pid=$!
  for _ in $(seq 1 60); do
    # xev's log may not be there yet, on a loaded machine: sed would end the script (set -e).
    probe=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$logdir/probe.log" 2>/dev/null ||
      true)
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null |
      sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    if [ -n "$probe" ] && [ -n "$active" ] && [ $((active)) -eq $((probe)) ]; then
      probe_active=1
      break
    fi
    sleep 0.05
  done
  kill "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
  [ -z "$probe_active" ] || break
  echo "with-x11: note: $wm did not make a first window active within 3 s" >&2
done

# The tests type through the X server's test extension. Its first key makes that keyboard the
# current one, and a window manager that then takes up the new keyboard's map (mutter) lets that
# key by: so the first key is one that does nothing, pressed now.
if command -v xdotool >/dev/null; then
  xdotool key shift >/dev/null 2>&1 || true
fi

status=0
env "${command_env[@]}" "$@" || status=$?
# Whatever ran after the window manager went away ran in no desktop: the run fails, with what the
# window manager said. Gone, or a zombie not yet reaped.
wm_state=$(sed 's/^.*) //' "/proc/$wm_pid/stat" 2>/dev/null | cut -d' ' -f1 || true)
if [ -z "$wm_state" ] || [ "$wm_state" = Z ]; then
  echo "with-x11: the window manager $wm ended while the command ran; what it printed last:" >&2
  tail -n 40 "$logdir/wm.log" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
