#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Doublane need.
# Idempotent and silent when everything is present; uses sudo when not root.
# Usage: scripts/setup.sh [--web]   (--web: also what the WebAssembly build and its tests need)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libopenal-dev libopenal1 libvorbis-dev
  libcurl4-openssl-dev nlohmann-json3-dev
  libsecret-1-dev gnome-keyring dbus dbus-x11 libsecret-tools
  libsqlite3-dev libpq-dev libsodium-dev libcpp-httplib-dev
  postgresql
  fonts-dejavu-core locales
  libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick clang-format-14 xvfb file
  clang-14 libclang-rt-14-dev
)
if [ "${1:-}" = --web ]; then
  # The game built with emscripten (from Debian's source packages, hence dpkg-dev), and the
  # headless browser its tests open the page in.
  packages+=(emscripten dpkg-dev nodejs chromium)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing, and installing them needs root (there is no sudo):" >&2
    echo "  apt-get install ${missing[*]}" >&2
    echo "setup: run that as root, then this script again." >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
