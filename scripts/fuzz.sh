#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time:
#   scripts/fuzz.sh [seconds per target, default 300] [target...]
# Targets: every fuzz/<Target>Fuzz.cpp; all of them when none are named.
# ASHGROVE_JOBS (default 4) bounds the build's jobs and how many targets
# fuzz at the same time.
# A target's corpus starts from the seeds it writes itself (those that take
# ASHGROVE_FUZZ_WRITE_SEEDS) and from fuzz/<Target>/seeds/. Its regressions
# are replayed first, from wherever the normal test run replays them:
# fuzz/<Target>/regressions/, else fuzz/regressions/<Target>/ (the sound
# targets keep theirs in fuzz/regressions/audio and audio-decoders).
# Findings land in the build dir's fuzz-findings/<Target>/; each one that is
# kept goes into the target's regressions folder.
# Leak checks are off, in the runs and at exit: the object and name tables
# keep what they made on purpose. Not part of the CI run.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-300}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  for SOURCE in fuzz/*Fuzz.cpp; do
    NAME=$(basename "$SOURCE" .cpp)
    TARGETS+=("${NAME%Fuzz}")
  done
fi
BUILD=${ASHGROVE_FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${ASHGROVE_JOBS:-4}
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DASHGROVE_BUILD_FUZZ=ON -DASHGROVE_BUILD_TESTS=OFF -DASHGROVE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]/%/Fuzz}"

regressions_of() {
  case "$1" in
    SoundData) echo fuzz/regressions/audio ;;
    SoundDecoder) echo fuzz/regressions/audio-decoders ;;
    *) if [ -d "fuzz/$1/regressions" ]; then echo "fuzz/$1/regressions"; else echo "fuzz/regressions/$1"; fi ;;
  esac
}

fuzz_one() {
  local TARGET=$1
  local PROGRAM="$BUILD/fuzz/${TARGET}Fuzz"
  local CORPUS="$BUILD/fuzz-corpus/$TARGET"
  local FINDINGS="$BUILD/fuzz-findings/$TARGET"
  local LOG="$BUILD/fuzz-logs/$TARGET.log"
  mkdir -p "$CORPUS" "$FINDINGS" "$(dirname "$LOG")"
  : > "$LOG"
  if grep -q -e ASHGROVE_FUZZ_WRITE_SEEDS -e '"FuzzSupport.h"' "fuzz/${TARGET}Fuzz.cpp"; then
    ASHGROVE_FUZZ_WRITE_SEEDS="$CORPUS" "$PROGRAM" >> "$LOG" 2>&1
  fi
  if [ -d "fuzz/$TARGET/seeds" ]; then
    cp -r "fuzz/$TARGET/seeds/." "$CORPUS/"
  fi
  # Inputs that once failed must keep passing.
  local DIR
  DIR=$(regressions_of "$TARGET")
  local REGRESSIONS=("$DIR"/*)
  local REPLAY="no regressions"
  if [ -e "${REGRESSIONS[0]}" ]; then
    if "$PROGRAM" "${REGRESSIONS[@]}" >> "$LOG" 2>&1; then
      REPLAY="${#REGRESSIONS[@]} regressions pass"
    else
      REPLAY="REGRESSIONS FAIL (see $LOG)"
    fi
  fi
  # libFuzzer stops at a finding; restart it until the time is spent, so one
  # run reports every finding (fork mode stalled after its first crash).
  local START=$SECONDS
  local END=$((SECONDS + SECONDS_PER_TARGET))
  local RUNS=0
  while [ $SECONDS -lt $END ]; do
    RUNS=$((RUNS + 1))
    "$PROGRAM" "$CORPUS" -max_total_time=$((END - SECONDS)) -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$FINDINGS/" -print_final_stats=1 -detect_leaks=0 >> "$LOG" 2>&1 || true
  done
  local EXECS COVERAGE
  EXECS=$( (grep -h "stat::number_of_executed_units" "$LOG" || true) | awk '{ s += $2 } END { print s + 0 }')
  COVERAGE=$( (grep -o "cov: [0-9]*" "$LOG" || true) | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  echo "fuzz $TARGET: $((SECONDS - START)) s, $RUNS run(s), $EXECS executions, coverage $COVERAGE," \
       "$REPLAY, findings: $(ls "$FINDINGS" | wc -l) in $FINDINGS"
}

# Up to JOBS targets at a time.
for TARGET in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n || true
  done
  fuzz_one "$TARGET" &
done
wait
