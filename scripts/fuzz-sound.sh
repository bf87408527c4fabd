#!/usr/bin/env bash
# Builds the sound project and bank readers' fuzz target with clang and runs it
# for a bounded time: scripts/fuzz-sound.sh [seconds, default 300]. Findings
# land in the build dir; inputs worth keeping go to fuzz/regressions/audio,
# which the normal test run replays.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-300}
BUILD=${ASHGROVE_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DASHGROVE_BUILD_FUZZ=ON -DASHGROVE_BUILD_TESTS=OFF -DASHGROVE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j4 --target SoundDataFuzz
CORPUS="$BUILD/fuzz-corpus/SoundData"
mkdir -p "$CORPUS" "$BUILD/fuzz-findings"
ASAN_OPTIONS=detect_leaks=0 ASHGROVE_FUZZ_WRITE_SEEDS="$CORPUS" "$BUILD/fuzz/SoundDataFuzz"
ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/SoundDataFuzz" fuzz/regressions/audio/*
END=$((SECONDS + SECONDS_TO_RUN))
RUNS=0
while [ $SECONDS -lt $END ]; do
  LEFT=$((END - SECONDS))
  RUNS=$((RUNS + 1))
  ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/SoundDataFuzz" "$CORPUS" -max_total_time="$LEFT" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$BUILD/fuzz-findings/" -print_final_stats=1 -detect_leaks=0 || true
done
echo "fuzz: $RUNS run(s) in $SECONDS_TO_RUN s; findings: $(ls "$BUILD/fuzz-findings" | wc -l) in $BUILD/fuzz-findings"
