#!/usr/bin/env bash
# Sets up, builds and runs every test: the one test command of the README.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 300
