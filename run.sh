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

data="${XDG_DATA_HOME:-$HOME/.local/share}/doublane"
mkdir -p "$data"
port="${DOUBLANE_SERVER_PORT:-8080}"
log="$data/server.log"
server_pid=""

# True while something answers on the port.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
cannot_start() {
  echo "run.sh: the account server could not start on 127.0.0.1:$port: $1" >&2
  echo "run.sh: its log is $log" >&2
  [ -f "$log" ] && tail -n 5 "$log" | sed 's/^/  | /' >&2
  echo "run.sh: free the port, or pick another one: DOUBLANE_SERVER_PORT=8081 ./run.sh" >&2
  exit 1
}

if [ -x "$build/server/doublane-server" ]; then
  if answers; then cannot_start "the port is already in use by another program"; fi
  "$build/server/doublane-server" --listen "127.0.0.1:$port" --database "$data/server.sqlite" \
    --mail-outbox "$data/outbox" >>"$log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  # Wait for it to answer (a few seconds at most); if it ends instead, say so.
  for _ in $(seq 50); do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      server_pid=""
      cannot_start "it stopped at once"
    fi
    answers && break
    sleep 0.1
  done
  answers || cannot_start "it did not answer within 5 seconds"
fi
"$build/src/doublane" --server "http://127.0.0.1:$port/api/v1/" "$@"
