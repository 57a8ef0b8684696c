#!/usr/bin/env bash
# Takes the README's screenshots in a private X11 session under Xfce's window manager, xfwm4, with
# its own frames: the main window with a sample question on show, and the main window with the
# search window and the About window, each where the program puts it. Both are cropped to the
# windows' frames (as the window manager tells them, _NET_FRAME_EXTENTS) and made small with
# optipng. (KWin's Breeze frames, without the shadows that Plasma's compositing adds, let the
# white windows run into each other; xfwm4 draws the borders that set them apart.)
# Usage: bash scripts/screenshot.sh [OUT_DIR] (default docs/); VIEWER_WM=NAME takes them under
# another of the window managers that scripts/with-x11.sh --list names.
#
# The file label should name a user's folder of bases, /home/user/Games/Tiveron, and no folder of
# this machine. That folder is made in a private mount namespace whose /home is an empty memory
# file system of its own: the real /home is neither read nor changed, and the namespace's /home
# vanishes with the session. The program, the sample base and the pictures pass through a
# temporary folder outside /home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/docs}" && pwd)
wm=${VIEWER_WM:-xfwm4}
cd "$root"
bash scripts/deps.sh
need=()
command -v import >/dev/null && import -version >/dev/null 2>&1 || need+=(imagemagick)
command -v optipng >/dev/null || need+=(optipng)
command -v xsetroot >/dev/null || need+=(x11-xserver-utils)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "screenshot: ${need[*]} missing; run as root, or install them" >&2
    exit 1
  fi
  apt-get install -y -qq "${need[@]}" >/dev/null
fi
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

bash scripts/with-x11.sh --wm "$wm" "${namespace[@]}" bash -s "$stage" <<'SESSION'
set -euo pipefail
stage=$1
mount -t tmpfs -o mode=755 screenshot-home /home
home=/home/user
mkdir -p "$home/Games/Tiveron"
cp "$stage/base1.dat" "$home/Games/Tiveron/"
# A plain desktop background instead of Xvfb's black.
xsetroot -solid '#5b7a99'
HOME=$home "$stage/tiveron-viewer" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

# A window's frame on the screen, as left top right bottom.
frame() {
  local x y w h l r t b
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} /Width/ {w = $NF} /Height/ {h = $NF} END {print x, y, w, h}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/^.*= //; s/,//g')
  echo $((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))
}
# Takes the screen's part that holds the frames of the windows given, and MARGIN pixels around.
shoot() {
  local file=$1 margin=$2 left=100000 top=100000 right=0 bottom=0 l t r b
  shift 2
  for window in "$@"; do
    read -r l t r b < <(frame "$window")
    left=$((l < left ? l : left)) top=$((t < top ? t : top))
    right=$((r > right ? r : right)) bottom=$((b > bottom ? b : bottom))
  done
  left=$((left - margin)) top=$((top - margin)) right=$((right + margin)) bottom=$((bottom + margin))
  left=$((left < 0 ? 0 : left)) top=$((top < 0 ? 0 : top))
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "$stage/out/$file"
}
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.2; }

main=$(bash scripts/find-window.sh 20 --name 'Программа просмотра вопросов игры')
xdotool windowmove --sync "$main" 620 40
xdotool windowactivate --sync "$main"
xdotool key F2
chooser=$(bash scripts/find-window.sh 20 --name '^Открыть')
xdotool windowactivate --sync "$chooser"
sleep 0.5
xdotool type --delay 5 base1.dat
xdotool key Return
sleep 0.5
menu=25
for _ in 1 2 3 4; do click 328 $((164 + menu)); done   # Next
click 512 $((128 + menu))                               # ShowAnswers
xdotool mousemove --window "$main" 328 $((164 + menu))  # rest on Next: its hint in the status line
sleep 0.5
shoot main-window.png 0 "$main"
click 252 $((164 + menu))                               # FindBtn
find=$(bash scripts/find-window.sh 20 --name '^Поиск вопросов$')
xdotool key F1
about=$(bash scripts/find-window.sh 20 --name '^О программе$')
sleep 0.8
shoot all-windows.png 12 "$main" "$find" "$about"
SESSION
for picture in main-window.png all-windows.png; do
  optipng -quiet -o7 -strip all "$stage/out/$picture"
  cp "$stage/out/$picture" "$out/"
done
echo "screenshots in $out"
