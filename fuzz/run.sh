#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer in build/fuzz and runs them side by side for SECONDS each,
# every one on its own copy of its corpus under build/fuzz, so that what it adds stays out of
# fuzz/corpus/. Ends with one summary line per target; fails when a target found a crash.
#
#   bash fuzz/run.sh SECONDS [target...]      from the repository's root
set -euo pipefail

all_targets=(fuzz_record_reader fuzz_number_syntax fuzz_search)
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: bash fuzz/run.sh SECONDS [target...]   (targets: ${all_targets[*]})" >&2
  exit 2
fi
if [[ ! -f fuzz/run.sh ]]; then
  echo "run from the repository's root" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=("${all_targets[@]}")
fi
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DVIEWER_FUZZ=ON -DVIEWER_UI=OFF \
  -DVIEWER_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target "${targets[@]}"

# Every input is written to a file first; in memory that runs several times faster than on disk.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

stamp=$build/run-started
touch "$stamp"
pids=()
for target in "${targets[@]}"; do
  work=$build/corpus-$target
  mkdir -p "$work" "$build/artifacts-$target"
  cp -n "fuzz/corpus/$target"/* "$work"/
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts-$target/" "$work" >"$build/$target.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || true
done

found=0
for target in "${targets[@]}"; do
  log=$build/$target.log
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  # libFuzzer's own count leaves out inputs superseded by smaller ones that the folder keeps.
  corpus=$(grep -o ' corp: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
  files=$(find "$build/corpus-$target" -type f | wc -l)
  crashes=$(find "$build/artifacts-$target" -name 'crash-*' -newer "$stamp" | wc -l)
  found=$((found + crashes))
  printf '%s: %s executions (%s/s), corpus %s (%s files), crashes %s (log %s)\n' "$target" \
    "${executions:-?}" "${rate:-?}" "${corpus:-?}" "$files" "$crashes" "$log"
done
[[ $found -eq 0 ]]
