#!/usr/bin/env bash
# Sets up, builds and runs every Doublane test (unit, integration, end to end).
# Usage: ./test.sh [ctest arguments, e.g. -R KeyValueStore]
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# Kept by checks, not by convention: formatting and the layers of src/ (see the scripts).
scripts/check_format.sh
scripts/check_layers.sh
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
build=${DOUBLANE_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOUBLANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
# Tests that start servers take their own loopback ports, so they may run side by side.
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
