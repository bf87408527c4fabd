#!/usr/bin/env bash
# What a clean build plus the tests cost: configures a fresh build as the
# test command does (scripts/test.sh: no benchmarks) in a temporary folder
# with the compiler cache off, builds with JOBS jobs (default:
# every core), runs every test, and prints the build's CPU seconds (user +
# system), the tests' wall time and CPU seconds, and the estimate for a 2-core
# machine (build and test CPU seconds shared by two cores, and never less than
# the tests' wall time), each figure with when, on what commit and on how
# many cores it was measured (scripts/measured-on.sh), and adds a row of
# them to the measurements page, docs/measurements.md.
#   scripts/build-cost.sh [jobs] [extra cmake arguments...]
# ASHGROVE_COST_KEEP=1 keeps the temporary build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
JOBS=${1:-$(nproc)}
shift || true
BUILD=$(mktemp -d "${TMPDIR:-/tmp}/ashgrove-cost.XXXXXX")
cleanup() { [ "${ASHGROVE_COST_KEEP:-0}" = 1 ] || rm -rf "$BUILD"; }
trap cleanup EXIT
export CCACHE_DISABLE=1

# Runs a command and appends "user system wall" to the named file.
timed() {
  local out=$1
  shift
  /usr/bin/env time -f "%U %S %e" -o "$out" "$@"
}
if ! /usr/bin/env time --version > /dev/null 2>&1; then
  echo "build-cost: GNU time is missing (apt-get install time)" >&2
  exit 2
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF "$@" > "$BUILD/configure.log"
echo "build-cost: building in $BUILD with $JOBS jobs, compiler cache off"
timed "$BUILD/build.time" cmake --build "$BUILD" -j "$JOBS" > "$BUILD/build.log" 2>&1 || {
  tail -30 "$BUILD/build.log" >&2
  exit 1
}
echo "build-cost: running the tests"
set +e
timed "$BUILD/test.time" ctest --test-dir "$BUILD" -j "$JOBS" --timeout "${ASHGROVE_TEST_TIMEOUT:-900}" > "$BUILD/test.log" 2>&1
status=$?
set -e
grep -E "tests passed|tests failed" "$BUILD/test.log" || true

# GNU time puts "Command exited with non-zero status N" before the figures
# when the command fails: the figures are the last line.
read -r bu bs bw < <(tail -n 1 "$BUILD/build.time")
read -r tu ts tw < <(tail -n 1 "$BUILD/test.time")
# Every figure says when, on what commit and on how many cores it was measured.
stamp=$(scripts/measured-on.sh)
report=$(awk -v bu="$bu" -v bs="$bs" -v bw="$bw" -v tu="$tu" -v ts="$ts" -v tw="$tw" -v jobs="$JOBS" -v stamp="$stamp" 'BEGIN {
  build = bu + bs; tests = tu + ts
  # On 2 cores the build is CPU-bound; the tests take their CPU seconds
  # shared by two cores, but no less than the longest they waited here.
  twocore_tests = tests / 2; if (twocore_tests < tw) twocore_tests = tw
  est = build / 2 + twocore_tests
  printf "build: %.0f CPU s (user %.0f, system %.0f), %.0f s wall on %d jobs; %s\n", build, bu, bs, bw, jobs, stamp
  printf "tests: %.0f s wall, %.0f CPU s; %s\n", tw, tests, stamp
  printf "estimate on 2 cores: %.1f minutes (build %.1f + tests %.1f), from figures %s\n", est / 60, build / 120,
    twocore_tests / 60, stamp
  # The row for the measurements page.
  printf "build %.0f CPU s (%.0f s wall), tests %.0f s wall and %.0f CPU s; %.1f minutes on 2 cores (build %.1f, tests %.1f)\n",
    build, bw, tw, tests, est / 60, build / 120, twocore_tests / 60
}')
printf '%s\n' "$report" | head -n 3
what='`scripts/build-cost.sh`'
[ $status -eq 0 ] || what="$what, tests failed"
scripts/measured-on.sh record "$JOBS jobs" "$what" "$(printf '%s\n' "$report" | tail -n 1)"
exit $status

