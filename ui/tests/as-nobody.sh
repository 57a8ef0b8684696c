#!/usr/bin/env sh
# Runs a test program as the unprivileged user "nobody" when called as root, from a copy in a
# folder that user can reach (the build tree may lie in a private home). Otherwise runs it as is.
set -eu
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
# Ended from outside, it still removes its copy.
trap 'exit 143' TERM INT
cp "$program" "$copy/"
if [ -n "${LSAN_OPTIONS:-}" ]; then
  options=
  for option in $(printf '%s' "$LSAN_OPTIONS" | tr ':' ' '); do
    case "$option" in
      suppressions=*)
        cp "${option#suppressions=}" "$copy/lsan.supp"
        option="suppressions=$copy/lsan.supp"
        ;;
    esac
    options="${options:+$options:}$option"
  done
  export LSAN_OPTIONS="$options"
fi
chmod -R a+rX "$copy"
# A runtime folder of the user's own, as a session gives one (Qt warns without it), and a session
# bus of its own, as another user has: the session's bus is closed to that user, and Qt 6.8 keeps
# for good what it set up for a bus call that can never be answered.
mkdir -m 700 "$copy/runtime"
chown nobody:nogroup "$copy/runtime"
HOME=/tmp setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$copy/runtime" \
  dbus-run-session -- "$copy/$(basename "$program")" "$@"
