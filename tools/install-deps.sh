#!/usr/bin/env bash
# Installs the Debian 12 packages polyreg needs to build, run and test, when
# they are missing (with sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libsdl2-dev libcairo2-dev libfreetype-dev
  libgmp-dev libmpfr-dev nlohmann-json3-dev
  console-setup-linux console-data
  libvterm-dev tmux xvfb xterm x11-apps xdotool imagemagick libsixel-bin
  kitty libgl1-mesa-dri fonts-dejavu-core libxml2-dev poppler-utils
  locales-all
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
