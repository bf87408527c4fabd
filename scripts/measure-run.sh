#!/usr/bin/env bash
# Measures the client run of scripts/run.sh on this host: the program's CPU
# time per frame, with every frame rasterised and written as a PNG file and
# without pictures (the GPU stand-in then only records), against the
# console's 60 frames a second (16.7 ms a frame); and its peak memory: the
# engine's peak in the console's memory (the allocator's statistics at exit)
# and the host process's peak resident size, against the console's two
# arenas (24 + 64 MiB = 88 MiB). Builds nothing: run scripts/run.sh first.
#   scripts/measure-run.sh [seconds of the virtual clock, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${ASHGROVE_BUILD_DIR:-build}
DISC=${ASHGROVE_DISC:-$PWD/data/disc}
SECONDS_RUN=${1:-4}
PROGRAM="$BUILD/engine/ashgrove"
if [ ! -x "$PROGRAM" ] || [ ! -d "$DISC" ]; then
  echo "measure: build the program and write the disc first (scripts/run.sh)" >&2
  exit 1
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One client run; prints frames, wall and CPU seconds, peak resident KiB, console-memory peak bytes.
measure() {
  local frames_env=$1
  env ASHGROVE_DISC="$DISC" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 $frames_env ASHGROVE_SOUND="$WORK/client.wav" \
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" \
    "$PROGRAM" testleve2 -novideo "QUITAFTER=$SECONDS_RUN" > "$WORK/log" 2>&1
  local frames wall cpu rss peak
  frames=$(sed -n 's/^Exiting after \([0-9]*\) frames.*/\1/p' "$WORK/log")
  wall=$(awk '{ print $1 }' "$WORK/time")
  cpu=$(awk '{ print $2 + $3 }' "$WORK/time")
  rss=$(awk '{ print $4 }' "$WORK/time")
  peak=$(sed -n 's/^##STATS Total client max *= *\([0-9]*\).*/\1/p' "$WORK/log")
  echo "$frames $wall $cpu $rss $peak"
}

report() {
  local what=$1 frames=$2 wall=$3 cpu=$4 rss=$5 peak=$6
  awk -v w="$what" -v f="$frames" -v e="$wall" -v c="$cpu" -v r="$rss" -v p="$peak" 'BEGIN {
    ms = 1000 * c / f
    printf "measure: %s: %d frames in %.2f s of CPU: %.1f ms a frame, %.0f frames a second of CPU (the console: 60, 16.7 ms); %.1f ms a frame of wall time\n", w, f, c, ms, 1000 / ms, 1000 * e / f
    printf "measure: %s: engine peak in the console memory %.1f MiB of 88 MiB (%.0f%%), host process peak resident %.1f MiB\n", w, p / 1048576, 100 * p / (88 * 1048576), r / 1024
  }'
}

echo "measure: ashgrove testleve2 -novideo QUITAFTER=$SECONDS_RUN on the virtual clock, $(nproc) cores"
read -r f e c r p < <(measure "ASHGROVE_FRAMES=$WORK/frames")
report "with every frame rasterised to PNG" "$f" "$e" "$c" "$r" "$p"
read -r f e c r p < <(measure "")
report "without frame files (what texture copies need is still rasterised)" "$f" "$e" "$c" "$r" "$p"
