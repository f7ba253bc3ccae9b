#!/usr/bin/env bash
# Builds the release and measures Doublane's performance figures, each as a ratio against a
# reference measured in the same run (absolute times differ between machines):
#   frame CPU at 1080x1920, main and advance mode  vs the 8.3 ms frame budget and one frame copy
#   start-up to the first drawn frame            vs a bare SDL program (tools/bare_window)
#   still screens (menu, tap-to-play, pause, the advance pause)  CPU time over a fixed wall time
#   peak memory of a played round and of a whole session, installed size (a real cmake
#   --install), the bot's speed, and the server rows from the load generator's bench mode.
#   the browser version: its download as sent (vs 4 MB), navigation to its first frame (vs the
#   desktop start-up above), its frame at 1080x1920 (vs 8.3 ms), in headless Chromium
# The window rows run twice: on SDL's offscreen driver, and in a real X window (an Xvfb of its
# own, where one is installed), drawn the way the game chooses there.
# Usage: ./bench.sh        (BENCH_FRAMES=N plays N frames of the round, default 6000)
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The browser rows need emscripten and chromium; without them they say skipped.
scripts/setup.sh --web || echo "bench: the browser's packages could not be installed"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
build=${DOUBLANE_BENCH_BUILD_DIR:-build/release}
frames=${BENCH_FRAMES:-6000}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOUBLANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
game="$build/src/doublane"
bench="$build/tools/bench/doublane-bench"
bare="$build/tools/bare_window/doublane-bare-window"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "met" : "NOT met") }'; }
now_ns() { date +%s%N; }
# Median wall seconds of N runs of a command, and of a reference command run in turn with it:
# paired_walls N REFERENCE -- COMMAND... prints "command reference".
paired_walls() {
  local n=$1 reference=$2 ours=() refs=()
  shift 3
  for _ in $(seq "$n"); do
    local t0 t1 t2
    t0=$(now_ns); "$@" >/dev/null 2>&1; t1=$(now_ns); "$reference" >/dev/null 2>&1; t2=$(now_ns)
    ours+=("$(( (t1 - t0) / 1000 ))")
    refs+=("$(( (t2 - t1) / 1000 ))")
  done
  local mid=$(( (n + 1) / 2 ))
  printf '%s %s\n' \
    "$(printf '%s\n' "${ours[@]}" | sort -n | awk -v m="$mid" 'NR == m { printf "%.4f", $1 / 1e6 }')" \
    "$(printf '%s\n' "${refs[@]}" | sort -n | awk -v m="$mid" 'NR == m { printf "%.4f", $1 / 1e6 }')"
}

echo "Doublane bench on $(nproc) cores: $(lscpu | awk -F: '/Model name/ { gsub(/^ +/, "", $2); print $2; exit }')"
echo

