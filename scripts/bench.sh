#!/usr/bin/env bash
# Builds the benchmarks (in the tests' build folder, beside them) and runs
# those named; with no names it only builds them, as CI does so that they
# keep compiling. The test command leaves them out: no test runs them.
# ASHGROVE_JOBS (default: every core) sets the build's jobs.
#   scripts/bench.sh [Name [benchmark arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
JOBS=${ASHGROVE_JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=ON > /dev/null
if [ $# -eq 0 ]; then
  cmake --build "$BUILD" -j "$JOBS"
  exit 0
fi
NAME=$1
shift
cmake --build "$BUILD" -j "$JOBS" --target "$NAME"
exec "$BUILD/bench/$NAME" "$@"
