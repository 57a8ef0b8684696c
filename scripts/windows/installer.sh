#!/usr/bin/env bash
# The NSIS installer (packaging/windows/tiveron-viewer.nsi) of a portable folder that
# scripts/windows/package.sh made, with the uninstaller's list of exactly the folder's files.
#
#   installer.sh TREE FOLDER SETUP.EXE [VERSION]
#
# TREE is the cross-built tree whose cache gives the publisher, the home page and the version
# (VERSION, when given, stands for another build's).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
setup=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
cached() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
version=${4:-$(cached CMAKE_PROJECT_VERSION)}

# The uninstaller's lines for what the folder holds: files, then folders from the deepest.
files=$setup.files.nsh
trap 'rm -f "$files"' EXIT
(
  cd "$folder"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$files"
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DFILES="$files" \
  -DICON="$repo/app/tiveron-viewer.ico" -DLICENSE="$repo/LICENSE" \
  -DPUBLISHER="$(cached VIEWER_PUBLISHER)" -DCOPYRIGHT="$(cached VIEWER_COPYRIGHT)" \
  -DURL="$(cached CMAKE_PROJECT_HOMEPAGE_URL)" -DOUTFILE="$setup" \
  "$repo/packaging/windows/tiveron-viewer.nsi"
