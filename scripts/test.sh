#!/usr/bin/env bash
# Sets up, builds and runs every test: the one test command of the README.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
# A full build needs some 3 GB; say so before the compiler runs out of room.
mkdir -p "$BUILD"
free_kb=$(df -Pk "$BUILD" | awk 'NR == 2 { print $4 }')
if [ -n "$free_kb" ] && [ "$free_kb" -lt 4000000 ]; then
  echo "test: only $((free_kb / 1024)) MB free where $BUILD is; a full build needs some 3 GB" >&2
fi
JOBS=$(nproc)
# The benchmarks are built by scripts/bench.sh: no test runs them.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 300
