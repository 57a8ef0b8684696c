#!/usr/bin/env bash
# The Windows build of the test command: Qt for 64-bit Windows, made from Debian's own qt6-base
# source with MinGW-w64 and kept for the next run, then the viewer and its tests cross-built with
# warnings as errors, the tests of questions/ and app/ run under Wine through ctest, and the
# portable folder, its .zip and the installer made (scripts/windows/package.sh) and the installer
# tried under Wine (scripts/windows/installer_test.sh).
#
#   windows.sh fetch   downloads Qt's source (needs the network; scripts/deps.sh calls it)
#   windows.sh         makes Qt when it is not made yet or its recipe changed, builds, tests
#
# Qt is kept in /var/cache/tiveron-viewer/qt6-mingw: its source, its build and its installed
# prefix, with a stamp that holds the recipe it was made with; a Qt made by another recipe, or
# left unfinished, is made anew. Only what this script made there is ever removed. The build trees
# are build/<prefix>windows and build/<prefix>windows-gtest, Wine's prefixes lie in the first, and
# the downloads in build/<prefix>windows-package.
# JOBS sets how many jobs build at once.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

cache=/var/cache/tiveron-viewer
qt=$cache/qt6-mingw
mark=$cache/.made-by-tiveron-viewer-tests
jobs=${JOBS:-$(nproc)}
toolchain=$repo/scripts/windows/toolchain.cmake
tree=build/${VIEWER_BUILD_PREFIX:-}windows
gtest_tree=build/${VIEWER_BUILD_PREFIX:-}windows-gtest

# The Qt of this system, which the Windows Qt must match: its tools build the Windows one.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
# Only what the viewer needs: widgets, gui, core and testlib, with Qt's own copies of the
# libraries it would otherwise take from the system. Debian's source has no wintab, so no tablet.
configure_options=(-release -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests
  -no-pkg-config -no-icu -no-opengl -no-dbus -no-feature-sql -no-feature-network
  -no-feature-vulkan -no-feature-tabletevent -no-feature-printsupport -no-feature-concurrent
  -no-feature-xml -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz
  -qt-doubleconversion)
recipe="qt6-base $qt_version; $(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo none); ${configure_options[*]}; $(sha256sum "$toolchain" | cut -c1-16)"

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

own_cache() {
  if [ -e "$cache" ] && [ ! -e "$mark" ]; then
    echo "windows: $cache exists and was not made by this project's scripts; it is left as it is" >&2
    exit 1
  fi
  "${sudo[@]}" mkdir -p "$qt"
  "${sudo[@]}" touch "$mark"
  "${sudo[@]}" chown "$(id -u):$(id -g)" "$qt"
}

if [ "${1:-}" = fetch ]; then
  own_cache
  download=$qt/download-$qt_version
  if ls "$download"/qt6-base_*.dsc >/dev/null 2>&1 && [ -f "$download/.complete" ]; then
    exit 0
  fi
  # apt has no deb-src entry of its own here: one for each Debian archive and suite that apt has,
  # with the same key, for this download only (the installed Qt may come from an update).
  sources=/etc/apt/sources.list.d/tiveron-viewer-qt-source.sources
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' | sort -u |
    while read -r uri suite; do
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$suite"
      [ ! -f "$keyring" ] || printf 'Signed-By: %s\n' "$keyring"
      echo
    done | "${sudo[@]}" tee "$sources" >/dev/null
  [ -s "$sources" ] || { echo "windows: apt knows no archive to take Qt's source from" >&2; exit 1; }
  trap '"${sudo[@]}" rm -f "$sources"' EXIT
  "${sudo[@]}" apt-get update -qq
  rm -rf "$download"
  mkdir -p "$download"
  (cd "$download" && apt-get source --download-only -qq "qt6-base=$qt_version")
  touch "$download/.complete"
  exit 0
fi

