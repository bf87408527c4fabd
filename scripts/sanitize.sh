#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and either
# runs the whole test suite twice: once inside the console's memory (the
# normal heap of the tests) and once on the host heap (ASHGROVE_HOST_HEAP),
# where the checker sees every allocation; or, with "program", the runs of
# scripts/run.sh (server, client, front end, a demo recorded and played
# back) on the sanitized program, its disc and output inside the build dir;
# or, with "thread", those runs on a build under ThreadSanitizer (the
# loading thread draws while the game thread loads), where any report fails.
# Not part of the CI run.
# scripts/sanitize.sh [program|thread] [build dir, default build-sanitize,
# build-tsan for thread]
# The vptr check stays off: object records are built in raw memory on purpose.
# Leak checks are off: the object and name tables keep what they made.
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=tests
case "${1:-}" in
  program|thread) MODE=$1; shift ;;
esac
JOBS=${ASHGROVE_JOBS:-4}
if [ "$MODE" = thread ]; then
  BUILD=${1:-build-tsan}
  # gcc warns that it cannot instrument std::atomic_thread_fence: a warning only.
  FLAGS="-fsanitize=thread -Wno-error=tsan -fno-omit-frame-pointer"
  LINK="-fsanitize=thread"
else
  BUILD=${1:-build-sanitize}
  FLAGS="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  LINK="-fsanitize=address,undefined"
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF -DASHGROVE_SANITIZE=ON \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LINK"
# The build dir may be given relative to the checkout or absolute.
case "$BUILD" in
  /*) WHERE=$BUILD ;;
  *) WHERE=$PWD/$BUILD ;;
esac
# Set before building too: test discovery runs the test programs.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ "$MODE" = thread ]; then
  # Every report goes to a file of its own beside the runs' output, and a
  # program that met one exits with 66: the run that met it fails, and a run
  # that ends well still fails here when any program (a tool included) reported.
  REPORTS="$WHERE/tsan-reports"
  rm -rf "$REPORTS"
  mkdir -p "$REPORTS"
  export TSAN_OPTIONS="exitcode=66:second_deadlock_stack=1:history_size=4:log_path=$REPORTS/report"
  STATUS=0
  ASHGROVE_BUILD_DIR="$BUILD" ASHGROVE_JOBS="$JOBS" ASHGROVE_RUN_LIMIT="${ASHGROVE_RUN_LIMIT:-1200}" ASHGROVE_DISC="$WHERE/disc" ASHGROVE_OUT="$WHERE/out" \
    scripts/run.sh || STATUS=1
  if grep -l "WARNING: ThreadSanitizer" "$REPORTS"/* > /dev/null 2>&1; then
    echo "sanitize: ThreadSanitizer reported, see $REPORTS:" >&2
    grep -h "WARNING: ThreadSanitizer" "$REPORTS"/* | sort | uniq -c >&2
    STATUS=1
  fi
  exit $STATUS
fi
if [ "$MODE" = program ]; then
  # A finding aborts the program: the run that met it fails.
  ASHGROVE_BUILD_DIR="$BUILD" ASHGROVE_JOBS="$JOBS" ASHGROVE_RUN_LIMIT="${ASHGROVE_RUN_LIMIT:-1200}" ASHGROVE_DISC="$WHERE/disc" ASHGROVE_OUT="$WHERE/out" \
    exec scripts/run.sh
fi
cmake --build "$BUILD" -j "$JOBS"
STATUS=0
echo "sanitize: console memory"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout "${ASHGROVE_TEST_TIMEOUT:-900}" || STATUS=1
echo "sanitize: host heap"
ASHGROVE_HOST_HEAP=1 ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout "${ASHGROVE_TEST_TIMEOUT:-900}" || STATUS=1
exit $STATUS
