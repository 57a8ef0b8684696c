#!/usr/bin/env bash
# The full soak: COUNT (default 20000) random commands through the real windows of the sanitizer
# build on hostile bases, while another process keeps truncating, growing and replacing the base.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
count=${1:-20000}
bash scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVIEWER_SANITIZE=ON -DVIEWER_BENCH=OFF >/dev/null
cmake --build build/asan --target ui_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
SOAK_COMMANDS=$count bash scripts/with-x11.sh build/asan/ui/tests/ui_tests SoakTest
