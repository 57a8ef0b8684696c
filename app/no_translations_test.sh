#!/usr/bin/env bash
# Without Qt's translations the program still starts and works, with Qt's own texts in English:
# a copy of the program, whose qt.conf points Qt at an empty translations folder, opens and
# cancels the file chooser and ends on F10.
set -euo pipefail
program=$1
plugins=$2

dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cp "$program" "$dir/"
mkdir "$dir/translations"
printf '[Paths]\nPrefix=%s\nPlugins=%s\nTranslations=%s\n' / "$plugins" "$dir/translations" \
  >"$dir/qt.conf"

"$dir/$(basename "$program")" &
pid=$!
# The program's own windows, by its process, not the frames of the same title that mutter 48's
# frame client makes.
find_window=$(dirname "$0")/../scripts/find-window.sh
main=$(bash "$find_window" 20 --all --pid "$pid" --name 'Программа просмотра вопросов игры')
xdotool windowactivate --sync "$main"
xdotool key --window "$main" F2
chooser=$(bash "$find_window" 20 --all --pid "$pid" --name '^Open$') ||
  { echo "FAIL: no chooser"; exit 1; }
xdotool windowactivate --sync "$chooser"
xdotool key Escape
xdotool windowactivate --sync "$main"
xdotool key F10
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && { pid=; echo "PASS: started and ended without translations"; exit 0; }
    pid=
    echo "FAIL: the program ended with an error"; exit 1
  fi
  sleep 0.05
done
echo "FAIL: the program is still running after F10"
exit 1
