#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and either
# runs the whole test suite twice: once inside the console's memory (the
# normal heap of the tests) and once on the host heap (ASHGROVE_HOST_HEAP),
# where the checker sees every allocation; or, with "program", the runs of
# scripts/run.sh (server, client, front end, a demo recorded and played
# back) on the sanitized program, its disc and output inside the build dir.
# Not part of the CI run.
# scripts/sanitize.sh [program] [build dir, default build-sanitize]
# The vptr check stays off: object records are built in raw memory on purpose.
# Leak checks are off: the object and name tables keep what they made.
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=tests
if [ "${1:-}" = program ]; then
  MODE=program
  shift
fi
BUILD=${1:-build-sanitize}
JOBS=${ASHGROVE_JOBS:-4}
FLAGS="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF -DASHGROVE_SANITIZE=ON \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
# Set before building too: test discovery runs the test programs.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ "$MODE" = program ]; then
  # A finding aborts the program: the run that met it fails.
  # The build dir may be given relative to the checkout or absolute.
  case "$BUILD" in
    /*) WHERE=$BUILD ;;
    *) WHERE=$PWD/$BUILD ;;
  esac
  ASHGROVE_BUILD_DIR="$BUILD" ASHGROVE_JOBS="$JOBS" ASHGROVE_DISC="$WHERE/disc" ASHGROVE_OUT="$WHERE/out" \
    exec scripts/run.sh
fi
cmake --build "$BUILD" -j "$JOBS"
STATUS=0
echo "sanitize: console memory"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600 || STATUS=1
echo "sanitize: host heap"
ASHGROVE_HOST_HEAP=1 ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600 || STATUS=1
exit $STATUS
