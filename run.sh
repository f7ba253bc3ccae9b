#!/usr/bin/env bash
# Sets up, builds (release) and plays Doublane, with the local account server
# started on loopback as the game's web service.
# Usage: ./run.sh [game flags, see ./run.sh --help]
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOUBLANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

data="${XDG_DATA_HOME:-$HOME/.local/share}/doublane"
mkdir -p "$data"
server_pid=""
if [ -x "$build/server/doublane-server" ]; then
  "$build/server/doublane-server" --listen 127.0.0.1:8080 --database "$data/server.sqlite" \
    --mail-outbox "$data/outbox" >>"$data/server.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
"$build/src/doublane" --server http://127.0.0.1:8080/api/v1/ "$@"
