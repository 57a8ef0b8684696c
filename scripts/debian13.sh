#!/usr/bin/env bash
# Runs the test command once more in a Debian 13 (trixie) system beside this Debian 12 one: both
# builds (in build/debian13-release and build/debian13-asan), every test under openbox and the
# window tests under each window manager, with Debian 13's compilers, Qt and window managers.
# The test command calls it on Debian 12; run as root (or it asks sudo).
#
# The system is made with debootstrap from the package registry, in /var/cache/tiveron-viewer/
# debian13 (VIEWER_CACHE names another folder instead of /var/cache/tiveron-viewer, for a run beside
# another with a system of its own), and kept for the next run once a stamp beside it says that it
# was made completely; scripts/deps.sh installs in it what the project needs. Each run has a mount
# namespace of its own, in which /proc, /sys, /dev, /dev/pts and the repository (at the same path)
# are bound into the system, and the tests a network namespace of their own: X clients find a
# display by an abstract socket, which belongs to the network namespace, so that the displays of the
# tests in there cannot meet the ones of this machine. Everything the run started is stopped and
# everything it mounted is unmounted when it ends, also when it fails or is interrupted. One run at
# a time uses the system; another waits.
#
#   debian13.sh                  the test command, in the system
#   debian13.sh --run CMD [ARG]  the packages (scripts/deps.sh), then CMD alone, in the system
#                                and without the network, at the repository's root (for instance
#                                --run bash scripts/windows.sh)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${VIEWER_CACHE:-/var/cache/tiveron-viewer}
system=$cache/debian13
stamp=$cache/debian13.complete
mark=$cache/.made-by-tiveron-viewer-tests
# Debian's archive as apt on this machine is set up to reach it: its first source of Debian's own
# packages, the security archive aside.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
  grep -v -- '-security/*$' | head -n 1 || true)
mirror=${mirror%/}
# How the system is made (debootstrap's arguments); a system made otherwise is made anew.
recipe=(--variant=minbase --include=ca-certificates trixie "$system" "$mirror")
times=${VIEWER_TIMES_FILE:-}

if [ -n "${VIEWER_IN_DEBIAN13:-}" ]; then
  echo "debian13: this is the Debian 13 run already" >&2
  exit 2
fi
if [ -z "$mirror" ]; then
  echo "debian13: apt here has no source of Debian's packages to make the system from" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=JOBS,VIEWER_TIMES_FILE,VIEWER_WINDOWS bash "$0" "$@"
fi
run=()
if [ "${1:-}" = "--run" ]; then
  shift
  [ $# -gt 0 ] || { echo "debian13: --run needs a command" >&2; exit 2; }
  run=("$@")
fi

# The mounts below `dir` that this mount namespace sees.
mounts_below() {
  awk -v dir="$1" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo
}
# The processes whose root directory is `dir`: those started in the system.
processes_in() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$1" ] && echo "$pid"
  done
  return 0
}
took() {
  local line
  line=$(printf '%-52s %5d s' "Debian 13: $1" "$2")
  echo "== $line"
  [ -z "$times" ] || echo "$line" >>"$repo/$times"
}

if [ "${1:-}" = "--in-namespace" ]; then
  # In a mount namespace of this run's own: bind what the system needs, run, unbind.
  jobs=$2
  shift 2
  command=("$@")
  cleanup() {
    local pids pass
    trap - EXIT INT TERM
    [ -z "${run_pid:-}" ] || kill -TERM "$run_pid" 2>/dev/null || true
    for pass in TERM TERM KILL; do
      pids=$(processes_in "$system")
      [ -n "$pids" ] || break
      # shellcheck disable=SC2086
      kill -"$pass" $pids 2>/dev/null || true
      sleep 0.5
    done
    # The build trees belong to whoever owns the repository, as those of this machine's run.
    for tree in "$repo"/build/debian13-*; do
      [ -d "$tree" ] && chown -R --reference="$repo" "$tree"
    done
    for target in "$system$repo" "$system/dev/pts" "$system/dev" "$system/sys" "$system/proc"; do
      if mounts_below "$system" | grep -qxF "$target"; then
        umount "$target" 2>/dev/null || umount --lazy "$target"
      fi
    done
  }
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  for dir in proc sys dev dev/pts; do
    mount --bind "/$dir" "$system/$dir"
  done
  mkdir -p "$system$repo"
  mount --bind "$repo" "$system$repo"
  cp /etc/resolv.conf "$system/etc/resolv.conf"
  # Nothing of this machine's session goes in (no DISPLAY, no bus): the system's own defaults.
  in_system=(chroot "$system" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin
    HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 VIEWER_IN_DEBIAN13=1 JOBS="$jobs"
    VIEWER_WINDOWS="${VIEWER_WINDOWS:-on}")

  start=$SECONDS
  "${in_system[@]}" bash "$repo/scripts/deps.sh" &
  run_pid=$!
  wait "$run_pid"
  took "packages, with the network (scripts/deps.sh)" $((SECONDS - start))

  # The test command, or the one command asked for, without the network (and so with displays
  # of its own); the test command reports the time of each of its parts itself.
  [ ${#command[@]} -gt 0 ] || command=(bash "$repo/scripts/test.sh")
  unshare --net --fork --kill-child=TERM "${in_system[@]}" VIEWER_BUILD_PREFIX=debian13- \
    VIEWER_TIMES_FILE="$times" VIEWER_RUN_LABEL="Debian 13" \
    sh -c 'cd "$0" && exec "$@"' "$repo" "${command[@]}" &
  run_pid=$!
  wait "$run_pid"
  run_pid=
  exit 0
fi

# The folder is ours, or it is left alone.
if [ -e "$cache" ] && [ ! -e "$mark" ]; then
  echo "debian13: $cache exists and was not made by this script; it is left as it is" >&2
  exit 1
fi
mkdir -p "$cache"
touch "$mark"
exec 9>"$cache/lock"
if ! flock --nonblock 9; then
  echo "debian13: another run uses the Debian 13 system; waiting for it to end"
  flock 9
fi

if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "debootstrap ${recipe[*]}" ]; then
  start=$SECONDS
  rm -f "$stamp"
  if [ -e "$system" ]; then
    # Left unfinished, or made otherwise: removed, but never while anything is mounted in it or
    # runs in it, and never across into another file system.
    if [ -n "$(mounts_below "$system")" ] || [ -n "$(processes_in "$system")" ]; then
      echo "debian13: $system is in use (mounts or processes in it); it is left as it is" >&2
      exit 1
    fi
    rm -rf --one-file-system "$system"
  fi
  echo "Making a Debian 13 system in $system"
  # In a mount namespace of its own: whatever debootstrap mounts ends with it.
  unshare --mount --propagation private debootstrap "${recipe[@]}" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
  echo "debootstrap ${recipe[*]}" >"$stamp"
  took "making the system (debootstrap)" $((SECONDS - start))
fi

# unshare waits for its child and lets INT and TERM by: a stop is handed to the child, whose
# clean-up then runs.
stop() {
  local child
  for child in $(cat "/proc/$run_pid/task/$run_pid/children" 2>/dev/null); do
    kill -TERM "$child" 2>/dev/null || true
  done
  wait "$run_pid" || true
  exit "$1"
}
unshare --mount --propagation private --fork --kill-child=TERM \
  bash "$repo/scripts/debian13.sh" --in-namespace "${JOBS:-$(nproc)}" "${run[@]}" &
run_pid=$!
trap 'stop 130' INT
trap 'stop 143' TERM
wait "$run_pid"
