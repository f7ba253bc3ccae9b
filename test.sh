#!/usr/bin/env bash
# Sets up, builds and runs every Doublane test (unit, integration, end to end, and the browser
# version's in headless Chromium), then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a few seconds where clang is present
# (see docs/fuzzing.md and docs/web.md).
# Usage: ./test.sh [--fast] [ctest arguments, e.g. -R KeyValueStore]
#   --fast  only the normal build and suite (no sanitizer build, no fuzzing)
set -euo pipefail
cd "$(dirname "$0")"
fast=0
if [ "${1:-}" = "--fast" ]; then fast=1; shift; fi
scripts/setup.sh
# What the browser version needs; without it (no emscripten or chromium to be had) the browser
# tests say they are skipped, and why.
web_ok=1
scripts/setup.sh --web || { web_ok=0; echo "test.sh: the browser build's packages are missing: its tests will be skipped"; }
# Kept by checks, not by convention: formatting and the layers of src/ (see the scripts).
scripts/check_format.sh
scripts/check_layers.sh
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
build=${DOUBLANE_BUILD_DIR:-build/test}
# The browser version, as ./web.sh builds it (the same folder), for the browser tests: about
# 3.8 CPU-minutes from scratch, after the libraries' first build (docs/web.md).
web=${DOUBLANE_WEB_BUILD_DIR:-build/web}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOUBLANE_WERROR=ON \
  -DDOUBLANE_WEB_SITE="$PWD/$web/site" >/dev/null
cmake --build "$build" -j "$jobs"
if [ "$web_ok" = 1 ] && command -v emcc >/dev/null; then
  echo "test.sh: building the browser version in $web"
  JOBS=$jobs scripts/web_build.sh "$build" "$web" >"$web.log" 2>&1 ||
    { tail -40 "$web.log"; echo "test.sh: the browser build failed (log: $web.log)"; exit 1; }
fi
# Tests that start servers take their own loopback ports, so they may run side by side.
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
[ "$fast" = 1 ] && exit 0

# The suite again with ASan and UBSan: any finding stops the program it is in, so its test
# fails. GCC's "undefined" leaves out floating-point casts to integers they do not fit, so that
# check is named too. Warnings are not errors here: GCC warns falsely on code the sanitizers
# instrument.
sanitize=${DOUBLANE_SANITIZE_BUILD_DIR:-build/sanitize}
cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOUBLANE_WERROR=OFF \
  -DDOUBLANE_SANITIZE=address,undefined,float-cast-overflow -DDOUBLANE_WEB_SITE="$PWD/$web/site" >/dev/null
echo "test.sh: building the suite with ASan and UBSan in $sanitize"
cmake --build "$sanitize" -j "$jobs" >"$sanitize.log" 2>&1 || { tail -40 "$sanitize.log"; exit 1; }
# Reports go to files, so one from a program a test starts and stops (the server, the game) is
# seen too.
reports=$(mktemp -d)
status=0
ASAN_OPTIONS=detect_leaks=1:log_path=$reports/report \
LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizers/lsan.supp \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/report \
  ctest --test-dir "$sanitize" --output-on-failure -j "$jobs" "$@" || status=$?
if grep -l -E "ERROR: |runtime error: " "$reports"/* >/dev/null 2>&1; then
  grep -h -A30 -E "ERROR: |runtime error: " "$reports"/* | head -200
  echo "test.sh: the sanitizers found the faults above"
  status=1
fi
rm -rf "$reports"
[ "$status" = 0 ] || exit "$status"

# Five seconds per target: a check that the targets build and that no seed, old finding
# included, breaks anything. Longer runs: scripts/fuzz.sh SECONDS.
scripts/fuzz.sh 5
