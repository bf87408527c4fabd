#!/usr/bin/env bash
# Sets up, builds the program and its content generator, writes the built-in
# content and runs the program on it twice, for QUITAFTER seconds of the
# virtual clock each, the logs on standard output: a server on the start map
# "testleve2", then a client that enters it with a player.
# Exits with 0 when both runs end cleanly (the client's with its player in
# place), else 1.
# The server's log must also show the start map's cut-scene starting and ending,
# and its flag looping its vertex mesh's sequence past where the loop began, its
# map check passing, and its sliding door opened by its trigger to its key 1.
# The client's log must show the start map's projector attached with its projections.
# A third run, a client on the front end's map "MenuOut", must load the main
# menu set and exit cleanly.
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
for event in SceneStarted SceneEnded; do
  if ! grep -q "^SceneManager0: $event\$" "$BUILD/run.log"; then
    echo "run: the start map's cut-scene did not log $event" >&2
    exit 1
  fi
done
echo "run: the start map's cut-scene started and ended"
frame=$(sed -n 's/^Vertex mesh FlagMesh of [A-Za-z0-9_]*: sequence Wave, frame \([0-9.]*\), .* looping 1, .*/\1/p' \
  "$BUILD/run.log" | head -n 1)
if [ -z "$frame" ] || ! awk -v f="$frame" 'BEGIN { exit !(f > 0.001) }'; then
  echo "run: the start map's flag did not loop its sequence" >&2
  exit 1
fi
echo "run: the start map's flag waved to frame $frame of its loop"
if ! grep -q "^Map check of testleve2: 0 errors," "$BUILD/run.log"; then
  echo "run: the start map's map check reported errors" >&2
  exit 1
fi
echo "run: the start map's map check passed"
if ! grep -q "^Door [A-Za-z0-9_]*: triggered by Trigger[0-9]*, key 1, interpolating 0, .*; markers AutoDoor[0-9]* and AutoDoor[0-9]* " \
    "$BUILD/run.log"; then
  echo "run: the start map's sliding door did not open on its trigger" >&2
  exit 1
fi
echo "run: the start map's sliding door opened on its trigger"

echo "run: ashgrove testleve2 -novideo QUITAFTER=$QUITAFTER on $DISC"
set +e
ASHGROVE_DISC="$DISC" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 \
  "$BUILD/engine/ashgrove" testleve2 -novideo "QUITAFTER=$QUITAFTER" | tee "$BUILD/client.log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ] || ! grep -q "^Exiting after [0-9]* frames" "$BUILD/client.log"; then
  echo "run: the client did not exit cleanly (status $status)" >&2
  exit 1
fi
if ! grep -q "^Player 0: controller [A-Za-z0-9_]* of class PC_PlayerController, pawn [A-Za-z0-9_]* at player start " \
    "$BUILD/client.log"; then
  echo "run: the client has no player controller of class PC_PlayerController with its pawn at the player start" >&2
  exit 1
fi
echo "run: clean exit of the client, its player at the start"
if ! grep -q "^Projector [A-Za-z0-9_]*: attached, [1-9][0-9]* BSP projections of [0-9]* vertices, [1-9][0-9]* static-mesh projections" \
    "$BUILD/client.log"; then
  echo "run: the start map's projector stored no projections on the floor and the box under it" >&2
  exit 1
fi
echo "run: the start map's projector stored its projections"

echo "run: ashgrove MenuOut -novideo QUITAFTER=$QUITAFTER on $DISC"
set +e
ASHGROVE_DISC="$DISC" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 \
  "$BUILD/engine/ashgrove" MenuOut -novideo "QUITAFTER=$QUITAFTER" | tee "$BUILD/menu.log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ] || ! grep -q "^Exiting after [0-9]* frames" "$BUILD/menu.log"; then
  echo "run: the front end did not exit cleanly (status $status)" >&2
  exit 1
fi
if ! grep -q "^User interface for map MenuOut: menu set MAIN" "$BUILD/menu.log"; then
  echo "run: the front end's map did not load the main menu set" >&2
  exit 1
fi
echo "run: clean exit of the front end, its main menu set loaded"
