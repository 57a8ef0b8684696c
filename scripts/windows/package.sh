#!/usr/bin/env bash
# Makes what a Windows user downloads from a cross-built tree: the portable folder (the program,
# Qt's DLLs, the windows platform plugin, the style plugin, the MinGW runtime, Qt's Russian
# translations, all stripped), its .zip, and the NSIS installer.
#
#   package.sh TREE QT_PREFIX OUT
#
# Writes OUT/tiveron-viewer-VERSION-win64/, OUT/tiveron-viewer-VERSION-win64.zip and
# OUT/tiveron-viewer-VERSION-win64-setup.exe; OUT is made anew (it must be a folder of the build).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(cd "$1" && pwd)
qt=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
name=tiveron-viewer-$version-win64
folder=$out/$name
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
translations=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null ||
  echo /usr/share/qt6/translations)

rm -rf "${out:?}"/*
mkdir -p "$folder/plugins/platforms" "$folder/plugins/styles" "$folder/translations"
cp "$tree/app/tiveron-viewer.exe" "$folder/"
for lib in Qt6Core Qt6Gui Qt6Widgets; do
  cp "$qt/bin/$lib.dll" "$folder/"
done
cp "$qt/plugins/platforms/qwindows.dll" "$folder/plugins/platforms/"
# Qt 6.8's style of Windows 10 and 11 (qmodernwindowsstyle), or 6.4's (qwindowsvistastyle).
cp "$qt"/plugins/styles/*.dll "$folder/plugins/styles/"
for lib in "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" \
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll; do
  cp "$lib" "$folder/"
done
# Qt's base catalogue, which the program loads itself: qt_ru only names it and the catalogues of
# Qt's other modules, and does not load without all of them.
cp "$translations/qtbase_ru.qm" "$folder/translations/"
# Qt finds its plugins and translations beside the program, wherever the folder is.
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$folder/qt.conf"
find "$folder" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")

# The uninstaller's lines for what the folder holds: files, then folders from the deepest.
files=$out/$name-files.nsh
(
  cd "$folder"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$files"
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DFILES="$files" \
  -DICON="$repo/app/tiveron-viewer.ico" -DOUTFILE="$out/$name-setup.exe" \
  "$repo/packaging/windows/tiveron-viewer.nsi"
rm -f "$files"
echo "windows: $folder, $out/$name.zip and $out/$name-setup.exe"
