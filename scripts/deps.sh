#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the viewer need, when any is
# missing. Run as root (or with sudo) on Debian 12 (bookworm) or Debian 13 (trixie).
set -euo pipefail

packages=(
  g++ clang libclang-rt-dev llvm cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libxcb1-dev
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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
