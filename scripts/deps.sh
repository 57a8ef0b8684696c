#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the viewer need, when any is
# missing. Run as root (or with sudo) on Debian 12 (bookworm) or Debian 13 (trixie).
set -euo pipefail

packages=(
  g++ clang libclang-rt-dev llvm cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libxcb1-dev libxcb-xinput-dev
  xvfb xauth x11-utils xdotool dbus-daemon dbus-bin libglib2.0-bin
  at-spi2-core libatspi2.0-dev orca speech-dispatcher
  openbox xfwm4 mutter kwin-x11 kwin-style-breeze
  marco mate-settings-daemon-common muffin cinnamon-settings-daemon
  weston xwayland qt6-wayland
  fonts-liberation2 fonts-dejavu-core
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev lintian file
  grep
)
# What one release needs and the other has not.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$codename" in
  # The test command makes a Debian 13 system with it, to run itself there as well.
  bookworm) packages+=(debootstrap) ;;
  # KWin 6 takes its shortcuts (Alt+F4 among them) from this daemon, which Plasma starts.
  *) packages+=(kglobalacceld) ;;
esac
# The Windows build (scripts/windows.sh), made on Debian 13: MinGW-w64, Wine to run its tests,
# GoogleTest's source, dpkg-source for Qt's source, which is downloaded here as well, and NSIS for
# the installer.
windows=
if [ "$codename" = trixie ] && [ "${VIEWER_WINDOWS:-on}" != off ]; then
  windows=1
  packages+=(g++-mingw-w64-x86-64-posix wine fonts-wine googletest qt6-base-dev-tools dpkg-dev nsis)
fi
fetch_windows() {
  [ -z "$windows" ] || bash "$(dirname "$0")/windows.sh" fetch
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  fetch_windows
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fetch_windows
