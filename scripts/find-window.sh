#!/usr/bin/env bash
# find-window.sh SECONDS ARGUMENT...: the first window on show that `xdotool search --onlyvisible
# ARGUMENT...` finds, waited for up to SECONDS; fails when there is none by then. xdotool gives up
# a search at the X error of a window that goes away while it looks at it (a tooltip, a window
# manager's own window), so a search is made again until it finds one.
set -uo pipefail
seconds=$1
shift
deadline=$((SECONDS + seconds))
while :; do
  window=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1)
  if [ -n "$window" ]; then
    printf '%s\n' "$window"
    exit 0
  fi
  [ "$SECONDS" -lt "$deadline" ] || exit 1
  sleep 0.1
done
