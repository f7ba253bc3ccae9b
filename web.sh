#!/usr/bin/env bash
# Sets up and builds the browser version of Doublane (WebAssembly, see docs/web.md) and serves
# it with the local account server on loopback, printing the address to open. Ctrl-C stops it.
# Usage: ./web.sh        (DOUBLANE_SERVER_PORT picks another port than 8080)
set -euo pipefail
cd "$(dirname "$0")"
native=build/release
web=build/web

case "${1:-}" in
  -h|--help)
    echo "Usage: ./web.sh"
    echo "Builds the browser version and serves it on http://127.0.0.1:${DOUBLANE_SERVER_PORT:-8080}/"
    echo "with the local account server (its data, log and mails in"
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/doublane, as for ./run.sh)."
    exit 0
    ;;
esac

scripts/setup.sh --web
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8

# The server (and the assets the page preloads) come from a native build.
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOUBLANE_TESTS=OFF >/dev/null
cmake --build "$native" -j "$jobs" --target doublane-server
# The libraries, built once from Debian's sources into a cache folder outside the tree, then
# the game.
JOBS=$jobs scripts/web_build.sh "$native" "$web"

. scripts/local_server.sh
start_local_server web.sh "$native/server/doublane-server" --web-root "$web/site"
trap 'kill "$server_pid" 2>/dev/null || true' EXIT INT TERM
echo "web.sh: Doublane is served on http://127.0.0.1:$port/ (Ctrl-C stops it)"
wait "$server_pid"
