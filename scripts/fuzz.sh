#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and runs each for a bounded time, starting from its
# seed corpus in fuzz/corpus/<target>/ (regression inputs of past findings included).
# Usage: scripts/fuzz.sh [seconds per target, default 5] [target ...]
# New inputs the fuzzer finds go to a temporary folder, not into the tree; a finding is saved as
# build/fuzz/finding-<target>-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(http_request form_fields web_records store_loader advance_record)

cxx=$(command -v clang++-14 || command -v clang++ || true)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
if [ -z "$cxx" ] || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    "$cxx" -x c++ -fsanitize=fuzzer,address,undefined - -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: skipped: no clang++ with libFuzzer here (scripts/setup.sh installs clang-14 and libclang-rt-14-dev)"
  exit 0
fi

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
build=${DOUBLANE_FUZZ_BUILD_DIR:-build/fuzz}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

failed=0
for target in "${targets[@]}"; do
  found="$probe/$target"
  mkdir -p "$found"
  log="$build/$target.log"
  if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/finding-$target-" \
      "$found" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $target: no finding in ${seconds} s ($runs runs)"
  else
    failed=1
    echo "fuzz: $target: FINDING (log $log):"
    grep -E "ERROR|expected|runtime error|SUMMARY|Test unit written" "$log" | head -20
  fi
done
exit "$failed"
