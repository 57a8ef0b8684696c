#!/usr/bin/env bash
# Stress runs of the window tests: RUNS times (default 3) the window tests of a build tree
# (ctest -L window) under each window manager, each run in a session of its own
# (scripts/with-x11.sh --wm), while busy loops keep all cores but two busy. At its end it prints a
# table: window manager, runs, failures, and each test that failed with the log of its run; it
# exits non-zero when any run failed.
#
#   stress.sh [--build DIR] [--wm NAMES] [-R REGEX] [RUNS]
#   stress.sh --wine [RUNS]
#
# DIR is build/release unless given; NAMES are window managers separated by commas or spaces
# (default: all that `scripts/with-x11.sh --list` names); -R passes REGEX on to ctest, to run some
# of the window tests only. --wine runs instead the Windows build with its tests under Wine
# (scripts/windows.sh) in the Debian 13 system, on two cores (taskset -c 0,1), with the other
# cores busy. The busy loops are the script's own, on the cores other than 0 and 1, and it stops
# them, and only them, when it ends. The logs go to a new folder, build/stress/DATE, named at the
# start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=build/release
wms=
regex=
wine=
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?stress: --build needs a build tree}; shift 2 ;;
    --wm) wms=${2:?stress: --wm needs window managers}; shift 2 ;;
    -R) regex=${2:?stress: -R needs a regular expression}; shift 2 ;;
    --wine) wine=1; shift ;;
    *)
      [[ "$1" =~ ^[1-9][0-9]*$ ]] || { echo "stress: unknown argument '$1'" >&2; exit 2; }
      runs=$1
      shift
      ;;
  esac
done
if [ -n "$wine" ]; then
  wms=wine
elif [ -z "$wms" ]; then
  wms=$(bash scripts/with-x11.sh --list)
fi
wms=$(echo ${wms//,/ })
if [ -z "$wine" ] && [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "stress: $build is no build tree; build it first (README, \"The two commands\")" >&2
  exit 2
fi

logs=build/stress/$(date +%Y%m%d-%H%M%S)
mkdir -p "$logs"

# The busy loops: one on each core but the first two.
cores=$(nproc)
busy_pids=()
stop_busy() {
  [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null || true
  wait "${busy_pids[@]}" 2>/dev/null || true
}
trap stop_busy EXIT
for core in $(seq 2 $((cores - 1))); do
  taskset -c "$core" bash -c 'while :; do :; done' &
  busy_pids+=($!)
done
echo "stress: $runs runs under each of: $wms; busy loops on ${#busy_pids[@]} of $cores cores;" \
  "logs in $logs"

# One row of the table for each window manager: runs, failures, "test (log)" of each failure.
declare -A failures failed
for wm in $wms; do
  failures[$wm]=0
  failed[$wm]=
  for run in $(seq "$runs"); do
    log=$logs/$wm-$run.log
    status=0
    if [ -n "$wine" ]; then
      taskset -c 0,1 bash scripts/debian13.sh --run bash scripts/windows.sh >"$log" 2>&1 || status=$?
    else
      bash scripts/with-x11.sh --wm "$wm" ctest --test-dir "$build" -L window ${regex:+-R "$regex"} \
        --output-on-failure >"$log" 2>&1 || status=$?
    fi
    if [ "$status" -eq 0 ]; then
      echo "stress: $wm run $run passed"
      continue
    fi
    failures[$wm]=$((failures[$wm] + 1))
    # ctest's list of the failed tests ("  274 - ui.FindWindowTest (Failed)"), or else the run.
    tests=$(sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log")
    grep -q "^with-x11: the window manager .* ended" "$log" && tests="$tests window-manager-ended"
    for test in ${tests:-run}; do
      failed[$wm]+="${failed[$wm]:+, }$test ($log)"
    done
    echo "stress: $wm run $run FAILED: ${tests:-see $log}"
  done
done

total=0
echo
printf '%-8s %5s %9s  %s\n' "wm" runs failures "failed tests (log)"
for wm in $wms; do
  printf '%-8s %5d %9d  %s\n' "$wm" "$runs" "${failures[$wm]}" "${failed[$wm]}"
  total=$((total + failures[$wm]))
done
echo "stress: busy loops on ${#busy_pids[@]} of $cores cores; $total failed runs"
[ "$total" -eq 0 ]
