#!/usr/bin/env bash
# Measures the client run of scripts/run.sh on this host: the program's CPU
# time per frame, with every frame rasterised and written as a PNG file and
# without frame files (the GPU stand-in still fills every draw once the
# frame is done; only the pictures' encoding and writing go), against the
# console's 60 frames a second (16.7 ms a frame); and its peak memory: the
# engine's peak in the console's memory (the allocator's statistics at exit)
# and the host process's peak resident size, against the console's two
# arenas (24 + 64 MiB = 88 MiB). Then the same for the front end's run of
# scripts/run.sh: the map "MenuOut" walked by the content generator's road
# script (title, a new profile typed and saved, main page, chapters, new
# game, the tutorial level, its pause menu and back to the front end), on a
# flash memory of its own, until 3 s after the script's last line. Builds
# nothing: run scripts/run.sh first. With "run" it times the whole of
# scripts/run.sh instead, its wall time and the CPU time of all it started,
# on ASHGROVE_JOBS cores (default 5), its log in $BUILD/measure-run.log.
# Either way it adds a row of its figures to the measurements page,
# docs/measurements.md (scripts/measured-on.sh record).
#   scripts/measure-run.sh [seconds of the virtual clock, default 4] [client|front-end|all, default all]
#   scripts/measure-run.sh run
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${ASHGROVE_BUILD_DIR:-build}
DISC=${ASHGROVE_DISC:-$PWD/data/disc}
SECONDS_RUN=${1:-4}
RUNS=${2:-all}
# Where and when the figures were taken: they hold for this commit and these cores only.
stamp() {
  echo "measure: $(scripts/measured-on.sh "$1")"
}
if [ "$SECONDS_RUN" = run ]; then
  JOBS=${ASHGROVE_JOBS:-5}
  ASHGROVE_BUILD_DIR="$BUILD" ASHGROVE_JOBS=$JOBS /usr/bin/time -f "%e %U %S" -o "$BUILD/measure-run.time" \
    scripts/run.sh > "$BUILD/measure-run.log" 2>&1 || { echo "measure: the run failed (its log: $BUILD/measure-run.log)" >&2; exit 1; }
  awk '{ printf "measure: scripts/run.sh: %.0f s of wall time, %.0f s of CPU (user %.0f, system %.0f)\n", $1, $2 + $3, $2, $3 }' \
    "$BUILD/measure-run.time"
  stamp "$JOBS"
  scripts/measured-on.sh record "$JOBS cores" "\`scripts/measure-run.sh run\`, ${MAPS:+the maps }${MAPS:-every map}" \
    "$(awk '{ printf "%.0f s of wall time, %.0f s of CPU", $1, $2 + $3 }' "$BUILD/measure-run.time")"
  exit 0
fi
PROGRAM="$BUILD/engine/ashgrove"
CONTENT="$BUILD/tools/ContentGen/ashgrove-content"
case "$RUNS" in
  client | front-end | all) ;;
  *) echo "measure: the second argument names the runs: client, front-end or all" >&2; exit 1 ;;
esac
if [ ! -x "$PROGRAM" ] || [ ! -d "$DISC" ]; then
  echo "measure: build the program and write the disc first (scripts/run.sh)" >&2
  exit 1
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The figures of the run just made: frames, wall and CPU seconds, peak resident KiB, console-memory peak bytes.
figures() {
  local frames wall cpu rss peak
  frames=$(sed -n 's/^Exiting after \([0-9]*\) frames.*/\1/p' "$WORK/log")
  wall=$(awk '{ print $1 }' "$WORK/time")
  cpu=$(awk '{ print $2 + $3 }' "$WORK/time")
  rss=$(awk '{ print $4 }' "$WORK/time")
  # The allocator's statistics come at start-up and at each map change too: the last are the exit's.
  peak=$(sed -n 's/^##STATS Total client max *= *\([0-9]*\).*/\1/p' "$WORK/log" | tail -n 1)
  echo "$frames $wall $cpu $rss $peak"
}

# One client run; prints its figures.
measure() {
  local frames_env=$1
  env ASHGROVE_DISC="$DISC" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 $frames_env ASHGROVE_SOUND="$WORK/client.wav" \
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" \
    "$PROGRAM" testleve2 -novideo "QUITAFTER=$SECONDS_RUN" > "$WORK/log" 2>&1
  figures
}

