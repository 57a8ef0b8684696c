#!/usr/bin/env bash
# The project's run command: installs what is missing, builds the viewer and starts it in the
# samples folder, so that the file chooser (F2) offers the sample bases at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target tiveron-viewer -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to show the viewer on (DISPLAY is not set); run it in a desktop session" >&2
  exit 1
fi
cd samples
exec "$root/build/release/app/tiveron-viewer"
