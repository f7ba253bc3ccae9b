#!/usr/bin/env bash
# Builds the browser version of Doublane with emscripten (see docs/web.md): the libraries once
# (scripts/web_deps.sh), the assets in a native build, then the game into WEB_BUILD, whose
# site/ folder is what a web server serves.
# Usage: scripts/web_build.sh NATIVE_BUILD WEB_BUILD [BUILD_TYPE] (default Release; JOBS=N)
set -euo pipefail
cd "$(dirname "$0")/.."
native=$1
web=$2
type=${3:-Release}
jobs=${JOBS:-$(nproc)}; [ "$jobs" -gt 8 ] && jobs=8

deps=$(scripts/web_deps.sh | tail -n 1)
# The sprites, font and sounds come from a native build (configured by the caller).
cmake --build "$native" -j "$jobs" --target doublane_assets >/dev/null
# emscripten 3.1.6 with Debian's Node.js modules, and without Node's fetch() (see docs/web.md).
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DDOUBLANE_WEB_DEPS="$deps" \
  -DDOUBLANE_NATIVE_ASSETS="$PWD/$native/assets" >/dev/null
cmake --build "$web" -j "$jobs"
