#!/usr/bin/env bash
# Builds a fuzz target of the audio engine's readers with clang and runs it for
# a bounded time: scripts/fuzz-sound.sh [seconds, default 300] [data|decoders].
# "data" reads projects and banks (fuzz/regressions/audio), "decoders" the
# decoders and the multitrack reader (fuzz/regressions/audio-decoders); the
# normal test run replays both regression folders. Findings land in the build dir.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-300}
WHICH=${2:-data}
case "$WHICH" in
  data)     TARGET=SoundDataFuzz;    REGRESSIONS=fuzz/regressions/audio ;;
  decoders) TARGET=SoundDecoderFuzz; REGRESSIONS=fuzz/regressions/audio-decoders ;;
  *) echo "usage: $0 [seconds] [data|decoders]"; exit 2 ;;
esac
BUILD=${ASHGROVE_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DASHGROVE_BUILD_FUZZ=ON -DASHGROVE_BUILD_TESTS=OFF -DASHGROVE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j4 --target "$TARGET"
CORPUS="$BUILD/fuzz-corpus/$TARGET"
FINDINGS="$BUILD/fuzz-findings/$TARGET"
mkdir -p "$CORPUS" "$FINDINGS"
ASAN_OPTIONS=detect_leaks=0 ASHGROVE_FUZZ_OGG_SEED=tests/Audio/data/tone-stereo-32k.ogg \
    ASHGROVE_FUZZ_WRITE_SEEDS="$CORPUS" "$BUILD/fuzz/$TARGET"
ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/$TARGET" "$REGRESSIONS"/*
END=$((SECONDS + SECONDS_TO_RUN))
RUNS=0
while [ $SECONDS -lt $END ]; do
  LEFT=$((END - SECONDS))
  RUNS=$((RUNS + 1))
  ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/$TARGET" "$CORPUS" -max_total_time="$LEFT" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$FINDINGS/" -print_final_stats=1 -detect_leaks=0 || true
done
echo "fuzz: $RUNS run(s) in $SECONDS_TO_RUN s; findings: $(ls "$FINDINGS" | wc -l) in $FINDINGS"
