#!/usr/bin/env bash
# The project's test command: installs what is missing, builds twice (a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer), both with warnings as errors, runs every test
# of both under a private X11 session with openbox, then the window tests of the normal build
# under each other window manager that scripts/with-x11.sh lists. On Debian 12 it then does all of
# that once more in a Debian 13 system (scripts/debian13.sh), unless VIEWER_DEBIAN13=off. It says
# how long each part took. JOBS sets how many jobs build and test at once (all processors unless
# set). On Debian 13 it then makes the Windows build and runs its tests under Wine
# (scripts/windows.sh), unless VIEWER_WINDOWS=off.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

jobs=${JOBS:-$(nproc)}
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
label=${VIEWER_RUN_LABEL:-$(. /etc/os-release && echo "${NAME%% *} ${VERSION_ID:-}")}
# The build trees: build/release and build/asan, or with the prefix that another system's run
# gives them, so that the trees of two systems never meet.
release=build/${VIEWER_BUILD_PREFIX:-}release
asan=build/${VIEWER_BUILD_PREFIX:-}asan
# The time of each part, and what failed, also written to VIEWER_TIMES_FILE (relative to the
# repository) when set: what failed as lines that begin with "! ".
mkdir -p build
times=${VIEWER_TIMES_FILE:-build/test-times.txt}
[ -n "${VIEWER_TIMES_FILE:-}" ] || : >"$times"
report() {
  echo "Time of each part:"
  grep -v '^! ' "$times" || true
  if grep -q '^! ' "$times"; then
    echo "What failed:"
    sed -n 's/^! //p' "$times"
  fi
}
[ -n "${VIEWER_TIMES_FILE:-}" ] || trap report EXIT
# part NAME COMMAND...: runs a part and says how long it took. part_trees (the build trees whose
# tests it runs) and part_wm (the window manager they run under) tell, when it fails, which tests
# failed there (ctest's list of them) and where their output is; else the part alone is named,
# unless it said itself what failed in it (the run in Debian 13 writes into the same file).
part() {
  local name=$1 start=$SECONDS line since status=0 tree test told
  shift
  told=$(grep -c '^! ' "$times" || true)
  echo "== $label: $name"
  since=$(mktemp)
  "$@" || status=$?
  line=$(printf '%-52s %5d s' "$label: $name" $((SECONDS - start)))
  echo "== $line"
  echo "$line" >>"$times"
  if [ "$status" -ne 0 ]; then
    for tree in ${part_trees:-}; do
      [ "$tree/Testing/Temporary/LastTestsFailed.log" -nt "$since" ] || continue
      while IFS=: read -r _ test; do
        printf '! part:           %s\n! test:           %s\n! window manager: %s\n! log:            %s\n' \
          "$label: $name" "$test" "${part_wm:-none}" "$tree/Testing/Temporary/LastTest.log" >>"$times"
      done <"$tree/Testing/Temporary/LastTestsFailed.log"
    done
    # A part that said nothing of what failed in it (a build, or a run in Debian 13 that failed
    # before its tests).
    [ "$(grep -c '^! ' "$times" || true)" -gt "$told" ] ||
      printf '! part:           %s\n! log:            its output above\n' "$label: $name" >>"$times"
  fi
  rm -f "$since"
  return "$status"
}

part "packages (scripts/deps.sh)" bash scripts/deps.sh

part "normal build (GCC)" bash -c '
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  cmake --build "$1" -j "$2"' _ "$release" "$jobs"

part "sanitizer build (clang)" bash -c '
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVIEWER_SANITIZE=ON -DVIEWER_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  cmake --build "$1" -j "$2"' _ "$asan" "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

part_trees="$release $asan" part_wm=openbox \
  part "every test of both builds under openbox" bash scripts/with-x11.sh bash -c '
  set -e
  ctest --test-dir "$1" --output-on-failure -j "$3"
  ctest --test-dir "$2" --output-on-failure -j "$3"' _ "$release" "$asan" "$jobs"
# The window tests again under the other window managers, one session after another: each desktop
# frames, focuses and minimises windows in its own way. One that does not come up fails the run.
for wm in $(bash scripts/with-x11.sh --list); do
  [ "$wm" = openbox ] && continue
  part_trees=$release part_wm=$wm part "window tests under $wm" bash scripts/with-x11.sh --wm "$wm" \
    ctest --test-dir "$release" -L window --output-on-failure
done

# The Windows build and its tests under Wine, made on Debian 13 (directly, or in the Debian 13
# system of a run on Debian 12), unless VIEWER_WINDOWS=off.
if [ "$codename" = trixie ] && [ "${VIEWER_WINDOWS:-on}" != off ]; then
  part_trees="build/${VIEWER_BUILD_PREFIX:-}windows" part_wm=openbox \
    part "Windows build and its tests under Wine" env JOBS="$jobs" bash scripts/windows.sh
fi

if [ "$codename" = bookworm ] && [ -z "${VIEWER_IN_DEBIAN13:-}" ] &&
  [ "${VIEWER_DEBIAN13:-on}" != off ]; then
  label="Debian 13" part "all of it" env VIEWER_TIMES_FILE="$times" bash scripts/debian13.sh
fi
