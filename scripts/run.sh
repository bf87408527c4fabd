#!/usr/bin/env bash
# Sets up, builds the program and its content generator, writes the built-in
# content and runs the program on it: a server on the start map "testleve2"
# for QUITAFTER seconds of the virtual clock, its log on standard output.
# Exits with the program's status (0 for a clean exit).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
DISC=${ASHGROVE_DISC:-$PWD/data/disc}
QUITAFTER=${QUITAFTER:-2}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target ashgrove ashgrove-content
"$BUILD/tools/ContentGen/ashgrove-content" "$DISC"
echo "run: ashgrove SERVER testleve2 -novideo QUITAFTER=$QUITAFTER on $DISC"
set +e
ASHGROVE_DISC="$DISC" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 \
  "$BUILD/engine/ashgrove" SERVER testleve2 -novideo "QUITAFTER=$QUITAFTER" | tee "$BUILD/run.log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ] || ! grep -q "^Exiting after [0-9]* frames" "$BUILD/run.log"; then
  echo "run: the program did not exit cleanly (status $status)" >&2
  exit 1
fi
echo "run: clean exit"
