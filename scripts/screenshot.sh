#!/usr/bin/env bash
# Takes the README's screenshots under a private X11 session: the main window with a sample
# question on show, and the main window with the search window and the About window beside it.
# Usage: bash scripts/screenshot.sh [OUT_DIR] (default docs/)
#
# The file label should name a user's folder of bases, /home/user/Games/Tiveron, and no folder of
# this machine. That folder is made in a private mount namespace whose /home is an empty memory
# file system of its own: the real /home is neither read nor changed, and the namespace's /home
# vanishes with the session. The program, the sample base and the pictures pass through a
# temporary folder outside /home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/docs}" && pwd)
cd "$root"
bash scripts/deps.sh
command -v import >/dev/null && import -version >/dev/null 2>&1 || {
  [ "$(id -u)" -eq 0 ] && apt-get install -y -qq imagemagick >/dev/null; }
cmake -S . -B build/release -G Ninja >/dev/null
cmake --build build/release --target tiveron-viewer >/dev/null

namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount --propagation private)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "screenshot: no private mount namespace here (${namespace[*]}); nothing was taken" >&2
  exit 1
fi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
case "$stage/" in
  /home/*)
    echo "screenshot: the temporary folder $stage lies under /home, which the session replaces;" \
      "set TMPDIR to a folder outside /home" >&2
    exit 1
    ;;
esac
cp build/release/app/tiveron-viewer samples/base1.dat "$stage/"
mkdir "$stage/out"

bash scripts/with-x11.sh "${namespace[@]}" bash -s "$stage" <<'SESSION'
set -euo pipefail
stage=$1
mount -t tmpfs -o mode=755 screenshot-home /home
home=/home/user
mkdir -p "$home/Games/Tiveron"
cp "$stage/base1.dat" "$home/Games/Tiveron/"
HOME=$home "$stage/tiveron-viewer" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(bash scripts/find-window.sh 20 --name 'Программа просмотра вопросов игры')
xdotool windowmove --sync "$main" 620 40
xdotool windowactivate --sync "$main"
xdotool key F2
sleep 1
xdotool type --delay 5 base1.dat
xdotool key Return
sleep 0.5
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.2; }
menu=25
for _ in 1 2 3 4; do click 328 $((164 + menu)); done   # Next
click 512 $((128 + menu))                               # ShowAnswers
xdotool mousemove --window "$main" 328 $((164 + menu))  # rest on Next: its hint in the status line
sleep 0.5
geometry() { xwininfo -id "$1" -frame | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print w"x"h"+"x"+"y}'; }
import -window root -crop "$(geometry "$main")" "$stage/out/main-window.png"
click 252 $((164 + menu))                               # FindBtn
sleep 0.5
xdotool key F1
sleep 0.8
import -window root -crop 880x400+300+8 "$stage/out/all-windows.png"
SESSION
cp "$stage/out/main-window.png" "$stage/out/all-windows.png" "$out/"
echo "screenshots in $out"