# Qt for Windows, once per recipe.
own_cache
if [ ! -f "$qt/complete" ] || [ "$(cat "$qt/complete")" != "$recipe" ]; then
  download=$qt/download-$qt_version
  if [ ! -f "$download/.complete" ]; then
    echo "windows: Qt's source $qt_version is not downloaded; 'bash scripts/windows.sh fetch' does" >&2
    exit 1
  fi
  rm -f "$qt/complete"
  rm -rf "$qt/source" "$qt/build" "$qt/prefix"
  dpkg-source --no-check -x "$download"/qt6-base_*.dsc "$qt/source" >/dev/null 2>&1
  # dpkg-source copies the upstream tarball beside the folder it unpacks into.
  rm -f "$qt"/qt6-base_*.orig.tar.*
  mkdir -p "$qt/build"
  (
    cd "$qt/build"
    "$qt/source/configure" -prefix "$qt/prefix" "${configure_options[@]}" -- -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      >"$qt/configure.log" 2>&1 || { tail -n 30 "$qt/configure.log" >&2; exit 1; }
    nice cmake --build . -j "$jobs" >"$qt/build.log" 2>&1 || { tail -n 30 "$qt/build.log" >&2; exit 1; }
    cmake --install . >"$qt/install.log" 2>&1
  )
  rm -rf "$qt/build" "$qt/source"
  echo "$recipe" >"$qt/complete"
fi

# GoogleTest for Windows, from Debian's source of it.
cmake -S /usr/src/googletest -B "$gtest_tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$repo/$gtest_tree/prefix" >/dev/null
cmake --build "$gtest_tree" -j "$jobs" >/dev/null
cmake --install "$gtest_tree" >/dev/null

# The viewer and its tests; ctest runs the .exe files under Wine. Tests are listed when ctest
# runs, in Wine's session, not while building.
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$qt/prefix;$repo/$gtest_tree/prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
  -DVIEWER_BENCH=OFF -DVIEWER_QT_TRANSLATIONS="$(qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null ||
    echo /usr/share/qt6/translations)"
cmake --build "$tree" -j "$jobs"

# Wine: a prefix of the build's own, its prompts for Mono and Gecko skipped; the DLLs of the MinGW
# runtime and of Qt found on WINEPATH. A program under Wine always gets a display (with-x11.sh)
# and a time limit (the tests' TIMEOUT): without a display one was seen to grow without end.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
winpath() { echo "Z:${1//\//\\}"; }
export WINEPREFIX=$repo/$tree/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="$(winpath "$gcc_dir");$(winpath /usr/x86_64-w64-mingw32/lib);$(winpath "$qt/prefix/bin")"
export XDG_RUNTIME_DIR=$repo/$tree/xdg
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
bash scripts/with-x11.sh bash -c '
  set -e
  [ -d "$WINEPREFIX/drive_c" ] || timeout 300 wineboot -i >/dev/null 2>&1
  # Wine keeps the windows itself, as Windows does, in a virtual desktop of its own; QtTest
  # writes to standard error, which a program without a console otherwise does not have.
  timeout 60 wine reg add "HKCU\\Software\\Wine\\Explorer" /v Desktop /d Tiveron /f >/dev/null
  timeout 60 wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v Tiveron /d 1280x1024 \
    /f >/dev/null
  timeout 60 wine reg add "HKCU\\Environment" /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null
  timeout 60 wineserver -w
  # One Wine session for all the tests, kept by a program that waits: a Wine server that ends
  # between two tests, as it does a moment after its last program, drops the connection of one
  # that starts just then. Wine'"'"'s own services start with this program and take its output,
  # not that of a test, which ctest reads to its end.
  timeout 900 wine cmd /c "ping -n 900 127.0.0.1" >/dev/null 2>&1 </dev/null &
  keeper=$!
  # The session is up (its services started) before the first test is timed.
  timeout 300 wine cmd /c exit >/dev/null 2>&1 </dev/null
  status=0
  ctest --test-dir "$1" --output-on-failure -j "$2" --timeout 120 || status=$?
  kill "$keeper" 2>/dev/null || true
  timeout 60 wineserver -k || true
  exit "$status"' _ "$tree" "$jobs"

# What a Windows user downloads, and its installer tried under Wine in prefixes of its own.
bash scripts/windows/package.sh "$tree" "$qt/prefix" "$tree-package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
bash scripts/with-x11.sh bash scripts/windows/installer_test.sh "$tree" \
  "$tree-package/tiveron-viewer-$version-win64" "$tree-package/tiveron-viewer-$version-win64-setup.exe" \
  samples/base1.dat "$tree/installer-test"
