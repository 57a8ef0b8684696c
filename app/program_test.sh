#!/usr/bin/env bash
# The program as a user starts it: it shows its main window, and F10 ends it at once, also while
# the About window is the one on show. (display_test.sh: without a display.)
set -euo pipefail
program=$1

"$program" &
pid=$!
# The program's own windows, by its process: mutter 48 draws the frames in a client of its own
# (mutter-x11-frames), whose frame windows carry the title of the window they frame.
trap 'kill $pid 2>/dev/null || true' EXIT
find_window=$(dirname "$0")/../scripts/find-window.sh
main=$(bash "$find_window" 20 --all --pid "$pid" --name 'Программа просмотра вопросов игры')
xdotool windowactivate --sync "$main"
xdotool key --window "$main" F1
about=$(bash "$find_window" 20 --all --pid "$pid" --name 'О программе')
xdotool windowactivate --sync "$about"
xdotool key F10
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && { echo "PASS: F10 ended the program"; exit 0; }
    echo "FAIL: the program ended with an error"; exit 1
  fi
  sleep 0.05
done
echo "FAIL: the program is still running after F10"
exit 1
