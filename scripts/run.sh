#!/usr/bin/env bash
# Sets up, builds the program, its content generator and the run check,
# writes the built-in content and runs the program on it, for QUITAFTER
# seconds of the virtual clock each, the logs on standard output:
# (1) a dedicated server on the start map "testleve2";
# (2) a client that enters it with a player, its HUD and the level's sound,
#     writing every frame it shows as PNG files to data/out/client/ and what
#     the DSP mixes as data/out/client.wav (ASHGROVE_OUT names another folder);
#     the run check then reads them back.
# Exits with 0 when every run ends cleanly and its checks hold, else 1.
# The server's log must also show the start map's cut-scene starting and ending,
# and its flag looping its vertex mesh's sequence past where the loop began, its
# map check passing, and its sliding door opened by its trigger to its key 1.
# The client's log must show its player in place and the start map's projector
# attached with its projections; its frames must show the level (valid, not of
# one colour, a 3D view below the middle, the first and last different) and
# its sound the level's wind and its light's 1 kHz hum from 1 s to 2 s.
# A third run, a client on the front end's map "MenuOut", must load the main
# menu set and exit cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
DISC=${ASHGROVE_DISC:-$PWD/data/disc}
OUT=${ASHGROVE_OUT:-$PWD/data/out}
QUITAFTER=${QUITAFTER:-2}
if ! [ "$QUITAFTER" -ge 2 ] 2>/dev/null; then
  echo "run: QUITAFTER must be a whole number of seconds, 2 or more (the client's sound is checked from 1 s to 2 s)" >&2
  exit 1
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target ashgrove ashgrove-content ashgrove-run-check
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

# A client run of the map or URL Start (more words for the program may
# follow): Log is its log, Frames and Sound what it shows and mixes.
# Earlier files go first, so that nothing of an older run is checked.
run_client() {
  local log=$1 frames=$2 sound=$3 start=$4
  shift 4
  rm -rf "$frames" "$sound" "$sound.part"
  mkdir -p "$(dirname "$sound")"
  echo "run: ashgrove $start -novideo QUITAFTER=$QUITAFTER${*:+ $*} on $DISC"
  set +e
  ASHGROVE_DISC="$DISC" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES="$frames" ASHGROVE_SOUND="$sound" \
    "$BUILD/engine/ashgrove" "$start" -novideo "QUITAFTER=$QUITAFTER" "$@" | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ] || ! grep -q "^Exiting after [0-9]* frames" "$log"; then
    echo "run: the client did not exit cleanly (status $status)" >&2
    exit 1
  fi
}

# Where the run of Log left player 0's pawn: "(x, y, z)", empty when the log does not say.
pawn_end() {
  sed -n 's/^Player 0: pawn [A-Za-z0-9_]* ends at \(.*\)$/\1/p' "$1"
}

run_client "$BUILD/client.log" "$OUT/client" "$OUT/client.wav" testleve2
if ! grep -q "^Player 0: controller [A-Za-z0-9_]* of class PC_PlayerController, pawn [A-Za-z0-9_]* at player start " \
    "$BUILD/client.log"; then
  echo "run: the client has no player controller of class PC_PlayerController with its pawn at the player start" >&2
  exit 1
fi
if ! grep -q "^Player 0: HUD actor [A-Za-z0-9_]* of class [A-Za-z0-9_]* bound to viewport 0" "$BUILD/client.log"; then
  echo "run: the client's player has no HUD actor bound to its viewport" >&2
  exit 1
fi
echo "run: clean exit of the client, its player at the start with its HUD"
if ! grep -q "^Projector [A-Za-z0-9_]*: attached, [1-9][0-9]* BSP projections of [0-9]* vertices, [1-9][0-9]* static-mesh projections" \
    "$BUILD/client.log"; then
  echo "run: the start map's projector stored no projections on the floor and the box under it" >&2
  exit 1
fi
echo "run: the start map's projector stored its projections"
end=$(pawn_end "$BUILD/client.log")
if [ -z "$end" ]; then
  echo "run: the client's log does not say where its player's pawn ended" >&2
  exit 1
fi
echo "run: the client's pawn ended at $end"
# The wind of the start map streams from about 0.5 s on, and its light hums
# at 1 kHz (its ambient sound) from then for two seconds.
if ! "$BUILD/tests/ashgrove-run-check" "$OUT/client" "$OUT/client.wav" 1 2 1000; then
  echo "run: the client's frames or sound do not show the game" >&2
  exit 1
fi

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

# (3) The demo step goes here once demo recording lands: the client run
# again, recording a demo (run_client "$BUILD/record.log" "$OUT/record"
# "$OUT/record.wav" testleve2 <the recording's words>), then a run playing
# it back (run_client "$BUILD/playback.log" "$OUT/playback"
# "$OUT/playback.wav" <the playback's start>); each log ends with "Player 0:
# pawn <name> ends at (x, y, z)", and the run fails unless
# "$(pawn_end "$BUILD/playback.log")" is "$(pawn_end "$BUILD/record.log")".

echo "run: the client's frames are in $OUT/client/ (frame_NNNNNN.png), its sound is $OUT/client.wav"
