#!/usr/bin/env bash
# Builds the Debian package: a Release build (in build/package, or the folder given), CPack, then a
# summary of the package and lintian's verdict on it. Needs dpkg-dev and lintian. JOBS limits the
# build to N jobs at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/package}
mkdir -p "$build"
build=$(cd "$build" && pwd)

cd "$root"
# Debian's own compiler and linker flags, hardening included, as a package built by Debian gets.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DVIEWER_TESTS=OFF -DVIEWER_BENCH=OFF -DVIEWER_FUZZ=OFF -DVIEWER_SANITIZE=OFF
cmake --build "$build" -j "${JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "build-deb: expected one .deb in $build" >&2
  exit 1
fi
deb=${debs[0]}
echo
echo "package:  $deb"
echo "name:     $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version) $(dpkg-deb -f "$deb" Architecture)"
echo "size:     $(stat -c %s "$deb") bytes"
echo
dpkg-deb -I "$deb"
echo
echo "lintian:"
lintian --tag-display-limit 0 "$deb"
echo "lintian: no errors"