# ---- the window rows: frame CPU, start-up, still screens, memory ----
# window_rows NAME LABEL: every row of a window on the current video driver, kept in $work/NAME.
window_rows() {
local w="$work/$1"
mkdir -p "$w"
echo "-- $2 --"
# ---- frame CPU at 1080 x 1920 ----
"$bench" memcpy --window 1080x1920 >"$w/memcpy" 2>/dev/null
# The round as a player meets it after the first run: once to fill a raster cache of its own,
# then measured with that cache warm.
XDG_CACHE_HOME="$w/round-cache" "$bench" round --window 1080x1920 --frames "$frames" --seed 2 >/dev/null 2>&1
XDG_CACHE_HOME="$w/round-cache" "$bench" round --window 1080x1920 --frames "$frames" --seed 2 >"$w/round" 2>/dev/null
copy=$(value memcpy_ms "$w/memcpy")
mean=$(value frame_mean_ms "$w/round")
max=$(value round_frame_max_ms "$w/round")
printf 'frame CPU, 1080x1920, %s bot frames: mean %.3f ms = %s of the 8.3 ms budget (target <= 0.25, %s), = %s x one full-frame copy (%.3f ms)\n' \
  "$(value frames "$w/round")" "$mean" "$(ratio "$mean" 8.3)" "$(verdict "$(ratio "$mean" 8.3)" 0.25)" \
  "$(ratio "$mean" "$copy")" "$copy"
# "No frame above 8.3 ms" is a figure of the round's own frames (from its first block on); the
# way there (the launch and the menus, whose first frames read their rasters) is shown apart.
printf '  the round'"'"'s %s frames: slowest %.3f ms = %s of 8.3 ms (target <= 1, %s); over 8.3 ms: %s; p99 %.3f ms; mean %.3f ms\n' \
  "$(value round_frames "$w/round")" "$max" "$(ratio "$max" 8.3)" "$(verdict "$(ratio "$max" 8.3)" 1)" \
  "$(value round_frames_over_8_3ms "$w/round")" "$(value round_frame_p99_ms "$w/round")" \
  "$(value round_frame_mean_ms "$w/round")"
printf '  on the way to it (launch, menus; %s frames): slowest %.3f ms, over 8.3 ms: %s\n' \
  "$(value launch_frames "$w/round")" "$(value launch_frame_max_ms "$w/round")" \
  "$(value launch_frames_over_8_3ms "$w/round")"
printf '  partial repaints %s (mean %.3f ms), whole-screen repaints %s (mean %.3f ms, %s of the CPU)\n' \
  "$(value partial_repaints "$w/round")" "$(value partial_mean_ms "$w/round")" \
  "$(value whole_repaints "$w/round")" "$(value whole_mean_ms "$w/round")" \
  "$(value whole_cpu_share "$w/round")"

# The advance mode's round: the bot drags blocks onto equal ones until its hearts are out.
XDG_CACHE_HOME="$w/round-cache" "$bench" round --mode advance --window 1080x1920 --frames "$frames" --seed 2 >/dev/null 2>&1
XDG_CACHE_HOME="$w/round-cache" "$bench" round --mode advance --window 1080x1920 --frames "$frames" --seed 2 >"$w/advance" 2>/dev/null
adv=$(value round_frame_mean_ms "$w/advance")
printf 'advance mode frame CPU, 1080x1920, %s frames of its round: mean %.3f ms = %s of the 8.3 ms budget (target <= 0.25, %s), = %s x one full-frame copy; slowest %.3f ms\n' \
  "$(value round_frames "$w/advance")" "$adv" "$(ratio "$adv" 8.3)" "$(verdict "$(ratio "$adv" 8.3)" 0.25)" \
  "$(ratio "$adv" "$copy")" "$(value round_frame_max_ms "$w/advance")"
echo "  drawn by: $(awk '$1 == "renderer" { print $2; exit }' "$w/round")"

# ---- start-up to the first drawn frame ----
# A fresh cache folder for the first run; the later runs find what the first one kept.
export XDG_CACHE_HOME="$w/cache"
first_t0=$(now_ns)
"$game" --frames 1 --data-dir "$w/start" >/dev/null 2>&1
first_t1=$(now_ns)
first=$(awk -v a="$first_t0" -v b="$first_t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
# The game and the bare window take turns, seven runs each, so that a change in the host's
# speed during the measurement moves both medians alike.
read -r start base < <(paired_walls 7 "$bare_cmd" -- "$game" --frames 1 --data-dir "$w/start")
printf 'start-up to the first drawn frame: %.1f ms = %s x a bare SDL window (%.1f ms) (target <= 1.5, %s); first run with an empty cache %.1f ms = %s x\n' \
  "$(awk -v s="$start" 'BEGIN { print s * 1000 }')" "$(ratio "$start" "$base")" \
  "$(awk -v s="$base" 'BEGIN { print s * 1000 }')" "$(verdict "$(ratio "$start" "$base")" 1.5)" \
  "$(awk -v s="$first" 'BEGIN { print s * 1000 }')" "$(ratio "$first" "$base")"

# ---- still screens ----
# Each screen three times (a still screen's share is small, and other work on the machine moves
# it): the median run is printed, with the range. Six seconds are three whole turns of the
# buttons' shine, which sweeps every two: the share does not hang on where in its turn the
# window starts (five seconds held two or three sweeps, by 20% more or less painting).
for screen in menu taptoplay pause advancepause; do
  for run in 1 2 3; do
    "$bench" idle "$screen" --window 1080x1920 --seconds 6 >"$w/idle_${screen}_$run" 2>/dev/null
  done
  mid=$(for run in 1 2 3; do echo "$(value idle_share "$w/idle_${screen}_$run") $run"; done | sort -n | awk 'NR == 2 { print $2 }')
  range=$(for run in 1 2 3; do value idle_share "$w/idle_${screen}_$run"; done | sort -n | awk 'NR == 1 { lo = $1 } NR == 3 { printf "%s-%s", lo, $1 }')
  share=$(value idle_share "$w/idle_${screen}_$mid")
  printf 'still screen %-12s: %s of one core over %.1f s, median of 3 runs (%s) (target < 0.01, %s), %s of %s frames painted\n' \
    "$screen" "$share" "$(value idle_wall_seconds "$w/idle_${screen}_$mid")" "$range" "$(verdict "$share" 0.00999)" \
    "$(value idle_painted "$w/idle_${screen}_$mid")" "$(value idle_frames "$w/idle_${screen}_$mid")"
done

# ---- peak memory of the played round ----
# From the round's first block on (the high-water mark is reset there), and before it: the
# launch and the screens on the way, which the bot taps through.
round_mb=$(awk -v k="$(value round_peak_kb "$w/round")" 'BEGIN { printf "%.1f", k / 1024 }')
launch_mb=$(awk -v k="$(value launch_peak_kb "$w/round")" 'BEGIN { printf "%.1f", k / 1024 }')
printf 'peak memory of the played round at 1080x1920: %s MB = %s of 60 MB (target < 1, %s); before the round (launch and screens) %s MB = %s\n' \
  "$round_mb" "$(ratio "$round_mb" 60)" "$(verdict "$(ratio "$round_mb" 60)" 0.999)" \
  "$launch_mb" "$(ratio "$launch_mb" 60)"

# ---- peak memory of a whole session ----
# From the launch on: settings, the leaderboard with 100 rows and its calendar, an advance round
# with a pause, a main round, home. Cold: an empty raster cache; warm: the one it left.
XDG_CACHE_HOME="$w/session-cache" "$bench" session --window 1080x1920 --seed 2 >"$w/session-cold" 2>"$w/session-err" ||
  { echo "whole session: the bench failed:"; tail -3 "$w/session-err"; }
XDG_CACHE_HOME="$w/session-cache" "$bench" session --window 1080x1920 --seed 2 >"$w/session" 2>>"$w/session-err" ||
  { echo "whole session: the bench failed:"; tail -3 "$w/session-err"; }
warm_mb=$(awk -v k="$(value session_peak_kb "$w/session")" 'BEGIN { printf "%.1f", k / 1024 }')
cold_mb=$(awk -v k="$(value session_peak_kb "$w/session-cold")" 'BEGIN { printf "%.1f", k / 1024 }')
printf 'peak memory of a whole session at 1080x1920 (%s leaderboard rows shown): %s MB warm = %s of 60 MB (target < 1, %s); cold %s MB = %s\n' \
  "$(value session_leaderboard_rows "$w/session")" "$warm_mb" "$(ratio "$warm_mb" 60)" \
  "$(verdict "$(ratio "$warm_mb" 60)" 0.999)" "$cold_mb" "$(ratio "$cold_mb" 60)"
printf '  after each stage (warm): %s\n' "$(awk '/^session_.*_peak_kb/ { sub(/^session_/, "", $1); sub(/_peak_kb$/, "", $1); printf "%s %.1f MB  ", $1, $2 / 1024 }' "$w/session")"
}

export SDL_VIDEODRIVER=offscreen
bare_cmd="$bare"
window_rows offscreen "SDL's offscreen driver"
desktop_start=$start  # the browser's start-up is told against it

# In a real X window: an Xvfb of its own, with a screen that holds the 1080 x 1920 window and
# its title bar, on a display number it picks itself.
if command -v Xvfb >/dev/null 2>&1; then
  exec 5< <(Xvfb -displayfd 1 -screen 0 1200x2000x24 -nolisten tcp 2>"$work/xvfb.log" & echo "pid $!"; wait)
  read -r _ xvfb_pid <&5
  read -r display <&5 || display=""
  if [ -n "$display" ]; then
    trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
    export DISPLAY=":$display" SDL_VIDEODRIVER=x11
    # The bare window draws as the game does there.
    drawn=$(XDG_CACHE_HOME="$work/probe" "$bench" round --frames 1 --window 1080x1920 2>/dev/null | awk '$1 == "renderer" { print $2; exit }')
    cat >"$work/bare-x" <<BARE
#!/bin/sh
exec "$bare" $([ "$drawn" = painter ] && echo --software)
BARE
    chmod +x "$work/bare-x"
    bare_cmd="$work/bare-x"
    window_rows x11 "a real X window (Xvfb :$display, no window manager)"
    kill "$xvfb_pid" 2>/dev/null || true
    unset DISPLAY
    export SDL_VIDEODRIVER=offscreen
  else
    echo "-- X window rows: skipped (Xvfb did not start: $(tail -1 "$work/xvfb.log")) --"
  fi
else
  echo "-- X window rows: skipped (Xvfb is not installed; apt-get install xvfb) --"
fi
echo

# ---- the browser version: download, start-up, frame time (headless Chromium) ----
# The page as ./web.sh builds and serves it, opened from the account server on loopback by
# tests/web/page_probe.js, each time with a fresh browser profile (nothing cached).
web_rows() {
  local w="$work/web" probe=tests/web/page_probe.js chromium port
  chromium=$(command -v chromium || command -v chromium-browser || true)
  if ! command -v emcc >/dev/null || [ -z "$chromium" ] || ! command -v node >/dev/null; then
    echo "-- browser rows: skipped (needs emscripten, chromium and node: scripts/setup.sh --web) --"
    return
  fi
  echo "-- the browser version (headless Chromium, its software GL) --"
  mkdir -p "$w"
  if ! JOBS=$jobs scripts/web_build.sh "$build" build/web >"$w/build.log" 2>&1; then
    echo "browser rows: the browser build failed:"; tail -5 "$w/build.log"; return
  fi
  "$build/server/doublane-server" --listen 127.0.0.1:0 --database "$w/server.sqlite" \
    --mail-outbox "$w/outbox" --secret-file "$w/server.key" --web-root build/web/site \
    >"$w/server.log" 2>&1 &
  local server=$!
  for _ in $(seq 50); do
    port=$(sed -n 's/.* listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$w/server.log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    echo "browser rows: the account server did not start:"; tail -3 "$w/server.log"
    kill "$server" 2>/dev/null || true; return
  fi
  local url="http://127.0.0.1:$port/"
  page() {  # NAME QUERY UNTIL SCRIPT [SIZE]: the probe's JSON line in $w/NAME (KEEP=1: the
    # browser profile of the visit before, its cache included)
    [ "${KEEP:-0}" = 1 ] || rm -rf "$w/profile"
    NODE_PATH=/usr/share/nodejs node "$probe" "$chromium" "$url$2" "$w/profile" 120 "$3" "" "$4" \
      "${5:-540x960}" >"$w/$1" 2>/dev/null || true
  }
  json() { node -e "const v = JSON.parse(require('fs').readFileSync('$w/$1')).value; console.log($2)"; }

  # What the page downloads (its HTML, script, wasm and data) as the server sent it, and the
  # first frame drawn, in ms since the navigation began: three visits, the median kept.
  local sent='(() => { const all = [performance.getEntriesByType("navigation")[0]].concat(performance.getEntriesByType("resource")); return { first: Number(document.body.dataset.firstFrameMs), sent: all.reduce((n, e) => n + e.encodedBodySize, 0), plain: all.reduce((n, e) => n + e.decodedBodySize, 0), files: all.length }; })()'
  # Each visit ends once the page has kept its start's rasters in IndexedDB (after the first
  # frame), which the visit again draws from.
  for run in 1 2 3; do page "visit$run" "" "document.body.dataset.cacheSavedAt" "$sent"; done
  # A visit again with the browser's cache of the last one (files, compiled wasm and IndexedDB
  # kept).
  KEEP=1 page again "" "document.body.dataset.firstFrameMs" "$sent"
  local firsts mid sent_b plain_b
  firsts=$(for run in 1 2 3; do json "visit$run" "v ? v.first : 0"; done | sort -n | tr '\n' ' ')
  mid=$(echo "$firsts" | awk '{ print $2 }')
  sent_b=$(json visit1 "v ? v.sent : 0")
  plain_b=$(json visit1 "v ? v.plain : 0")
  local sent_mb
  sent_mb=$(awk -v b="$sent_b" 'BEGIN { printf "%.2f", b / 1048576 }')
  printf 'browser download (page, script, wasm, data as sent, %s files): %s MB = %s of 4 MB (target <= 1, %s); %.2f MB unpacked\n' \
    "$(json visit1 "v ? v.files : 0")" "$sent_mb" "$(ratio "$sent_mb" 4)" "$(verdict "$(ratio "$sent_mb" 4)" 1)" \
    "$(awk -v b="$plain_b" 'BEGIN { print b / 1048576 }')"
  local desktop_ms
  desktop_ms=$(awk -v s="$desktop_start" 'BEGIN { printf "%.1f", s * 1000 }')
  printf 'browser start-up, navigation to the first drawn frame: %.1f ms, median of 3 (%s) = %s x the desktop start-up (%s ms, offscreen) (target <= 3, %s); a visit again %.1f ms = %s x\n' \
    "$mid" "$firsts" "$(ratio "$mid" "$desktop_ms")" "$desktop_ms" "$(verdict "$(ratio "$mid" "$desktop_ms")" 3)" \
    "$(json again "v ? v.first : 0")" "$(ratio "$(json again "v ? v.first : 0")" "$desktop_ms")"

  # The bot's main-mode round at 1080 x 1920, seed 2: from frame 1200 (in play) to 3000 every
  # frame is drawn and timed (the time the page's thread spends in the frame), with the page's
  # default, our own painter (software), and with SDL's GLES2 renderer (hardware).
  local renderer times mean
  for renderer in software hardware; do
    page "frames-$renderer" "?bot=1&seed=2&frames=3000&timefrom=1200&renderer=$renderer" \
      "Number(document.body.dataset.frames) >= 3000" "document.body.dataset.frameTimes" 1080x1920
    times=$(json "frames-$renderer" "v || '0 0 0'")
    mean=$(echo "$times" | awk '{ print $2 }')
    printf 'browser frame, 1080x1920, %s drawn frames of the bot'"'"'s round, renderer %s: mean %.3f ms = %s of the 8.3 ms budget (target <= 0.25, %s); slowest %.3f ms\n' \
      "$(echo "$times" | awk '{ print $1 }')" "$renderer" "$mean" "$(ratio "$mean" 8.3)" \
      "$(verdict "$(ratio "$mean" 8.3)" 0.25)" "$(echo "$times" | awk '{ print $3 }')"
  done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
web_rows
echo

# ---- game logic alone and the bot's speed (headless, no drawing) ----
# The store is flushed to disk (fsync) after every merge chain; on a slow disk that alone sets
# the pace, so the round runs once with its data folder in memory (/dev/shm) and once on disk.
bot_run() {  # data folder -> "seconds frames"
  local t0 t1
  t0=$(now_ns)
  "$game" --headless --bot --seed 2 --data-dir "$1" >"$work/bot.txt" 2>/dev/null
  t1=$(now_ns)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f ", (b - a) / 1e9 }'
  sed -n 's/.* frames=\([0-9]*\).*/\1/p' "$work/bot.txt" | head -1
}
mem_dir="$work/bot"
[ -d /dev/shm ] && [ -w /dev/shm ] && mem_dir=$(mktemp -d /dev/shm/doublane-bench-XXXXXX)
read -r bot_s bot_frames < <(bot_run "$mem_dir")
read -r disk_s _ < <(bot_run "$work/bot-disk")
[ "$mem_dir" != "$work/bot" ] && rm -rf "$mem_dir"
logic_ms=$(awk -v s="$bot_s" -v f="$bot_frames" 'BEGIN { printf "%.5f", s * 1000 / f }')
speed=$(awk -v s="$bot_s" -v f="$bot_frames" 'BEGIN { printf "%.0f", f / 60 / s }')
disk_speed=$(awk -v s="$disk_s" -v f="$bot_frames" 'BEGIN { printf "%.0f", f / 60 / s }')
printf 'game logic per frame (headless bot, start-up included): %.4f ms = %s of 8.3 ms (target < 0.02, %s)\n' \
  "$logic_ms" "$(ratio "$logic_ms" 8.3)" "$(verdict "$(ratio "$logic_ms" 8.3)" 0.02)"
printf 'play bot: one round of %s frames in %.3f s = %s x real time (target >= 1000, %s); with its store on disk %.3f s = %s x\n' \
  "$bot_frames" "$bot_s" "$speed" "$(awk -v v="$speed" 'BEGIN { print (v >= 1000 ? "met" : "NOT met") }')" \
  "$disk_s" "$disk_speed"

# ---- installed size ----
mkdir -p "$work/prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
size=$(du -sb "$work/prefix" | awk '{ print $1 }')
size_mb=$(awk -v b="$size" 'BEGIN { printf "%.2f", b / 1048576 }')
printf 'installed size (cmake --install into a temporary prefix): %s MB = %s of 5 MB (target < 1, %s)\n' \
  "$size_mb" "$(ratio "$size_mb" 5)" "$(verdict "$(ratio "$size_mb" 5)" 0.999)"

# ---- the server rows ----
loadgen="$build/tools/loadgen/doublane-loadgen"
if [ -x "$loadgen" ] && "$loadgen" --help 2>&1 | grep -q -- '--bench'; then
  # One line per figure: name value reference ratio (the reference measured in the same run,
  # in-process or the target; see server/README.md).
  "$loadgen" --bench --logins 100 --uploads 3000 --views 5000 >"$work/loadgen" 2>&1 ||
    { echo "server rows: the load generator failed:"; tail -5 "$work/loadgen"; }
  awk '/^server_/ { printf "%-40s %12s vs reference %12s = %s\n", $1, $2, $3, $4 }' "$work/loadgen"
  # The leaderboard's p99 with four logins in flight and the server on one core, against the
  # 5 ms target.
  storm_cmd="$loadgen --bench --server-cores 1 --storm 4 --logins 4 --uploads 200 --views 50000"
  echo "one-core row: $storm_cmd"
  $storm_cmd >"$work/loadgen-core" 2>&1 ||
    { echo "one-core row: the load generator failed:"; tail -5 "$work/loadgen-core"; }
  awk '/^server_leaderboard_p99_1_core/ { printf "%-40s %12s vs reference %12s = %s\n", $1, $2, $3, $4 }' \
    "$work/loadgen-core"
else
  echo "server rows: loadgen has no bench mode"
fi
