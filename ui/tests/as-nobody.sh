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
cp "$program" "$copy/"
if [ -n "${LSAN_OPTIONS:-}" ]; then
  supp=$(printf '%s' "$LSAN_OPTIONS" | sed -n 's/.*suppressions=\([^:]*\).*/\1/p')
  if [ -n "$supp" ]; then
    cp "$supp" "$copy/lsan.supp"
    LSAN_OPTIONS=$(printf '%s' "$LSAN_OPTIONS" | sed "s#suppressions=[^:]*#suppressions=$copy/lsan.supp#")
    export LSAN_OPTIONS
  fi
fi
chmod -R a+rX "$copy"
HOME=/tmp setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env XDG_RUNTIME_DIR= "$copy/$(basename "$program")" "$@"
