#!/usr/bin/env bash
# Makes what a Windows user downloads from a cross-built tree: the portable folder (the program,
# Qt's DLLs, the windows platform plugin, the style plugin, the MinGW runtime, Qt's Russian
# translations, all stripped, and the licences of all of it), its .zip, and the NSIS installer
# (scripts/windows/installer.sh).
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
runtime=("$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll"
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
cp "${runtime[@]}" "$folder/"
# Qt's base catalogue, which the program loads itself: qt_ru only names it and the catalogues of
# Qt's other modules, and does not load without all of them.
cp "$translations/qtbase_ru.qm" "$folder/translations/"
# Qt finds its plugins and translations beside the program, wherever the folder is.
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$folder/qt.conf"

# The licences of everything in the folder: the program's; Qt's, as Debian's copyright file of the
# qt6-base source it is built from has them (Qt and the code of others inside it); and those of
# the Debian packages that the MinGW runtime and Qt's translations come from.
licenses=$folder/licenses
mkdir -p "$licenses"
cp "$repo/LICENSE" "$licenses/GPL-3.txt"
cp "$repo/packaging/copyright" "$licenses/tiveron-viewer.txt"
cp /usr/share/common-licenses/LGPL-3 "$licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-2 "$licenses/GPL-2.txt"
cp -L /usr/share/doc/qt6-base-dev/copyright "$licenses/qt6-base.txt"
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
notes=()
for file in "${runtime[@]}" "$folder"/translations/*; do
  shipped=$(basename "$file")
  if [ "$file" != "${file#"$folder"/}" ]; then
    # Only Qt's own translations; any others are the program's.
    file=$translations/$shipped
    [ -e "$file" ] || continue
  fi
  package=$(dpkg -S "$file" 2>/dev/null || dpkg -S "$(realpath "$file")") ||
    { echo "windows: no Debian package holds $file, so its licence is unknown" >&2; exit 1; }
  package=${package%%:*}
  cp -L "/usr/share/doc/$package/copyright" "$licenses/$package.txt"
  notes+=("$shipped — из пакета Debian $package ($package.txt)")
done
# With a byte order mark, by which every Notepad tells UTF-8.
{
  printf '\xef\xbb\xbf'
  echo "Просмотр вопросов \"Тиверон\" $version, $(sed -n 's/^VIEWER_COPYRIGHT:[A-Z]*=//p' "$tree/CMakeCache.txt")"
  echo
  echo "Лицензии частей программы:"
  echo "tiveron-viewer.exe — GNU GPL версии 3 или более поздней (tiveron-viewer.txt, GPL-3.txt)"
  echo "Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, plugins — Qt $qt_version из исходного кода qt6-base"
  echo "  Debian: GNU LGPL версии 3 или GNU GPL версии 2, чужой код внутри Qt — на условиях, которые"
  echo "  называет qt6-base.txt (qt6-base.txt, LGPL-3.txt, GPL-2.txt, GPL-3.txt)"
  printf '%s\n' "${notes[@]}"
} >"$licenses/README.txt"
find "$folder" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
bash "$repo/scripts/windows/installer.sh" "$tree" "$folder" "$out/$name-setup.exe"
echo "windows: $folder, $out/$name.zip and $out/$name-setup.exe"
