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

# The browser build compiles its libraries from Debian's source packages, so apt must know a
# source archive; where it knows none, one entry for Debian's main archive is added.
src_entry=/etc/apt/sources.list.d/doublane-src.sources
needs_src=0
if [ "${1:-}" = --web ] && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
  needs_src=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && [ "$needs_src" = 0 ] && exit 0

[ ${#missing[@]} -eq 0 ] || echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: this is missing, and adding it needs root (there is no sudo):" >&2
    [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}" >&2
    [ "$needs_src" = 0 ] || echo "  a deb-src entry for Debian's main archive in $src_entry" >&2
    echo "setup: run that as root, then this script again." >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if [ "$needs_src" = 1 ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "setup: adding Debian's source archive for $codename ($src_entry)"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $codename" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    $sudo tee "$src_entry" >/dev/null
fi
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
