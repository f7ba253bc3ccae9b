# Starts the local account server on 127.0.0.1 for ./run.sh and ./web.sh, with its data, log and
# mails in the player's data folder, and waits until it answers. Sourced, not run:
#   start_local_server SCRIPT_NAME SERVER_BINARY [extra server flags]
# Sets data, port and server_pid; the server is stopped when the calling script exits.

data="${XDG_DATA_HOME:-$HOME/.local/share}/doublane"
port="${DOUBLANE_SERVER_PORT:-8080}"
server_pid=""

# True while something answers on the port.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

start_local_server() {
  local name=$1 binary=$2
  shift 2
  local log="$data/server.log"
  cannot_start() {
    echo "$name: the account server could not start on 127.0.0.1:$port: $1" >&2
    echo "$name: its log is $log" >&2
    [ -f "$log" ] && tail -n 5 "$log" | sed 's/^/  | /' >&2
    echo "$name: free the port, or pick another one: DOUBLANE_SERVER_PORT=8081 ./$name" >&2
    exit 1
  }
  mkdir -p "$data"
  if answers; then cannot_start "the port is already in use by another program"; fi
  "$binary" --listen "127.0.0.1:$port" --database "$data/server.sqlite" \
    --mail-outbox "$data/outbox" "$@" >>"$log" 2>&1 &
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
}