report() {
  local what=$1 frames=$2 wall=$3 cpu=$4 rss=$5 peak=$6
  awk -v row="$WORK/row" -v w="$what" -v f="$frames" -v e="$wall" -v c="$cpu" -v r="$rss" -v p="$peak" 'BEGIN {
    ms = 1000 * c / f
    printf "measure: %s: %d frames in %.2f s of CPU: %.1f ms a frame, %.0f frames a second of CPU (the console: 60, 16.7 ms); %.1f ms a frame of wall time\n", w, f, c, ms, 1000 / ms, 1000 * e / f
    printf "measure: %s: engine peak in the console memory %.1f MiB of 88 MiB (%.0f%%), host process peak resident %.1f MiB\n", w, p / 1048576, 100 * p / (88 * 1048576), r / 1024
    # In short, for the row on the measurements page.
    printf "%s: %.1f ms a frame of CPU, engine peak %.1f MiB of 88, host peak %.1f MiB; ", w, ms, p / 1048576, r / 1024 >> row
  }'
}

# The row of the runs measured, on the measurements page.
record() {
  scripts/measured-on.sh record "$(nproc) cores" \
    "\`scripts/measure-run.sh $SECONDS_RUN $RUNS\`, the virtual clock" "$(sed 's/; $//' "$WORK/row")"
}

stamp "$(nproc)"
if [ "$RUNS" != front-end ]; then
echo "measure: ashgrove testleve2 -novideo QUITAFTER=$SECONDS_RUN on the virtual clock, $(nproc) cores"
read -r f e c r p < <(measure "ASHGROVE_FRAMES=$WORK/frames")
report "with every frame rasterised to PNG" "$f" "$e" "$c" "$r" "$p"
read -r f e c r p < <(measure "")
report "without frame files (what texture copies need is still rasterised)" "$f" "$e" "$c" "$r" "$p"
fi
if [ "$RUNS" = client ]; then
  record
  exit 0
fi

# The front end's run as scripts/run.sh makes it: its road script from the
# content generator, a fresh flash memory each time (the road creates its
# profile), no sound file; its figures go to $WORK/figures (a road gone
# astray stops the script).
if [ ! -x "$CONTENT" ]; then
  echo "measure: build the content generator first (scripts/run.sh)" >&2
  exit 1
fi
ROAD=$("$CONTENT" --front-end-script ash)
ROAD_END=$(printf '%s\n' "$ROAD" | tr ';' '\n' | sed -n 's/^at \([0-9]*\)\..*/\1/p' | tail -n 1)
if [ -z "$ROAD_END" ]; then
  echo "measure: the content generator gave no front-end road script" >&2
  exit 1
fi
ROAD_QUITAFTER=$((ROAD_END + 3))
measure_front_end() {
  local frames_env=$1
  rm -rf "$WORK/frames" "$WORK/flash"
  mkdir -p "$WORK/flash"
  env ASHGROVE_DISC="$DISC" ASHGROVE_FLASH="$WORK/flash" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 $frames_env \
    ASHGROVE_SCRIPT="$ROAD" /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" \
    "$PROGRAM" MenuOut -novideo "QUITAFTER=$ROAD_QUITAFTER" > "$WORK/log" 2>&1
  # A road that went astray measured another run.
  if ! grep -q "^START K00TutoLook?SAVE_SLOT=0$" "$WORK/log" || ! grep -q "^START MenuOut$" "$WORK/log"; then
    cp "$WORK/log" "$BUILD/measure-front-end.log"
    echo "measure: the front end's road did not reach the tutorial level and come back (its log: $BUILD/measure-front-end.log)" >&2
    exit 1
  fi
  figures > "$WORK/figures"
}
echo "measure: the front end, ashgrove MenuOut -novideo QUITAFTER=$ROAD_QUITAFTER on the virtual clock by its road script, $(nproc) cores"
measure_front_end "ASHGROVE_FRAMES=$WORK/frames"
read -r f e c r p < "$WORK/figures"
report "front end, with every frame rasterised to PNG" "$f" "$e" "$c" "$r" "$p"
measure_front_end ""
read -r f e c r p < "$WORK/figures"
report "front end, without frame files (the GPU stand-in still fills every draw)" "$f" "$e" "$c" "$r" "$p"
record
