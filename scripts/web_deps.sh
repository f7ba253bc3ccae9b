#!/usr/bin/env bash
# Builds the libraries a WebAssembly build of Doublane links (SDL2, SDL2_ttf, SDL2_image,
# freetype, libogg, libvorbis) from Debian's source packages with Debian's emscripten, once, into
# a cache folder outside the tree, keyed by their versions and by this recipe.
# Prints the prefix (include/, lib/, lib/pkgconfig) on its last line.
# Usage: scripts/web_deps.sh            (DOUBLANE_WEB_CACHE picks the cache folder)
set -euo pipefail
cd "$(dirname "$0")/.."

sources=(libsdl2 libsdl2-ttf libsdl2-image freetype libogg libvorbis)

# Emscripten and the deb-src lines apt needs to hand out sources.
scripts/setup.sh --web
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
  echo "web_deps: apt knows no source packages; add a deb-src entry for Debian's main archive" >&2
  echo "web_deps: (Types: deb-src in /etc/apt/sources.list.d/), run apt-get update, then this again." >&2
  exit 1
fi

# 3.1.6's generated code prefers fetch() where it exists, and Node.js 20 has one that cannot read
# a file path: every configure check that runs a compiled program would fail.
export NODE_OPTIONS=--no-experimental-fetch
# The node on PATH may not be Debian's; emscripten's own modules live with Debian's.
export NODE_PATH=/usr/share/nodejs
emver=$(emcc --version | head -n 1 | sed 's/.* \([0-9][0-9.]*\) .*/\1/')

versions="emscripten=$emver"
for p in "${sources[@]}"; do
  v=$(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  versions+=" $p=$v"
done
recipe=$(sha256sum "$0" | cut -c1-12)
key=$(printf '%s %s' "$versions" "$recipe" | sha256sum | cut -c1-16)
cache=${DOUBLANE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/doublane-web}
prefix="$cache/$key/prefix"
if [ -f "$cache/$key/done" ]; then
  echo "$prefix"
  exit 0
fi

echo "web_deps: building $versions into $cache/$key (a few minutes, once)" >&2
work="$cache/$key/work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log="$cache/$key/build.log"
: >"$log"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8

fetch() {  # unpacks one source package, Debian's patches left out: upstream's code as released
  (cd "$work" && apt-get source -q --download-only "$1" >>"$log" 2>&1 &&
    dpkg-source -x --skip-patches "$1"_*.dsc >>"$log" 2>&1)
  ls -d "$work/$1"-[0-9]*/ | head -n 1
}
cmake_lib() {  # name source [cmake options]
  local name=$1 src=$2
  shift 2
  echo "web_deps: $name" >&2
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1
  cmake --build "$work/build-$name" -j "$jobs" >>"$log" 2>&1
  cmake --install "$work/build-$name" >>"$log" 2>&1
}
autotools_lib() {  # name source: libogg's CMake checks fail under emscripten, its configure works
  echo "web_deps: $1" >&2
  (cd "$2" && emconfigure ./configure --prefix="$prefix" --disable-shared --enable-static \
    PKG_CONFIG_PATH="$prefix/lib/pkgconfig" --with-ogg="$prefix" >>"$log" 2>&1 &&
    emmake make -j "$jobs" >>"$log" 2>&1 && make install >>"$log" 2>&1)
}
fail() {
  echo "web_deps: building failed; the last lines of $log:" >&2
  tail -n 20 "$log" | sed 's/^/  | /' >&2
  exit 1
}
trap fail ERR

cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
autotools_lib libogg "$(fetch libogg)"
autotools_lib libvorbis "$(fetch libvorbis)"
cmake_lib sdl2-ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
cmake_lib sdl2-image "$(fetch libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF
trap - ERR

rm -rf "$work"
echo "$versions recipe=$recipe" >"$cache/$key/done"
echo "$prefix"
