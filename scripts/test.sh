#!/usr/bin/env bash
# The project's test command: installs what is missing, builds twice (a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer), both with warnings as errors, runs every test
# of both under a private X11 session with openbox, then the window tests of the normal build
# under xfwm4, mutter and KWin. JOBS sets how many jobs build and test at once (all
# processors unless set).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh
jobs=${JOBS:-$(nproc)}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/release -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVIEWER_SANITIZE=ON -DVIEWER_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/asan -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

bash scripts/with-x11.sh bash -c '
  set -e
  ctest --test-dir build/release --output-on-failure -j "'"$jobs"'"
  ctest --test-dir build/asan --output-on-failure -j "'"$jobs"'"
'
# The window tests again under the window managers of Xfce, GNOME and KDE Plasma, one session
# after another: each desktop frames, focuses and minimises windows in its own way.
for wm in xfwm4 mutter kwin; do
  echo "Window tests under $wm"
  bash scripts/with-x11.sh --wm "$wm" ctest --test-dir build/release -L window --output-on-failure
done
