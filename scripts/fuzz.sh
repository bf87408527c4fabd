#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time:
#   scripts/fuzz.sh [seconds per target, default 300] [target...]
# Targets (fuzz/<Target>Fuzz.cpp): PackageReader ScriptCode IniFile LocalizeFile
# BitStream StreamFiles PoolsInit TextImport ContentArchive; all when none are named.
# Findings land in the build dir's fuzz-findings/<Target>/; each one that is
# kept goes into fuzz/regressions/<Target>/, which the normal test run replays.
# Leak checks are off, in the runs and at exit: the object and name tables
# keep what they made on purpose. Not part of the CI run.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-300}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(PackageReader ScriptCode IniFile LocalizeFile BitStream StreamFiles PoolsInit TextImport ContentArchive)
fi
BUILD=${ASHGROVE_FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${ASHGROVE_JOBS:-4}
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DASHGROVE_BUILD_FUZZ=ON -DASHGROVE_BUILD_TESTS=OFF -DASHGROVE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]/%/Fuzz}"

for TARGET in "${TARGETS[@]}"; do
  PROGRAM="$BUILD/fuzz/${TARGET}Fuzz"
  CORPUS="$BUILD/fuzz-corpus/$TARGET"
  FINDINGS="$BUILD/fuzz-findings/$TARGET"
  LOG="$BUILD/fuzz-logs/$TARGET.log"
  mkdir -p "$CORPUS" "$FINDINGS" "$(dirname "$LOG")"
  : > "$LOG"
  ASHGROVE_FUZZ_WRITE_SEEDS="$CORPUS" "$PROGRAM"
  # Inputs that once failed must keep passing.
  REGRESSIONS=(fuzz/regressions/"$TARGET"/*)
  if [ -e "${REGRESSIONS[0]}" ]; then
    "$PROGRAM" "${REGRESSIONS[@]}" >> "$LOG" 2>&1
  fi
  # libFuzzer stops at a finding; restart it until the time is spent, so one
  # run reports every finding (fork mode stalled after its first crash).
  END=$((SECONDS + SECONDS_PER_TARGET))
  RUNS=0
  while [ $SECONDS -lt $END ]; do
    LEFT=$((END - SECONDS))
    RUNS=$((RUNS + 1))
    "$PROGRAM" "$CORPUS" -max_total_time="$LEFT" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$FINDINGS/" -print_final_stats=1 -detect_leaks=0 >> "$LOG" 2>&1 || true
  done
  EXECS=$( (grep -h "stat::number_of_executed_units" "$LOG" || true) | awk '{ s += $2 } END { print s + 0 }')
  echo "fuzz $TARGET: $SECONDS_PER_TARGET s, $RUNS run(s), $EXECS executions, findings: $(ls "$FINDINGS" | wc -l) in $FINDINGS"
done
