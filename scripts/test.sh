#!/usr/bin/env bash
# Sets up, builds and runs every test: the one test command of the README.
# Environment: ASHGROVE_BUILD_DIR (default build), ASHGROVE_JOBS (the
# build's jobs and the tests run at once, default every core),
# ASHGROVE_TEST_TIMEOUT (seconds after which a test still running is
# stopped and fails, default 900: a net for a test that hangs, far above
# what the slowest needs on a machine loaded five times over).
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
JOBS=${ASHGROVE_JOBS:-$(nproc)}
TIMEOUT=${ASHGROVE_TEST_TIMEOUT:-900}
# The benchmarks are built by scripts/bench.sh: no test runs them.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$JOBS"
ASHGROVE_TEST_TIMEOUT=$TIMEOUT ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout "$TIMEOUT"
