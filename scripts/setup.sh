#!/usr/bin/env bash
# Installs what building Tovi needs on Debian 12, when it is missing.
# Usage: scripts/setup.sh [--tests] [PACKAGE]...
#   --tests    also what the tests need (scripts/test.sh and scripts/check.sh ask for it)
#   PACKAGE    more Debian packages (scripts/check.sh asks for clang)
set -euo pipefail

packages=(cmake make g++ pkg-config qt6-base-dev qt6-svg-dev libjpeg62-turbo-dev libgif-dev libexiv2-dev)
if [ "${1:-}" = --tests ]; then
  shift
  packages+=(
    # The overlay text's default font, and the fonts the tests draw with.
    fonts-liberation2 fontconfig
    # The window on a virtual screen: the start check and the screenshot.
    qt6-qpa-plugins xvfb xauth x11-utils imagemagick
    # The window as a screen reader sees it.
    at-spi2-core python3-pyatspi dbus
    # The installed menu entry and metainfo, checked by the desktop's own validators.
    desktop-file-utils appstream
    # The manual pages shown as man shows them, its warnings checked.
    man-db groff-base
    # The cluster recipes: GNU parallel run for real, the scripts and manifest checked.
    parallel shellcheck python3-yaml
    # An independent reader of what published photos carry.
    libimage-exiftool-perl)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages: ${missing[*]}; run this as root or install sudo." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
