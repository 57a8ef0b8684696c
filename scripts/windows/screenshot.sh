#!/usr/bin/env bash
# Takes the README's picture of the Windows build under Wine, in the virtual desktop of the build's
# own Wine prefix: the program with the sample base opened from C:\Games\Tiveron, the next
# questions stepped to and the answer shown, the search window and the About window where the
# program puts them (ui/tests/WindowsScreenshot.cpp). Run it after scripts/windows.sh, in the same
# system:
#
#   bash scripts/debian13.sh --run bash scripts/windows/screenshot.sh [OUT.png]
#
# OUT defaults to docs/windows-all-windows.png. The folder C:\Games\Tiveron and the base in it are
# made in the prefix for the picture and taken away again, unless they were there before.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
out=$(realpath -m "${1:-docs/windows-all-windows.png}")
tree=build/${VIEWER_BUILD_PREFIX:-}windows
qt=/var/cache/tiveron-viewer/qt6-mingw
[ -f "$tree/ui/tests/windows_screenshot.exe" ] ||
  { echo "screenshot: $tree is not built; run scripts/windows.sh first" >&2; exit 1; }
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
winpath() { echo "Z:${1//\//\\}"; }
export WINEPREFIX=$repo/$tree/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="$(winpath "$gcc_dir");$(winpath /usr/x86_64-w64-mingw32/lib);$(winpath "$qt/prefix/bin")"
export XDG_RUNTIME_DIR=$repo/$tree/xdg
games=$WINEPREFIX/drive_c/Games
made=()
[ -d "$games" ] || made+=("$games")
[ -d "$games/Tiveron" ] || made=("$games/Tiveron" "${made[@]}")
copied=
mkdir -p "$games/Tiveron"
if [ ! -e "$games/Tiveron/base1.dat" ]; then
  cp samples/base1.dat "$games/Tiveron/base1.dat"
  copied=$games/Tiveron/base1.dat
fi
cleanup() {
  [ -z "$copied" ] || rm -f "$copied"
  for folder in "${made[@]}"; do rmdir "$folder" 2>/dev/null || true; done
}
trap cleanup EXIT
bash scripts/with-x11.sh bash -c '
  timeout 120 wine "$1" "C:\\Games\\Tiveron\\base1.dat" "$2"
  timeout 60 wineserver -k || true' _ "$tree/ui/tests/windows_screenshot.exe" "$(winpath "$out")"
[ -s "$out" ] || { echo "screenshot: no picture was taken" >&2; exit 1; }
echo "screenshot: $out"
