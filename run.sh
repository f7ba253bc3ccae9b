#!/usr/bin/env bash
# Sets up, builds (release) and plays Doublane, with the local account server
# started on loopback as the game's web service.
# Usage: ./run.sh [game flags, see ./run.sh --help]
set -euo pipefail
cd "$(dirname "$0")"
build=build/release

# Help and version need neither a build nor the server.
for arg in "$@"; do
  case "$arg" in
    -h|--help|--version)
      if [ "$arg" != --version ]; then
        echo "Usage: ./run.sh [game flags]"
        echo "Builds the release, starts the local account server on 127.0.0.1:${DOUBLANE_SERVER_PORT:-8080}"
        echo "(its data, log and mails in ${XDG_DATA_HOME:-$HOME/.local/share}/doublane) and plays."
        echo
      fi
      if [ -x "$build/src/doublane" ]; then
        exec "$build/src/doublane" "$arg"
      fi
      echo "run.sh: the game is not built yet; ./run.sh builds it, and then lists its flags here."
      exit 0
      ;;
  esac
done

scripts/setup.sh
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOUBLANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

. scripts/local_server.sh
if [ -x "$build/server/doublane-server" ]; then
  start_local_server run.sh "$build/server/doublane-server"
fi
"$build/src/doublane" --server "http://127.0.0.1:$port/api/v1/" "$@"
