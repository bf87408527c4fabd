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
# map check passing, and its sliding door opened by its trigger to its key 1
# for the AI's pawn ("AI C: door D opens on T for P").
# The client's log must show its player in place, its view at its pawn's
# eyes ("Player 0: view from (x, y, z), ..., pawn P at (x, y, z), ..."), its
# pawn falling, landing and walking ("Player 0: pawn P takes physics 2|1 at (x, y, z), frame F"),
# then walking forward by the nunchuk's stick that the run's script holds
# forward from 1 s on ("Player 0: pawn P moves to (x, y, z), ..."; it ends
# along +X), jumping, turning and back, crouching, strafing into the crate
# (which comes to rest) and back, its footsteps in its sound at their logged
# times, and the start map's projector
# attached with its projections; its player's fight, by the B trigger and a
# swing of the remote the script holds from 1.05 s on: the gun's shots, a
# round each, hitting the pawn ahead, the sword's slice, that pawn's death
# into a ragdoll lying on the floor, the first shot heard in the sound at
# its logged time; its frames must show the level (valid, not of
# one colour, a 3D view below the middle, the first and last different) and
# the HUD's texts drawn where its log places them ("HUD text ...": its
# bars, weapon slot, subtitles and the arrow of the steam vent's hit on the
# player's pawn), and
# its sound the level's wind and its light's 1 kHz hum from 1 s to 2 s; its
# AI must find a route through the sliding door ("AI C: route to G: P1 P2
# ..."), open the door on its trigger, reach the trigger and its route's first
# point ("AI C: reached P at (x, y, z)"), and hear and see the player's pawn.
# Its last frame must show each kind of thing the start map holds: for every
# rectangle the client logs as seen ("Seen <Kind> <Actor>: ..."), a run
# without that actor drawn must differ there (its frames in data/out/without/).
# A third run, a client on the front end's map "MenuOut", walks the front end
# by its remote script to the tutorial level (see below) and exits cleanly;
# every page it passes must show its texts, and the tutorial level its
# tutorial panel. Another, on a flash memory of its own, walks from the main
# page through the multiplayer set-up pages into a split-screen match of two
# players (see below). The second build then runs once, to its reset. A
# run without "-novideo" shows the strap warning, the legal notice and the
# company logo (frames in data/out/movie/, its tone in data/out/movie.wav);
# the second build restarted after its reset plays its trailer until a
# button is released (frames in data/out/trailer/).
# (3) The client run again recording a demo ("DEMOREC t" typed on the
# development host's console, the demo in data/out/host/Demos/), then a run
# playing it back from the disc's Demos folder (frames and sound in
# data/out/playback/ and data/out/playback.wav): every place the recording
# sent, frame by frame, must be the place the playback brought its actor to,
# and its sound must hold the recording's hum and wind.
# ASHGROVE_BUILD_DIR names the build dir (default build; scripts/sanitize.sh
# program gives its sanitized one), ASHGROVE_JOBS its build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
DISC=${ASHGROVE_DISC:-$PWD/data/disc}
OUT=${ASHGROVE_OUT:-$PWD/data/out}
QUITAFTER=${QUITAFTER:-2}
# The runs' flash memory (profiles and saves): a folder of their own, empty at the start.
FLASH="$OUT/flash"
if ! [ "$QUITAFTER" -ge 2 ] 2>/dev/null; then
  echo "run: QUITAFTER must be a whole number of seconds, 2 or more (the client's sound is checked from 1 s to 2 s)" >&2
  exit 1
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" -j "${ASHGROVE_JOBS:-$(nproc)}" --target ashgrove ashgrove-second ashgrove-content ashgrove-run-check HostPeer
"$BUILD/tools/ContentGen/ashgrove-content" "$DISC"
rm -rf "$FLASH"
mkdir -p "$FLASH"

# Reports Message and ends the run as failed.
fail() {
  echo "$1" >&2
  exit 1
}

# Fails with Message unless Log has a line that Regex matches.
need() {
  local log=$1 regex=$2 message=$3
  grep -q "$regex" "$log" || fail "$message"
}

# Runs the program with Args on the disc (the caller's environment added),
# its log on standard output and in Log; fails, naming Who, unless it ends
# with status 0 after logging its frames.
run_program() {
  local log=$1 who=$2 status
  shift 2
  echo "run: ashgrove $* on $DISC"
  set +e
  ASHGROVE_DISC="$DISC" ASHGROVE_FLASH="$FLASH" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 "$BUILD/engine/ashgrove" "$@" | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ] || ! grep -q "^Exiting after [0-9]* frames" "$log"; then
    fail "run: $who did not exit cleanly (status $status)"
  fi
}

run_program "$BUILD/run.log" "the program" SERVER testleve2 -novideo "QUITAFTER=$QUITAFTER"
echo "run: clean exit"
for event in SceneStarted SceneEnded; do
  need "$BUILD/run.log" "^SceneManager0: $event\$" "run: the start map's cut-scene did not log $event"
done
echo "run: the start map's cut-scene started and ended"
frame=$(sed -n 's/^Vertex mesh FlagMesh of [A-Za-z0-9_]*: sequence Wave, frame \([0-9.]*\), .* looping 1, .*/\1/p' \
  "$BUILD/run.log" | head -n 1)
if [ -z "$frame" ] || ! awk -v f="$frame" 'BEGIN { exit !(f > 0.001) }'; then
  fail "run: the start map's flag did not loop its sequence"
fi
echo "run: the start map's flag waved to frame $frame of its loop"
need "$BUILD/run.log" "^Map check of testleve2: 0 errors," "run: the start map's map check reported errors"
echo "run: the start map's map check passed"
need "$BUILD/run.log" \
  "^Door [A-Za-z0-9_]*: triggered by Trigger[0-9]*, key 1, interpolating 0, .*; markers AutoDoor[0-9]* and AutoDoor[0-9]* " \
  "run: the start map's sliding door did not open on its trigger"
# The AI's pawn is what comes to the trigger: its route runs through the shut door.
need "$BUILD/run.log" "^AI [A-Za-z0-9_]*: door [A-Za-z0-9_]* opens on Trigger[0-9]* for Pawn[0-9]*\$" \
  "run: the start map's sliding door did not open for the AI's pawn"
echo "run: the start map's sliding door opened on its trigger for the AI's pawn"

# The pawn yard, on a server: its pawns' ways of moving, each line of a pawn
# no player controls as the program logs it ("Pawn P: physics M at ...",
# "Pawn P: stands on B at ...", "Pawn P: in V (water W, ladder L) at ...",
# and where each ended, "Pawn P at (x, y, z), physics M"). A pawn walks into
# a pool, swims across it and falls out of it onto the floor (modes 1 3 2 1);
# a flier flies into the west wall and slides along it (4, ending by the
# wall); a spider crawls into the north wall and up it (9, ending above the
# floor); a hoverer hovers east (15); a pawn walks into a ladder's volume,
# climbs it, steps off at its top and falls back (1 11 1 2 1); a pawn lands
# on a lift and rides it up (standing on the mover, ending above Z 300); a
# vehicle drives the route its route walker searched to its goal ("AI C:
# route to G: ...", "reached G"); a scout walks to a place, to a point
# picked at random and toward a place past the network; a crate of the kit
# sets its mass, damping and impact threshold and throws itself up; a
# spline actor travels the curve through the yard's interpolation points;
# a projectile, a falling decoration and a trailer move by their modes; and
# a second flier flies its route over the flying points.
run_program "$BUILD/yard.log" "the pawn yard" SERVER PawnYard -novideo "QUITAFTER=6"
yard_modes=$(sed -n 's/^Pawn \([A-Za-z0-9_]*\): physics \([0-9]*\) at .*/\1 \2/p' "$BUILD/yard.log" |
  awk '{ modes[$1] = modes[$1] " " $2 } END { for (p in modes) print p modes[p] " " }' | sort)
printf '%s\n' "$yard_modes" | sed 's/^/run:   pawn yard modes: /'
# Checks that some pawn whose modes ran through Modes (" 1 3 2 ") ended
# where Test (awk, on "x y z") holds; Message says what it did.
yard_need() {
  local modes=$1 test=$2 message=$3 pawn end
  for pawn in $(printf '%s\n' "$yard_modes" | awk -v m="$modes" 'index(substr($0, length($1) + 1), m) { print $1 }'); do
    end=$(sed -n "s/^Pawn $pawn at (\([-0-9.]*\), \([-0-9.]*\), \([-0-9.]*\)), physics .*/\1 \2 \3/p" \
      "$BUILD/yard.log" | tail -n 1)
    if [ -n "$end" ] && echo "$end" | awk "{ exit !($test) }"; then
      echo "run: the pawn yard's $pawn $message: it ended at ($end)"
      return
    fi
  done
  fail "run: the pawn yard's $message (no pawn of modes$modes did)"
}
yard_need " 1 3 2 1 " '$1 > -900' "walked into its pool, swam across and fell out onto the floor"
yard_need " 4 " '$1 < -1950' "flew into the west wall and slid along it"
yard_need " 9 " '$3 > 60' "crawled into the north wall and up it"
yard_need " 15 " '$3 > 30 && $1 > -590' "hovered east"
yard_need " 1 11 1 2 1 " '$3 < 30' "climbed its ladder, stepped off at its top and fell back"
need "$BUILD/yard.log" "^Pawn [A-Za-z0-9_]*: in LadderVolume[0-9]* (water 0, ladder 1) at " \
  "run: the pawn yard's climber was not in its ladder"
need "$BUILD/yard.log" "^Pawn [A-Za-z0-9_]*: in PhysicsVolume[0-9]* (water 1, ladder 0) at " \
  "run: the pawn yard's swimmer was not in its pool"
rider=$(sed -n 's/^Pawn \([A-Za-z0-9_]*\): stands on Mover[0-9]* at .*/\1/p' "$BUILD/yard.log" | head -n 1)
[ -n "$rider" ] || fail "run: no pawn of the pawn yard stood on its lift"
ride=$(sed -n "s/^Pawn $rider at (.*, .*, \([-0-9.]*\)), physics .*/\1/p" "$BUILD/yard.log" | tail -n 1)
if [ -z "$ride" ] || ! awk -v z="$ride" 'BEGIN { exit !(z > 300) }'; then
  fail "run: the pawn yard's rider $rider did not ride its lift up (it ended at Z ${ride:-none})"
fi
echo "run: the pawn yard's $rider rode its lift up to Z $ride"
drive=$(sed -n 's/^AI \(RouteWalker[0-9]*\): route to \([A-Za-z0-9_]*\): .*/\1 \2/p' "$BUILD/yard.log" | head -n 1)
[ -n "$drive" ] || fail "run: the pawn yard's vehicle found no route"
need "$BUILD/yard.log" "^AI ${drive% *}: reached ${drive#* } at " "run: the pawn yard's vehicle did not reach its goal ${drive#* }"
echo "run: the pawn yard's vehicle, driven by ${drive% *}, reached its goal ${drive#* }"
need "$BUILD/yard.log" "^AI YardScout[0-9]*: reached [A-Za-z]*[0-9]* at " \
  "run: the pawn yard's scout did not walk to the point it picked"
# The yard's crate set its own mass through the kit's natives ("Rigid body
# C at (x, y, z), physics 13, kit actor 1, ..., mass 2.0" at the end).
need "$BUILD/yard.log" "^Rigid body YardCrate[0-9]* at .*, physics 13, kit actor 1, .*, mass 2.0\$" \
  "run: the pawn yard's crate did not make itself twice as heavy on the kit"
echo "run: the pawn yard's crate made itself twice as heavy on the kit and threw itself up"
# The spline actor travels the curve through the yard's interpolation points,
# coming to each in turn ("Spline actor S: at point P, (x, y, z), frame F").
splined=$(grep -c "^Spline actor [A-Za-z0-9_]*: at point InterpolationPoint[0-9]*, " "$BUILD/yard.log" || true)
[ "$splined" -ge 3 ] || fail "run: the pawn yard's spline actor did not travel its points ($splined points)"
echo "run: the pawn yard's spline actor came to $splined points of its curve"
# Things thrown: the projectile flies south to the wall, the decoration falls
# onto the floor and rests there (physics 0), the trailer follows the
# hoverer east ("Actor A: physics M at ...", "Actor A: moves to (x, y, z), ...").
thrown=$(sed -n 's/^Actor \(Projectile[0-9]*\): moves to (.*, \([-0-9.]*\), .*), frame .*/\2/p' "$BUILD/yard.log" | tail -n 1)
if [ -z "$thrown" ] || ! awk -v y="$thrown" 'BEGIN { exit !(y < -2000) }'; then
  fail "run: the pawn yard's projectile did not fly to the south wall (it ended at Y ${thrown:-none})"
fi
need "$BUILD/yard.log" "^Actor Decoration[0-9]*: physics 0 at (.*, .*, 1[0-9]\.[0-9]), " \
  "run: the pawn yard's decoration did not fall onto the floor"
trailed=$(sed -n 's/^Actor \(Note[0-9]*\): moves to (\([-0-9.]*\), .*/\2/p' "$BUILD/yard.log" | tail -n 1)
if [ -z "$trailed" ] || ! awk -v x="$trailed" 'BEGIN { exit !(x > 0) }'; then
  fail "run: the pawn yard's trailer did not follow the hoverer east (it ended at X ${trailed:-none})"
fi
echo "run: the pawn yard's projectile flew to Y $thrown, its decoration fell onto the floor, its trailer followed the hoverer to X $trailed"
# A second flier's route walker flies it over the flying points to the one tagged as its goal.
need "$BUILD/yard.log" "^AI RouteWalker[0-9]*: route to FlyingPathNode[0-9]*: " \
  "run: the pawn yard's flier found no route over the flying points"
need "$BUILD/yard.log" "^AI RouteWalker[0-9]*: reached FlyingPathNode[0-9]* at " \
  "run: the pawn yard's flier did not reach its flying point"
echo "run: the pawn yard's second flier flew its route to its flying point"
echo "run: the pawn yard's scout walked to $(sed -n 's/^AI YardScout[0-9]*: reached \([A-Za-z]*[0-9]*\) at .*/\1/p' "$BUILD/yard.log" | head -n 1)"
# The pawn yard's diver, placed swimming in the pool, is in the water from
# its first frame (physics 3 there) and swims its route over the pool's path
# points out onto the shore east of it; its three seekers take the pawn east
# of them for their enemy ("AI S: sees P"), the walkers crouch ("Pawn P: crouches at
# ...") and ask their way to the nearest path node.
diver=$(sed -n 's/^Pawn \([A-Za-z0-9_]*\): physics 3 at (-1420\.0, -1300\.0, 60\.0), frame 1$/\1/p' "$BUILD/yard.log" | head -n 1)
[ -n "$diver" ] || fail "run: the pawn yard's diver did not swim from its first frame"
need "$BUILD/yard.log" "^Pawn $diver: in PhysicsVolume[0-9]* (water 1, ladder 0) at .*, frame 1\$" \
  "run: the pawn yard's diver was not in its pool from its first frame"
shore=$(sed -n "s/^Pawn $diver at (\([-0-9.]*\), .*/\1/p" "$BUILD/yard.log" | tail -n 1)
awk -v x="${shore:-0}" 'BEGIN { exit !(x > -800 && x < -600) }' ||
  fail "run: the pawn yard's diver did not swim out to its shore (it ended at X ${shore:-none})"
echo "run: the pawn yard's diver $diver swam from its first frame out to its shore at X $shore"
seen=$(grep -c "^AI YardSeeker[0-9]*: sees Pawn[0-9]*\$" "$BUILD/yard.log" || true)
[ "$seen" -ge 3 ] || fail "run: the pawn yard's three seekers did not all take their enemy ($seen did)"
need "$BUILD/yard.log" "^Pawn [A-Za-z0-9_]*: crouches at " "run: the pawn yard's seekers did not crouch"
need "$BUILD/yard.log" "^AI YardSeeker[0-9]*: route to PathNode[0-9]*: " \
  "run: the pawn yard's seekers found no way to the nearest path node"
echo "run: the pawn yard's seekers took their enemy, crouched and asked their way to the nearest path node"
# The pawn yard's ladder walker: its route walker's route to the top point
# of the second ladder runs over the ladder's two points ("AI C: route to
# T: ... B T", B its foot), its pawn climbs the ladder toward the top point
# ("AI C: climbs V toward T at ...", in the ladder's physics) and reaches
# it above Z 200.
ladder=$(sed -n 's/^AI \(RouteWalker[0-9]*\): route to \(AutoLadder[0-9]*\): .* AutoLadder[0-9]* \2$/\1 \2/p' \
  "$BUILD/yard.log" | head -n 1)
[ -n "$ladder" ] || fail "run: the pawn yard's ladder walker found no route over its ladder's points"
need "$BUILD/yard.log" "^AI ${ladder% *}: climbs LadderVolume[0-9]* toward ${ladder#* } at " \
  "run: the pawn yard's ladder walker did not climb its ladder toward ${ladder#* }"
top=$(sed -n "s/^AI ${ladder% *}: reached ${ladder#* } at (.*, .*, \([-0-9.]*\))\$/\1/p" "$BUILD/yard.log" | tail -n 1)
if [ -z "$top" ] || ! awk -v z="$top" 'BEGIN { exit !(z > 200) }'; then
  fail "run: the pawn yard's ladder walker did not reach the top of its ladder (it reached Z ${top:-none})"
fi
echo "run: the pawn yard's ${ladder% *} climbed its route over the ladder's points to ${ladder#* } at Z $top"
# Hearing by zones alone: the yard's gate between its halves lets no sound
# through at first ("Zone hearing: mover G passes noise 0 between zones 0
# and 1, frame F"), then does (1). Of the listeners, the one beside the
# drummer in the east half (zone 1) hears it in its own zone; of the two in
# the west half (zone 0), the one that hears only its own zone never hears
# it, and the one that hears the zone next to its own does, through the
# gate, once the gate is open ("AI L: hears D in zone 0 from zone 1, frame F").
need "$BUILD/yard.log" "^Zone hearing: mover YardGate[0-9]* passes noise 0 between zones 0 and 1, " \
  "run: the pawn yard's gate did not stand shut at first"
opened=$(sed -n 's/^Zone hearing: mover YardGate[0-9]* passes noise 1 between zones 0 and 1, frame \([0-9]*\)$/\1/p' \
  "$BUILD/yard.log" | head -n 1)
[ -n "$opened" ] || fail "run: the pawn yard's gate never let sound through"
need "$BUILD/yard.log" "^AI YardListener[0-9]*: hears YardDrummer[0-9]* in zone 1 from zone 1, " \
  "run: the pawn yard's listener beside the drummer did not hear it in its own zone"
across=$(sed -n 's/^AI \(YardListener[0-9]*\): hears YardDrummer[0-9]* in zone 0 from zone 1, frame \([0-9]*\)$/\1 \2/p' \
  "$BUILD/yard.log")
if [ -z "$across" ] || [ "$(printf '%s\n' "$across" | awk '{ print $1 }' | sort -u | wc -l)" -ne 1 ] ||
  ! printf '%s\n' "$across" | awk -v o="$opened" '$2 < o { early = 1 } END { exit early }'; then
  fail "run: the pawn yard's drummer was not heard across its gate by the one west listener, after the gate opened at frame $opened (heard: $(echo $across))"
fi
echo "run: the pawn yard's gate opened at frame $opened; the drummer was heard in its own zone, and across the gate by ${across%% *} from frame $(printf '%s\n' "$across" | awk 'NR == 1 { print $2 }') on"
# The pawn yard again, as a client with a player watching: the anim-driven
# seeker's locomotion starts (state 2), runs its move cycle (3) and, at the
# end of its walk, stops and stands still again (0).
run_program "$BUILD/yard-client.log" "the pawn yard's client" PawnYard -novideo "QUITAFTER=6"
strides=$(sed -n 's/^Pawn [A-Za-z0-9_]*: locomotion \([0-9]*\) at .*/\1/p' "$BUILD/yard-client.log" | tr '\n' ' ')
case " $strides" in
  *" 0 2 3 "*" 0 ") echo "run: the pawn yard's anim-driven seeker went through locomotion states $strides" ;;
  *) fail "run: the pawn yard's anim-driven seeker did not start, run its move cycle and stop (states: ${strides:-none})" ;;
esac
# With a player watching, the ladder walker's route, climb and arrival at the top point are the same.
for line in "route to ${ladder#* }: .* AutoLadder[0-9]* ${ladder#* }\$" "climbs LadderVolume[0-9]* toward ${ladder#* } at " \
  "reached ${ladder#* } at (.*, .*, 2[0-9][0-9]\.[0-9])\$"; do
  need "$BUILD/yard-client.log" "^AI ${ladder% *}: $line" "run: the pawn yard's client did not log its ladder walker's \"$line\""
done
echo "run: the pawn yard's client logged its ladder walker's route over the ladder's points, its climb and the top reached"

# The physics yard, a game of one: its soft bodies, the kit's console and a
# dummy, as the program logs them ("Verlet V: ...", "Physics kit: ...",
# "Clothes of A: ..."). The curtain (a patch) and the blind (stripes) hang
# from their tops, the wind swinging the curtain above the plane that keeps
# it off the floor; the chain carries its lantern; the
# crate dropped through the curtain presses on it; the keeper's traces meet
# the curtain's quads and the chain's links; its console lines show the
# kit's shapes, contacts and joint limits, change material 1, the ragdolls'
# mass (120: the dummy's ragdoll bodies, its bones' share of it, weigh 26.4)
# and the thrown crate's mass (4); it dresses the dummy in its cloth,
# shoots it down by its body's bone box into a ragdoll and flies the glider
# along its spline to the far side.
run_program "$BUILD/physics.log" "the physics yard" PhysicsYard -novideo "QUITAFTER=3"
for line in "^Verlet PhysicsCurtain: VerletPatch of 81 elements, " "^Verlet PhysicsBlind: VerletStripes of 56 elements, " \
  "^Verlet PhysicsChain: carries PhysicsLantern at " "^Verlet PhysicsCurtain: [0-9]* actors near it, the first PhysicsCrateDropped, " \
  "^Verlet PhysicsCurtain: a trace met elements [0-9]* [0-9]* [0-9]* [0-9]*, " "^Verlet PhysicsChain: a trace met elements [0-9]* [0-9]*, " \
  "^Physics kit: debug drawing scale 0.10, shapes 1, contacts 1, joint limits 1, collision 1, " \
  "^Physics kit: [1-9][0-9]* debug lines, " "^Physics kit: material 1 friction 0.70 static, 0.30 dynamic, bounce 0.60, " \
  "^Physics kit: ragdoll mass 26.4, " "^Rigid body PhysicsCrateThrown at .*, mass 4.0\$" \
  "^Clothes of PhysicsDummy: 4 points, " "^Pawn PhysicsDummy: physics 14 at "; do
  need "$BUILD/physics.log" "$line" "run: the physics yard did not log a line like \"$line\""
done
# The wind swings the curtain's lowest element across, the plane under it keeping it off the floor.
swing=$(sed -n 's/^Verlet PhysicsCurtain: lowest at (.*, \([-0-9.]*\), \([-0-9.]*\)), frame .*/\1 \2/p' "$BUILD/physics.log" |
  awk 'NR == 1 { lo = hi = $1; z = $2 } { lo = $1 < lo ? $1 : lo; hi = $1 > hi ? $1 : hi; z = $2 < z ? $2 : z }
       END { if (NR) printf "%.1f %.1f", hi - lo, z }')
if [ -z "$swing" ] || ! echo "$swing" | awk '{ exit !($1 > 30 && $2 > 0) }'; then
  fail "run: the physics yard's curtain did not swing in the wind above the floor (swing and lowest Z: ${swing:-none})"
fi
glided=$(sed -n 's/^Actor PhysicsGlider: moves to (.*, \([-0-9.]*\), .*), frame .*/\1/p' "$BUILD/physics.log" | tail -n 1)
if [ -z "$glided" ] || ! awk -v y="$glided" 'BEGIN { exit !(y > 300) }'; then
  fail "run: the physics yard's glider did not fly its spline to the far side (it ended at Y ${glided:-none})"
fi
echo "run: the physics yard's soft bodies hung (the curtain swung ${swing% *} across, down to Z ${swing#* }), its traces met them, the kit took its console lines, the dummy wore its cloth and fell into a ragdoll, the glider flew to Y $glided"

# A client run of the map or URL Start (more words for the program may
# follow): Log is its log, Frames and Sound what it shows and mixes.
# Earlier files go first, so that nothing of an older run is checked.
run_client() {
  local log=$1 frames=$2 sound=$3 start=$4
  shift 4
  rm -rf "$frames" "$sound" "$sound.part"
  mkdir -p "$(dirname "$sound")"
  ASHGROVE_FRAMES="$frames" ASHGROVE_SOUND="$sound" \
    run_program "$log" "the client" "$start" -novideo "QUITAFTER=$QUITAFTER" "$@"
}

# Where the run of Log left player 0's pawn: "(x, y, z)", empty when the log does not say.
pawn_end() {
  sed -n 's/^Player 0: pawn [A-Za-z0-9_]* ends at \(.*\)$/\1/p' "$1"
}

# The player holds the nunchuk's stick forward from 1 s on. Before that it
# jumps (C) at 0.3 s, turns right with the pointer and back from 0.3 s to
# 0.71 s (the pointer settles back to the middle after it), and crouches
# (Z) from 0.95 s to 1.1 s; walking, it strafes right from 1.3 s to 1.4 s
# and as far back left from 1.5 s to 1.6 s, pushing the crate on its right.
# The runs without a seen actor below play the same script.
PLAYER_MOVES="at 0.3s pad 0 press C; at 0.35s pad 0 release C; at 0.3s pad 0 point 1 0; at 0.55s pad 0 point -1 0"
PLAYER_MOVES="$PLAYER_MOVES; at 0.71s pad 0 point 0 0; at 0.95s pad 0 press Z; at 1.1s pad 0 release Z"
PLAYER_MOVES="$PLAYER_MOVES; at 1.3s pad 0 stick 1 1; at 1.4s pad 0 stick 0 1; at 1.5s pad 0 stick -1 1; at 1.6s pad 0 stick 0 1"
# It holds the remote's B trigger from 1.05 s to 1.45 s, firing its gun, and
# swings the remote (its acceleration up to 3 g from 1.1 s, back to none at
# 1.25 s), slicing with its sword at the pawn ahead.
PLAYER_MOVES="$PLAYER_MOVES; at 1.05s pad 0 press B; at 1.45s pad 0 release B; at 1.1s pad 0 accel 0 0 3; at 1.25s pad 0 accel 0 0 0"
# Its view is its pawn's eyes: from 1.65 s to 2.01 s it walks back, so that
# it ends a little ahead of its start, facing +X with the start map's things
# ahead of it, one of each kind in its last frame.
PLAYER_MOVES="$PLAYER_MOVES; at 1.65s pad 0 stick 0 -1; at 2.01s pad 0 stick 0 0"
CLIENT_SCRIPT="at 1s pad 0 stick 0 1; $PLAYER_MOVES"
# It runs 5 s at least: time for the pushed crate to settle and for the
# player to walk on to the box ahead.
CLIENT_QUITAFTER=$((QUITAFTER > 5 ? QUITAFTER : 5))
ASHGROVE_SCRIPT="$CLIENT_SCRIPT" QUITAFTER=$CLIENT_QUITAFTER run_client "$BUILD/client.log" "$OUT/client" "$OUT/client.wav" testleve2
need "$BUILD/client.log" \
  "^Player 0: controller [A-Za-z0-9_]* of class PC_PlayerController, pawn [A-Za-z0-9_]* at player start " \
  "run: the client has no player controller of class PC_PlayerController with its pawn at the player start"
need "$BUILD/client.log" "^Player 0: HUD actor [A-Za-z0-9_]* of class [A-Za-z0-9_]* bound to viewport 0" \
  "run: the client's player has no HUD actor bound to its viewport"
echo "run: clean exit of the client, its player at the start with its HUD"
need "$BUILD/client.log" \
  "^Projector [A-Za-z0-9_]*: attached, [1-9][0-9]* BSP projections of [0-9]* vertices, [1-9][0-9]* static-mesh projections" \
  "run: the start map's projector stored no projections on the floor and the box under it"
echo "run: the start map's projector stored its projections"
end=$(pawn_end "$BUILD/client.log")
if [ -z "$end" ]; then
  fail "run: the client's log does not say where its player's pawn ended"
fi
echo "run: the client's pawn ended at $end"
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* takes physics 2 at " \
  "run: the client's player's pawn did not fall from the player start"
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* takes physics 1 at " \
  "run: the client's player's pawn did not land and walk"
echo "run: the client's pawn fell from the player start, landed and walks"
# The view follows the pawn: each of its lines is the pawn's place raised by
# the pawn's eye height, 16 standing, 5 crouched.
if ! grep "^Player 0: view from " "$BUILD/client.log" | awk -F'[(,) ]+' '
    { dz = sprintf("%.1f", $7 - $17); if ($5 != $15 || $6 != $16 || (dz != "16.0" && dz != "5.0")) bad = 1
      if (dz == "5.0") low = 1; n++ }
    END { exit !(n > 2 && !bad && low) }'; then
  fail "run: the client's view did not follow its pawn's eyes, standing and crouched"
fi
echo "run: the client's view followed its pawn's eyes in $(grep -c '^Player 0: view from ' "$BUILD/client.log") places, crouched among them"
# Walked forward by the stick, the pawn ends along +X from the start, the
# way its places went ("Player 0: pawn P moves to (x, y, z), yaw Y, frame F").
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* moves to " \
  "run: the client's log does not follow its player's pawn"
if ! echo "$end" | awk -F'[(,) ]+' '{ exit !($2 > 50) }'; then
  fail "run: the client's player's pawn did not walk forward by the stick (it ended at $end)"
fi
echo "run: the client's pawn walked forward by the stick"
# The player's moves by the script: it jumped (falling from the floor, up
# and back down to it, landing before it walks), turned right and back (its
# last yaw within 2 degrees of +X), crouched to half its height and stood
# up, and strafed right and back (within 24 units of its line, its last
# yaw drifting it a little); the crate it pushed came to rest.
jumped=$(sed -n 's/^Player 0: pawn [A-Za-z0-9_]* takes physics \([12]\) at (.*, .*, \([0-9.-]*\)), frame .*/\1 \2/p' \
  "$BUILD/client.log" | awk '$1 == 1 { floor = $2 } $1 == 2 && floor != "" && $2 > floor { up = 1 } $1 == 1 && up { print "yes"; exit }')
[ "$jumped" = yes ] || fail "run: the client's player did not jump from the floor and land"
echo "run: the client's pawn jumped from the floor and landed"
yaws=$(sed -n 's/^Player 0: pawn [A-Za-z0-9_]* moves to .*, yaw \([0-9-]*\), frame .*/\1/p' "$BUILD/client.log")
if ! printf '%s\n' "$yaws" | awk '$1 > 500 { turned = 1 } { last = $1 } END { exit !(turned && last > -364 && last < 364) }'; then
  fail "run: the client's player did not turn with the pointer and back to +X (yaws: $(echo $yaws))"
fi
echo "run: the client's pawn turned with the pointer and back to +X"
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* is 11.0 high, crouched 1, " \
  "run: the client's player did not crouch"
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* is 22.0 high, crouched 0, .*, frame [1-9][0-9]" \
  "run: the client's player did not stand up after crouching"
echo "run: the client's pawn crouched and stood up"
if ! echo "$end" | awk -F'[(,) ]+' '{ exit !($3 > -24 && $3 < 24) }' \
  || ! grep "^Player 0: pawn [A-Za-z0-9_]* moves to " "$BUILD/client.log" | awk -F'[(,) ]+' '$8 > 8 { s = 1 } END { exit !s }'; then
  fail "run: the client's player did not strafe right and back (it ended at $end)"
fi
echo "run: the client's pawn strafed right and back"
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* pushes rigid body KActor[0-9]* at " \
  "run: the client's player did not push the crate"
rest=$(sed -n 's/^Player 0: rigid body \(KActor[0-9]*\) pushed by pawn [A-Za-z0-9_]* rests at \(.*\), frame .*/\1 at \2/p' \
  "$BUILD/client.log")
[ -n "$rest" ] || fail "run: the crate the client's player pushed did not come to rest"
echo "run: the client's pawn pushed the crate, which came to rest: $rest"
# The wind of the start map streams from about 0.5 s on, and its light hums
# at 1 kHz (its ambient sound) from then for two seconds.
# The walking player's footsteps (a 2 kHz tone each) sound at the times
# its log gives ("Player 0: pawn P steps at (x, y, z), T s, frame F").
# The HUD's texts (its objective, welcome message and ammunition figures)
# must show their letters in the last frame where the client's log says
# they were drawn.
if ! "$BUILD/tests/ashgrove-run-check" "$OUT/client" "$OUT/client.wav" 1 2 1000 "$BUILD/client.log" 2000 \
    --hud "$BUILD/client.log"; then
  fail "run: the client's frames or sound do not show the game"
fi
# The start map's steam vent, unseen on the player's left, scalds the
# player's pawn at 3.5 s ("Pawn P: hurt to health H at ..."): its HUD
# flashes red for half a second and its left arrow ("<") stands to the
# end, where the guide's subtitled line shows its second part on two lines.
hud_pawn=$(sed -n 's/^Player 0: pawn \([A-Za-z0-9_]*\) ends at .*/\1/p' "$BUILD/client.log")
need "$BUILD/client.log" "^Pawn $hud_pawn: hurt to health " "run: the start map's steam vent did not scald the player's pawn"
if ! "$BUILD/tests/ashgrove-run-check" --hud-texts "$OUT/client" "$BUILD/client.log" \
    AInst_Arrow01/Txt_Arrow Ainst_SubtitlesNew/Txt_Subtitles1 Ainst_SubtitlesNew/Txt_Subtitles2; then
  fail "run: the client's HUD does not show the vent's hit or the guide's subtitles in its last frame"
fi
echo "run: the steam vent scalded $hud_pawn; its HUD shows the bars, the weapon's slot, the hit's arrow and the subtitles"
# The start map's mesh, animated-mesh and trail particles draw from the
# level's meshes, and nothing of the map lacks what it draws with.
need "$BUILD/client.log" "^Emitter [A-Za-z0-9_]*: mesh particles of CrateBox, 1 of 1 section lists recorded" \
  "run: the client's mesh particles did not replay the crate mesh's section lists"
need "$BUILD/client.log" "^Emitter [A-Za-z0-9_]*: animated-mesh particles of NpcMale, playlist entry 0 (Idle)" \
  "run: the client's animated-mesh particles did not play the character's idle"
need "$BUILD/client.log" "^Emitter [A-Za-z0-9_]*: trail particles, [1-9][0-9]* trails of " \
  "run: the client's trail particles left no trails"
if grep -q " draws nothing: it has no " "$BUILD/client.log"; then
  fail "run: an actor of the client's map draws nothing: $(grep -m 1 ' draws nothing: ' "$BUILD/client.log")"
fi
echo "run: the client's mesh, animated-mesh and trail particles drew from the level's meshes"
need "$BUILD/client.log" "^Post effects: contrast 1, screen colour 1, " \
  "run: the client's zone did not set the screen's contrast and colour"
echo "run: the client's frames went through the zone's screen contrast and colour"

# Each kind of thing the start map shows is seen in the client's last frame:
# the client logs, per kind, an actor and the screen rectangle the renderer
# projected for it ("Seen <Kind> <Actor>: (x0, y0)-(x1, y1)"). For each such
# actor the client runs again, the same way, on a disc whose start map keeps
# that actor undrawn (ashgrove-content -undrawn); the check then requires
# each rectangle of the last frame to differ from the same frame without its
# actor, and every kind it knows to be in the log.
SEEN="$OUT/without"
rm -rf "$SEEN"
mkdir -p "$SEEN"
seen_actors=$(sed -n 's/^Seen [A-Za-z]* \([A-Za-z0-9_]*\): .*/\1/p' "$BUILD/client.log" | sort -u)
[ -n "$seen_actors" ] || fail "run: the client's log names nothing seen in its last frame"
without_actor() {
  "$BUILD/tools/ContentGen/ashgrove-content" -undrawn "$1" "$SEEN/disc-$1" > /dev/null &&
    ASHGROVE_SCRIPT="$CLIENT_SCRIPT" ASHGROVE_DISC="$SEEN/disc-$1" ASHGROVE_FLASH="$SEEN/flash-$1" \
      ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES="$SEEN/$1" ASHGROVE_SOUND="$SEEN/$1.wav" \
      "$BUILD/engine/ashgrove" testleve2 -novideo "QUITAFTER=$CLIENT_QUITAFTER" > "$SEEN/$1.log" 2>&1
}
for actor in $seen_actors; do
  mkdir -p "$SEEN/flash-$actor"
  without_actor "$actor" &
done
for job in $(jobs -p); do
  wait "$job" || fail "run: a client run without one of the seen actors failed (its log: $SEEN/<actor>.log)"
done
if ! "$BUILD/tests/ashgrove-run-check" "$OUT/client" "$OUT/client.wav" 1 2 1000 -seen "$BUILD/client.log" "$SEEN"; then
  fail "run: the client's last frame does not show each kind of thing the start map holds"
fi
rm -rf "$SEEN"/disc-* "$SEEN"/flash-* "$SEEN"/*.wav
echo "run: the client's last frame shows each kind of thing the start map holds"
# The start map's AI (the walker's route walker) in the client's first two
# seconds: its route over the navigation network to its goal runs through
# the sliding door's two markers; the door opens on its trigger for its
# pawn; it reaches the trigger and then the route's first point; it hears
# the player's pawn land and sees it.
ai_route=$(sed -n 's/^AI \([A-Za-z0-9_]*\): route to \([A-Za-z0-9_]*\): \(.*AutoDoor[0-9]* AutoDoor[0-9]* .*\)$/\1 to \2: \3/p' \
  "$BUILD/client.log" | head -n 1)
[ -n "$ai_route" ] || fail "run: the client's AI found no route through the sliding door's markers"
echo "run: the client's AI $ai_route"
need "$BUILD/client.log" "^AI [A-Za-z0-9_]*: door [A-Za-z0-9_]* opens on Trigger[0-9]* for Pawn[0-9]*\$" \
  "run: the client's sliding door did not open for the AI's pawn"
need "$BUILD/client.log" "^AI [A-Za-z0-9_]*: reached Trigger[0-9]* at " "run: the client's AI did not reach the door's trigger"
need "$BUILD/client.log" "^AI [A-Za-z0-9_]*: reached PathNode[0-9]* at " \
  "run: the client's AI did not reach the first point of its route"
player_pawn=$(sed -n 's/^Player 0: pawn \([A-Za-z0-9_]*\) ends at .*/\1/p' "$BUILD/client.log")
for sense in hear see; do
  need "$BUILD/client.log" "^AI [A-Za-z0-9_]*: ${sense}s $player_pawn\$" "run: the client's AI did not $sense the player's pawn"
done
echo "run: the client's AI opened the door on its trigger, reached $(grep -c '^AI [A-Za-z0-9_]*: reached ' "$BUILD/client.log") points, heard and saw the player's pawn $player_pawn"

# The game's own actors in the start map's north-west corner, behind the
# player start, in the client's run: the patrol's AI goes to cover by its
# route to a strategic point ("AI C: route to StrategicPoint0: ..."), then
# walks its loop of three patrol points ("AI C: reached PatrolPointN at
# ..."), opening the swinging double door and the trap door on their
# triggers, and its AI pattern runs its state code ("Pattern P: says
# "1-2-3", always ticks 1"); the arm drill puts the player's first-person arm through its
# notifications in one hand and in two ("Arm of C: mode M (Name)", at least
# ten modes), freezes the level for a moment ("Level L: frozen 1", then 0),
# and keeps the game's variables in save slot 0 ("Slot 0 of C keeps
# "ChapterReached=3,"") and restores them from it.
need "$BUILD/client.log" "^AI PatrolWalker[0-9]*: route to StrategicPoint[0-9]*: " \
  "run: the client's patrol found no route to its cover point"
need "$BUILD/client.log" "^AI PatrolWalker[0-9]*: reached StrategicPoint[0-9]* at " \
  "run: the client's patrol did not reach its cover point"
patrolled=$(sed -n 's/^AI PatrolWalker[0-9]*: reached \(PatrolPoint[0-9]*\) at .*/\1/p' "$BUILD/client.log" | sort -u | wc -l)
[ "$patrolled" -ge 3 ] || fail "run: the client's patrol reached $patrolled of its three patrol points"
for door in DoorSwinging DoorTrap; do
  need "$BUILD/client.log" "^AI PatrolWalker[0-9]*: door $door[0-9]* opens on Trigger[0-9]* for PatrolPawn[0-9]*\$" \
    "run: the client's $door did not open on its trigger for the patrol's pawn"
done
need "$BUILD/client.log" '^Pattern PatrolPattern[0-9]*: says "1-2-3", always ticks 1$' \
  "run: the client's patrol pattern did not run its state code"
echo "run: the client's patrol went to cover, walked its $patrolled patrol points and opened the swinging and trap doors; its pattern ran"
modes=$(sed -n 's/^Arm of [A-Za-z0-9_]*: mode \([0-9]*\) .*/\1/p' "$BUILD/client.log" | sort -u | wc -l)
[ "$modes" -ge 10 ] || fail "run: the client's arm drill took the player's arm through $modes modes (10 at least)"
need "$BUILD/client.log" '^Slot 0 of [A-Za-z0-9_]* keeps "ChapterReached=3,"$' \
  "run: the client's player controller kept no game variables in save slot 0"
for state in 1 0; do
  need "$BUILD/client.log" "^Level testleve2: frozen $state\$" "run: the client's arm drill did not freeze the level and let it go"
done
echo "run: the client's arm took $modes modes of its drill in one hand and two, the level froze for a moment, and save slot 0 kept the game's variables"

# The player's fight: its pawn holds its gun and its arm ("Player 0: pawn P
# holds W with N rounds, its arm A"); each shot costs a round ("Player 0:
# shot of W, ammunition N, from ... hits T at (x, y, z)"), and the first hits
# the pawn the crosshair locked onto; the sword's slice ("Slice: direction
# D, ...", D 2 to 11 for the remote's slices) hurts that pawn ("Pawn T: hurt
# to health H at ..."); hurt to no health it dies into a ragdoll ("Pawn T:
# dies into a ragdoll at ...") that lies on the floor at the end of the run
# ("Ragdoll of T: at rest|moving after S s, its body at (x, y, z)", the body
# within a capsule's height of Z 0); the first shot sounds in the mix at the
# time the log gives it ("Sound GunShot: played by W at T s of the clock",
# the file starting at "Sound file: starts at S s of the clock"), louder than
# the level's background there.
need "$BUILD/client.log" "^Player 0: pawn [A-Za-z0-9_]* holds PlayerGun[0-9]* with [0-9]* rounds, its arm PC_Arm[0-9]*" \
  "run: the client's player's pawn holds no gun or has no arm"
rounds=$(sed -n 's/^Player 0: pawn .* holds .* with \([0-9]*\) rounds, .*/\1/p' "$BUILD/client.log" | head -n 1)
shots=$(grep -c "^Player 0: shot of " "$BUILD/client.log" || true)
left=$(sed -n 's/^Player 0: shot of .*, ammunition \([0-9]*\), .*/\1/p' "$BUILD/client.log" | tail -n 1)
if [ "$shots" -lt 1 ] || [ "$left" != $((rounds - shots)) ]; then
  fail "run: the client's gun did not fire by the B trigger, a round a shot ($shots shots, $rounds rounds, ${left:-none} left)"
fi
target=$(sed -n 's/^Player 0: shot of .* hits \(Pawn[0-9]*\) at .*/\1/p' "$BUILD/client.log" | head -n 1)
[ -n "$target" ] || fail "run: no shot of the client's player hit a pawn"
echo "run: the client's player fired $shots shots, $rounds rounds down to $left, and hit $target"
# Each shot that hits throws sparks where it hit ("Player 0: shot hit T,
# sparks E at (x, y, z), frame F"), the first on the pawn it hit.
need "$BUILD/client.log" "^Player 0: shot hit $target, sparks [A-Za-z0-9_]* at (" \
  "run: the client's shot that hit $target threw no sparks there"
echo "run: $(grep -c '^Player 0: shot hit ' "$BUILD/client.log") of the client's shots threw sparks where they hit, $(grep -m 1 '^Player 0: shot hit ' "$BUILD/client.log" | sed 's/^Player 0: shot hit //')"
grep "^Player 0: shot of \|^Slice: \|^Pawn [A-Za-z0-9_]*: hurt \|^Pawn [A-Za-z0-9_]*: dies \|^Ragdoll of " "$BUILD/client.log" |
  sed 's/^/run:   /'
# The swing comes after the first shot; a slice read then is the swing's.
if ! awk '/^Player 0: shot of / { shot = 1 } shot && /^Slice: direction ([2-9]|1[01]), / { found = 1 } END { exit !found }' \
  "$BUILD/client.log"; then
  fail "run: the client's player's remote swing was read as no slice"
fi
need "$BUILD/client.log" "^Pawn $target: hurt to health " "run: the client's player's shots did not hurt $target"
need "$BUILD/client.log" "^Pawn $target: dies into a ragdoll at " "run: $target, hurt to no health, did not die into a ragdoll"
lying=$(sed -n "s/^Ragdoll of $target: \(at rest\|moving\) after .* s, its body at (\(.*\))$/\2/p" "$BUILD/client.log" | tail -n 1)
if [ -z "$lying" ] || ! echo "$lying" | awk -F', ' '{ exit !($3 > -20 && $3 < 40) }'; then
  fail "run: the ragdoll of $target does not lie on the floor (${lying:-no ragdoll at the end})"
fi
echo "run: $target died into a ragdoll that lies on the floor, its body at ($lying)"
# The sound file's time 0 on the clock, then the first shot's window in the
# file: its 0.15 s, and as long again for the mixer to take it up.
start=$(sed -n 's/^Sound file: starts at \([0-9.]*\) s of the clock$/\1/p' "$BUILD/client.log" | head -n 1)
[ -n "$start" ] || fail "run: the client's log does not say where its sound file starts"
shot=$(sed -n 's/^Sound GunShot: played by .* at \([0-9.]*\) s of the clock$/\1/p' "$BUILD/client.log" | head -n 1)
[ -n "$shot" ] || fail "run: the client's log holds no shot's sound"
window=$(awk -v s="$start" -v t="$shot" 'BEGIN { printf "%.3f %.3f", t - s, t - s + 0.3 }')
# shellcheck disable=SC2086
if ! "$BUILD/tests/ashgrove-run-check" "$OUT/client" "$OUT/client.wav" 1 2 burst $window; then
  fail "run: the client's first shot is not heard in its sound at its logged time"
fi
echo "run: the client's first shot sounds in $OUT/client.wav at its logged time, $shot s of the clock"

# The front end played by the road script $1 until 3 s after its last
# line, its frames in $2, its log in $3 ($4 says which run it is).
front_end_run() {
  local end
  end=$(printf '%s\n' "$1" | tr ';' '\n' | sed -n 's/^at \([0-9]*\)\..*/\1/p' | tail -n 1)
  rm -rf "$2"
  ASHGROVE_FRAMES="$2" ASHGROVE_SCRIPT="$1" run_program "$3" "$4" MenuOut -novideo "QUITAFTER=$((end + 3))"
}

# In the tutorial level the road goes on through the pause menu: the sound
# page's gauge dragged to silence and up to half, the fire button moved to
# A (kept in the profile when the game resumes), the level's statistics,
# the quit confirmation answered no, then, paused again, yes: back to the
# front end's main page.
front_end_pause_menu() {
  local level
  level=$(grep -n "^User interface for map K00TutoLook: menu set INGAMETUTO" "$BUILD/menu.log" | head -n 1 | cut -d: -f1)
  tail -n "+$level" "$BUILD/menu.log" > "$BUILD/menu-level.log"
  need "$BUILD/menu-level.log" "^Volume page: the gauge leaves the first player's volume at 0.500$" \
    "run: the sound page's gauge did not leave the volume at half"
  need "$BUILD/menu-level.log" "^Options of viewport 0 applied: volume 0.500, fire on JOY5," \
    "run: the fire button page did not move the fire button to A"
  need "$BUILD/menu-level.log" "^User configuration of player 0 written to profile ash$" \
    "run: the options changed in the level were not written to the profile"
  need "$BUILD/menu-level.log" "^START MenuOut$" "run: the quit confirmation's yes did not go back to the front end"
  [ "$(grep -c "^Menu frame [0-9]*: page Pause_Main_00 on top" "$BUILD/menu-level.log")" -ge 2 ] ||
    fail "run: the pause page was not shown again after the quit confirmation's no"
  echo "run: the pause menu: options (volume 0.5 on the sound page's gauge, fire on A, written to the profile), statistics, quit answered no then yes"
}

# A second front-end run on the same flash memory: the profile page lists
# "ash" and reads its options; "ash" typed again asks before overwriting
# (no; yes, then no at the confirmation; no); back to the profiles and
# play as "ash": the main page applies the options the level changed.
front_end_known_profile() {
  front_end_run "$("$BUILD/tools/ContentGen/ashgrove-content" --known-profile-script ash)" "$OUT/menu-again" \
    "$BUILD/menu-again.log" "the front end again"
  need "$BUILD/menu-again.log" "^User configuration of player 0 read from profile ash$" \
    "run: the second front-end run did not read the profile's options"
  [ "$(grep -c "^Message box MsgBox_Yes_No for action 11$" "$BUILD/menu-again.log")" -eq 2 ] ||
    fail "run: the second front-end run did not ask twice before overwriting the profile"
  need "$BUILD/menu-again.log" "^Message box MsgBox_Confirmation_Yes_No for action 51$" \
    "run: the overwrite question's yes did not ask for its confirmation"
  if grep -q "^Profile ash created$" "$BUILD/menu-again.log"; then
    fail "run: the second front-end run overwrote the profile it was told not to"
  fi
  need "$BUILD/menu-again.log" "^Options of viewport 0 applied: volume 0.500, fire on JOY5," \
    "run: the second front-end run's main page did not apply the options kept in the profile"
  if ! "$BUILD/tests/ashgrove-run-check" --menu "$BUILD/menu-again.log" "$OUT/menu-again" \
    P_PressA P_Profile P_Keyboard MsgBox_Yes_No MsgBox_Confirmation_Yes_No Main; then
    fail "run: a page of the second front-end run did not draw its texts where it placed them"
  fi
  echo "run: the second front-end run found the profile ash, asked before overwriting it (no, yes then no) and read back volume 0.5 and fire on A (its log: $BUILD/menu-again.log)"
}

# The front end walked as a player would, by the content generator's road
# script: the title's A, a new profile "ash" typed on the keyboard and saved
# from its box, the main page's chapters (opened by the development build's
# unlock code) to the first act's chapters and back, the main page's new
# game and save slot 1 dropped on the new-game page, which starts the
# tutorial level. Its frames go to
# $OUT/menu/; the program logs each shown frame whose top page or texts
# changed with the boxes of those texts, which the run check finds drawn.
front_end_run "$("$BUILD/tools/ContentGen/ashgrove-content" --front-end-script ash)" "$OUT/menu" \
  "$BUILD/menu.log" "the front end"
need "$BUILD/menu.log" "^User interface for map MenuOut: menu set MAIN" \
  "run: the front end's map did not load the main menu set"
echo "run: clean exit of the front end, its main menu set loaded"
need "$BUILD/menu.log" "^Menu frame [0-9]*: text [0-9A-F]* at [0-9 ]*: ash$" \
  "run: the keyboard page did not show the name typed"
need "$BUILD/menu.log" "^Profile ash created$" "run: the front end did not create the profile typed"
need "$BUILD/menu.log" "^START K00TutoLook?SAVE_SLOT=0$" "run: the slot dropped on the new-game page did not start the tutorial"
need "$BUILD/menu.log" "^User interface for map K00TutoLook: menu set INGAMETUTO" \
  "run: the tutorial level did not load its in-game menus"
echo "run: the front end's road: title, profiles, \"ash\" typed and saved, main, acts, chapters, back, new game, slot 1 dropped, the tutorial level"
front_end_pause_menu
if ! "$BUILD/tests/ashgrove-run-check" --menu "$BUILD/menu.log" "$OUT/menu" \
  P_PressA P_Profile P_Keyboard MsgBox_Save Main P_Acts Act1 P_NewGame \
  Pause_Main_00 Options Sound Pause_Options_FireSystem Pause_Statistics_Statistics Pause_Quit_00; then
  fail "run: a front-end page did not draw its texts where it placed them"
fi
# The road ends on the credits: the pause menu's quit brings back the main
# page, whose credits button shows the credits page. Its rich text rises
# through its box on the page's clock (the log tells, frame by frame, where
# its glyphs went, the lines its box shows and how far it has moved); the
# run check finds the glyphs of the credits' frames drawn; A, once the
# scroll has ended, takes the front end back to its map.
need "$BUILD/menu.log" "^Menu frame [0-9]*: page Credits on top" "run: the main page's credits button did not show the credits"
awk '/^Menu frame [0-9]+: page /{ on = ($5 == "Credits") } on' "$BUILD/menu.log" > "$BUILD/menu-credits.log"
scroll=$(sed -n 's/^Menu frame [0-9]*: rich text [0-9A-F]*: \([0-9]* lines, [0-9]* to [0-9]* shown\), scrolled \([0-9]*\) pixels$/\2 pixels (\1)/p' \
  "$BUILD/menu-credits.log")
first=$(printf '%s\n' "$scroll" | head -n 1)
last=$(printf '%s\n' "$scroll" | tail -n 1)
[ -n "$first" ] || fail "run: the credits page's log tells nothing of its rich text"
[ "${last%% *}" -gt "${first%% *}" ] || fail "run: the credits did not scroll: from $first to $last"
[ "${first#* }" != "${last#* }" ] || fail "run: the credits scrolled but showed the same lines: $first, $last"
if ! "$BUILD/tests/ashgrove-run-check" --menu "$BUILD/menu-credits.log" "$OUT/menu" Credits; then
  fail "run: the credits page did not draw its texts where it placed them"
fi
credits=$(grep -n "^Menu frame [0-9]*: page Credits on top" "$BUILD/menu.log" | tail -n 1 | cut -d: -f1)
tail -n "+$credits" "$BUILD/menu.log" | grep -q "^START MenuOut$" || fail "run: a key on the credits did not go back to the front end"
tail -n "+$credits" "$BUILD/menu.log" | grep -q "^User interface for map MenuOut: menu set MAIN" ||
  fail "run: the front end's map did not load again after the credits"
echo "run: the credits, from the main page's button: their rich text scrolled from $first to $last, then A went back to the front end"
# The tutorial level's HUD shows the tutorial's panel: the front end's road
# goes on to the pause menu and back to the front end, so a short run of the
# tutorial level alone shows it, its title and hint drawn in its last frame
# where the log places them.
rm -rf "$OUT/tutorial" "$OUT/tutorialflash"
mkdir -p "$OUT/tutorialflash"
FLASH="$OUT/tutorialflash" ASHGROVE_FRAMES="$OUT/tutorial" run_program "$BUILD/tutorial.log" "the tutorial level" K00TutoLook -novideo "QUITAFTER=1"
if ! "$BUILD/tests/ashgrove-run-check" --hud-texts "$OUT/tutorial" "$BUILD/tutorial.log" \
    Ainst_TutoContent/Txt_TutoTitle Ainst_TutoContent/Txt_TutoHint; then
  fail "run: the tutorial level does not show the tutorial's panel"
fi
echo "run: the tutorial level shows the tutorial's panel over its HUD"
# The panel's hint is a rich text ("HUD rich text E: N lines; ..."): its
# commands wrap it in its box onto two lines or more, draw the A button's
# glyph among its words (its letter where the log places it), and the words
# after the glyph in a colour that the panel's clock has blended away from
# the one of its first keyframe.
hint=$(grep '^HUD rich text Ainst_TutoContent/Txt_TutoHint: ' "$BUILD/tutorial.log" | tail -n 1)
[ -n "$hint" ] || fail "run: the tutorial level's log does not tell of its hint's rich text"
hint_lines=$(printf '%s\n' "$hint" | sed -n 's/^[^:]*: \([0-9]*\) lines; .*/\1/p')
[ "${hint_lines:-0}" -ge 2 ] || fail "run: the tutorial's hint is not wrapped onto two lines ($hint)"
printf '%s\n' "$hint" | grep -q 'area of [1-9][0-9]* x [1-9][0-9]* after character [1-9]' ||
  fail "run: the tutorial's hint draws no button glyph among its words ($hint)"
hint_last=$(printf '%s\n' "$hint" | sed 's/.*characters in \(([0-9, ]*)\) from \(([0-9, ]*)\)$/\1 \2/')
[ "${hint_last% (*}" != "(${hint_last#* (}" ] ||
  fail "run: the tutorial's hint did not blend its colour on the panel's clock ($hint)"
if ! "$BUILD/tests/ashgrove-run-check" --hud-texts "$OUT/tutorial" "$BUILD/tutorial.log" \
    Ainst_TutoContent/Txt_TutoHint Ainst_TutoContent/Txt_TutoHint/Txt_Glyph; then
  fail "run: the tutorial's hint or its button glyph is not drawn where the log places it"
fi
echo "run: the tutorial's hint: rich text on $hint_lines lines, the A button's glyph among its words, its colour blended to ${hint_last% (*}"
# The panel's style line is a rich text whose commands hold every kind of
# text command: a bold, an italic, an underlined, a shadowed, a raised, a
# spaced-out and a half-transparent word, then the tip from the HUD's string
# table in an area drawn inline; both drawn where the log places them.
styles=$(grep '^HUD rich text kinds Ainst_TutoContent/Txt_TutoStyles: ' "$BUILD/tutorial.log" | tail -n 1)
for kind in Font Color Opacity Bold Italic Underline TextString FontHeight ShadowColor \
    ShadowOffsetX ShadowOffsetY OffsetX OffsetY Tracking AreaInstance Interpolation; do
  printf '%s\n' "${styles#*: }" | tr ' ' '\n' | grep -qx "$kind" ||
    fail "run: the tutorial's style line has no $kind command ($styles)"
done
grep -q '^HUD text Ainst_TutoContent/Txt_TutoStyles/Txt_Tip: "and this tip from the table."' "$BUILD/tutorial.log" ||
  fail "run: the tutorial's style line does not show its tip from the string table"
if ! "$BUILD/tests/ashgrove-run-check" --hud-texts "$OUT/tutorial" "$BUILD/tutorial.log" \
    Ainst_TutoContent/Txt_TutoStyles Ainst_TutoContent/Txt_TutoStyles/Txt_Tip; then
  fail "run: the tutorial's style line or its tip is not drawn where the log places it"
fi
echo "run: the tutorial's style line: ${styles#*: }"
front_end_known_profile

# The split-screen match, walked from the front end by the content
# generator's road script on a flash memory of its own: a new profile "mp",
# the main page's multiplayer button, two players on the player-count page,
# the second map on the configuration page, whose game types, maps and
# weapons are the content cache's records ("Multiplayer set-up: ... offered
# as ..., cache record N"), and its start, which splits the screen in four:
# on his own quarter and with his own remote each player validates his
# skin (the second steps to his next one first) and his bonus, and the last
# to wait launches the match ("START M02Multi?..."). The match splits the
# screen in two, one above the other: each viewport has its remote, its
# player's controller and pawn, the multiplayer HUD actor and its HUD page;
# when the match ends each shows the scoreboard, its lines the players'
# names. Its frames go to $OUT/split/; the set-up's pages and the
# scoreboard must show their texts, and the match's frames before the
# scoreboards each viewport's room.
split_road=$("$BUILD/tools/ContentGen/ashgrove-content" --split-screen-script 2 mp)
split_end=$(printf '%s\n' "$split_road" | tr ';' '\n' | sed -n 's/^at \([0-9]*\)\..*/\1/p' | tail -n 1)
rm -rf "$OUT/split" "$OUT/splitflash"
mkdir -p "$OUT/splitflash"
FLASH="$OUT/splitflash" ASHGROVE_FRAMES="$OUT/split" ASHGROVE_SCRIPT="$split_road" \
  run_program "$BUILD/split.log" "the split-screen match" MenuOut -novideo "QUITAFTER=$((split_end + 6))"
for offer in "game type CBinst_ModeDM offered as \"DEATHMATCH\"" "map CBinst_Map2 offered as \"M02Multi\"" \
  "WEAPONS: GUN, from 1 cache records"; do
  need "$BUILD/split.log" "^Multiplayer set-up: $offer" "run: the configuration page did not offer from the content cache: $offer"
done
grep "^Multiplayer set-up: " "$BUILD/split.log" | sort -u | sed 's/^/run:   /'
need "$BUILD/split.log" "^START M02Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=2?" \
  "run: the last player to wait did not launch the match"
need "$BUILD/split.log" "^User interface for map M02Multi: menu set INGAMEMP" "run: the match did not load its split-screen HUD"
for player in 0 1; do
  need "$BUILD/split.log" "^Player $player: controller PC_PlayerController[0-9]* of class PC_PlayerController, pawn " \
    "run: the match's player $player has no controller or pawn"
  need "$BUILD/split.log" "^Player $player: HUD actor MPHudNative[0-9]* of class MPHudNative bound to viewport " \
    "run: the match's player $player has no multiplayer HUD actor"
  need "$BUILD/split.log" "^Viewport $player: 640 x 180 at (0, [0-9]*), remote $player, .*pages: HudMulti$player Dead_ScoreBoard_Multi_DM00$" \
    "run: viewport $player of the match does not show its HUD page and the scoreboard"
  need "$BUILD/split.log" "^Menu frame [0-9]*: text [0-9A-F]* at [0-9 ]*: PLAYER $((player + 1))$" \
    "run: the scoreboard does not name PLAYER $((player + 1))"
done
grep "^Viewport [0-9]: \|^Player [0-9]: \(controller\|HUD actor\)" "$BUILD/split.log" | sed 's/^/run:   /'
# The match's round is the killer cycle's first: it ends at the cycle's
# duration for it, and the scoreboard above follows that end.
need "$BUILD/split.log" "^Killer cycle MPKillerCycle[0-9]*: 2 rounds, 3 objectives$" "run: the match did not read its killer cycle"
need "$BUILD/split.log" "^Killer cycle MPKillerCycle[0-9]*: round 1 ends at its duration, 1 s, and the scoreboard follows$" \
  "run: the match's round did not end by its killer cycle"
grep "^Killer cycle " "$BUILD/split.log" | sed 's/^/run:   /'
if ! "$BUILD/tests/ashgrove-run-check" --menu "$BUILD/split.log" "$OUT/split" \
  Main MultiplayerCount MultiplayerConfig1 MultiplayerSkinChoice0 MultiplayerBonusChoice0 MultiplayerWaitScreen0 \
  Dead_ScoreBoard_Multi_DM00; then
  fail "run: a split-screen set-up page or the scoreboard did not draw its texts where it placed them"
fi
# The match's frames before its scoreboards: each viewport draws its room.
board=$(sed -n 's/^Menu frame \([0-9]*\): page Dead_ScoreBoard_Multi_DM00 on top.*/\1/p' "$BUILD/split.log" | head -n 1)
if ! "$BUILD/tests/ashgrove-run-check" --viewports "$BUILD/split.log" "$OUT/split" $((${board:-30} - 30)) "${board:-0}"; then
  fail "run: a viewport of the split-screen match does not show its room"
fi
echo "run: the split-screen road: main, multiplayer, 2 players, the cache's map, skins, bonuses, the match in two viewports, the scoreboard"
# The match's killer-mode HUD, driven by the map's KillerHudDriver through
# each player's multiplayer HUD actor: the objective's text, the points and
# the chrono, counted on by its beats. The last frame before a viewport's
# scoreboard covers its HUD shows them where the log places them
# ("Scoreboard of viewport V: over frame F", then that HUD's texts).
under=$(grep -n '^Scoreboard of viewport 0: over frame [0-9]*$' "$BUILD/split.log" | head -n 1)
[ -n "$under" ] || fail "run: the match's log does not tell of its HUD under the scoreboard"
KILLER="$OUT/split-killer"
rm -rf "$KILLER"
mkdir -p "$KILLER"
cp "$OUT/split/$(printf 'frame_%06d.png' "${under##* }")" "$KILLER/" ||
  fail "run: the match's frame ${under##* } before its scoreboard is not in $OUT/split"
tail -n "+$((${under%%:*} + 1))" "$BUILD/split.log" |
  awk '/^HUD text / { print; next } /^Scoreboard of viewport / { next } { exit }' > "$KILLER/hud.log"
for killer in 'Ainst_KillerObjective/ObjectiveText: "HANG UP THE PHONE"' 'Text_Killer_Points/Txt_NbPoint: "[1-9][0-9]* PTS"' \
  'Ainst_KillerChrono/T_Time_Chrono: "T+[1-9][0-9]*"'; do
  need "$KILLER/hud.log" "^HUD text $killer" "run: the match's killer-mode HUD does not show $killer"
done
if ! "$BUILD/tests/ashgrove-run-check" --hud-texts "$KILLER" "$KILLER/hud.log" \
    Ainst_KillerObjective/ObjectiveText Text_Killer_Points/Txt_NbPoint Ainst_KillerChrono/T_Time_Chrono; then
  fail "run: the match's killer-mode texts are not drawn where the log places them"
fi
echo "run: the match's killer-mode HUD: $(sed 's/^HUD text \([^:]*\): \(".*"\) .*/\2/' "$KILLER/hud.log" | sort -u | paste -sd, -) in frame ${under##* }"

# The menus' widgets and pages on the roads above: the configuration
# page's score limit on its slider (its knob dragged to 10, its + button
# and the remote's right: 12, each value shown beside it as the knob moves
# right), its time limit's box and that slider stepped by the remote from
# 1 to 3 minutes, which the launch command carries; the pause menu's
# option pages (vibrations, subtitles, sword move, target lock turned on
# and the medium aim sensitivity, applied at once; the sensitivity read
# back by the second front-end run), its statistics leading on to the
# level's objectives and its mastering level, and its sword skills; the
# profile page's list clicked on its profile, between its step buttons and
# beside its scroll bar; the main page's options, each option's page with
# its choices clicked (the current one shown disabled), and the controls.
knob_left() {
  sed -n "s/^Multiplayer set-up: $1 at $2 of .*, its knob at \([-0-9]*\) .*/\1/p" "$BUILD/split.log" | tail -n 1
}
for limit in "ScoreLimitTextInfo 0" "ScoreLimitTextInfo 10" "ScoreLimitTextInfo 12" "TimeLimitTextInfo 1" "TimeLimitTextInfo 3"; do
  [ -n "$(knob_left $limit)" ] || fail "run: the configuration page's slider did not set $limit"
done
if ! [ "$(knob_left ScoreLimitTextInfo 0)" -lt "$(knob_left ScoreLimitTextInfo 10)" ] ||
  ! [ "$(knob_left ScoreLimitTextInfo 10)" -lt "$(knob_left ScoreLimitTextInfo 12)" ] ||
  ! [ "$(knob_left TimeLimitTextInfo 1)" -lt "$(knob_left TimeLimitTextInfo 3)" ]; then
  fail "run: a limit slider's knob did not move right with its value"
fi
need "$BUILD/split.log" "^START M02Multi?.*?TIME=TimerGame?LIMIT=180$" "run: the match was not launched with the time limit set on its slider"
grep "^Multiplayer set-up: [A-Za-z]*LimitTextInfo " "$BUILD/split.log" | sed 's/^/run:   /'
for page in Pause_Statistics_Objectives Pause_Statistics_Mastering Pause_Skills_SwordAttack; do
  need "$BUILD/menu-level.log" "^Menu frame [0-9]*: page $page on top" "run: the pause menu did not show $page"
done
for page in Pause_Options_Vibrations Pause_Options_Subtitles Pause_Options_SwordMove Pause_Options_LockSystem \
  Pause_Options_AimSensibility; do
  need "$BUILD/menu-level.log" "^Menu frame [0-9]*: page $page on top" "run: the pause menu's options did not show $page"
done
need "$BUILD/menu-level.log" "^Options of viewport 0 applied: volume 0.500, fire on JOY5, sensitivity 1, lock 1, subtitles 1$" \
  "run: the option pages did not apply the medium sensitivity, the target lock and the subtitles"
need "$BUILD/menu-again.log" "^Options of viewport 0 applied: volume 0.500, fire on JOY5, sensitivity 1," \
  "run: the second front-end run did not read back the sensitivity set in the level"
need "$BUILD/menu-again.log" "^Profile page: list item 0 current of 1, drawn 0 to 0$" "run: the profile list did not take its profile's click"
for page in Options P_Options_Vibrations P_Options_Speaker P_Options_Subtitles P_Options_SwordMove P_Options_FireSystem \
  P_Options_LockSystem P_Options_AimSensibility P_Controls; do
  need "$BUILD/menu-again.log" "^Menu frame [0-9]*: page $page on top" "run: the main page's options did not show $page"
done
need "$BUILD/menu-again.log" "^Options of viewport 0 applied: volume 0.500, fire on JOY5, sensitivity 1, lock 1, subtitles 1$" \
  "run: the main page's option pages did not apply the fire button on A, the target lock and the subtitles"
echo "run: the limit sliders (score 10 dragged, 11 by +, 12 by the remote; time 3 minutes by the remote, in the launch), the option pages in the level and on the main page (sensitivity 1, lock 1, subtitles 1), the objectives, mastering and skills pages, the profile list's click"

# The second build, once: it starts its built-in front-end URL whatever it
# is given, and the reset button (pressed at 2 s) shuts its remotes down
# and restarts it, the stand-in's exit 13.
echo "run: ashgrove-second on $DISC"
set +e
ASHGROVE_DISC="$DISC" ASHGROVE_FLASH="$FLASH" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_TRACE=1 \
  ASHGROVE_SCRIPT="at 2s reset press; at 2.2s reset release" "$BUILD/engine/ashgrove-second" > "$BUILD/second.log" 2>&1
status=$?
set -e
[ "$status" -eq 13 ] || fail "run: the second build did not restart on its reset (status $status)"
need "$BUILD/second.log" "menu set MAIN" "run: the second build did not start its front end"
need "$BUILD/second.log" "^trace: WPADShutdown" "run: the second build's reset did not shut the remotes down"
grep -v "^trace: " "$BUILD/second.log" | tail -n 5
echo "run: the second build started its front end and its reset shut the remotes down (its log: $BUILD/second.log)"

# The start-up movies. Without "-novideo" the program shows the strap
# warning (a released A ends its hold at 0.8 s), the legal notice for two
# seconds, then the company logo: each of its frames the log names by its
# display copy ("Movie frame N: <path> frame F at x0 y0 x1 y1") shows it,
# moving, in the middle of black, and its 440 Hz tone sounds while it plays.
MOVIE="$OUT/movie"
rm -rf "$MOVIE" "$OUT/movie.wav" "$OUT/movie.wav.part"
ASHGROVE_FRAMES="$MOVIE" ASHGROVE_SOUND="$OUT/movie.wav" ASHGROVE_SCRIPT="at 0.7s pad 0 press A; at 0.8s pad 0 release A" \
  run_program "$BUILD/movie.log" "the movie run" MenuOut "QUITAFTER=1"
first=$(sed -n 's/^Movie frame \([0-9]*\): \.\.\/logo25[_43]*\.thp frame 0 .*/\1/p' "$BUILD/movie.log" | head -n 1)
# The warning's fades and the legal notice take 180 frames at least.
[ -n "$first" ] && [ "$first" -gt 180 ] || fail "run: the logo did not play after the strap warning and the legal notice"
if ! "$BUILD/tests/ashgrove-run-check" --movie "$BUILD/movie.log" "$MOVIE" "$OUT/movie.wav" 440; then
  fail "run: the logo's frames or tone do not show the movie"
fi
echo "run: the warning, the legal notice and the logo from frame $first showed (its frames: $MOVIE/, its sound: $OUT/movie.wav)"
# After its reset the console starts the second build again with "-r": it
# plays the trailer (20 frames), looping until a button is released (A at
# 0.6 s), then starts its front end; its reset at 2 s ends the run again.
TRAILER="$OUT/trailer"
rm -rf "$TRAILER"
set +e
ASHGROVE_DISC="$DISC" ASHGROVE_FLASH="$FLASH" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES="$TRAILER" \
  ASHGROVE_SCRIPT="at 0.5s pad 0 press A; at 0.6s pad 0 release A; at 2s reset press; at 2.2s reset release" \
  "$BUILD/engine/ashgrove-second" -r > "$BUILD/trailer.log" 2>&1
status=$?
set -e
[ "$status" -eq 13 ] || fail "run: the restarted second build did not end on its reset (status $status)"
need "$BUILD/trailer.log" "menu set MAIN" "run: the restarted second build did not start its front end after the trailer"
shown=$(grep -c '^Movie frame [0-9]*: \.\./trailer[_43]*\.thp ' "$BUILD/trailer.log" || true)
[ "$shown" -gt 20 ] && [ "$shown" -lt 60 ] || fail "run: the trailer did not loop until the button's release ($shown frames)"
if ! "$BUILD/tests/ashgrove-run-check" --movie "$BUILD/trailer.log" "$TRAILER"; then
  fail "run: the trailer's frames do not show it"
fi
echo "run: the restarted second build looped its trailer for $shown frames until the button's release (its frames: $TRAILER/)"

# The start map's gallery in the west half of its room, behind the player
# start: a client on a disc whose player starts looking at it (ashgrove-content
# -gallery) names each show piece its last frame drew and where ("Shown
# <Actor> <What>: (x0, y0)-(x1, y1)", What its skin's class or "Sprite" and
# its style); a run on the same disc with all of them undrawn must differ in
# each rectangle. Its frames are in $OUT/gallery/with/.
GALLERY="$OUT/gallery"
rm -rf "$GALLERY"
mkdir -p "$GALLERY/flash" "$GALLERY/flash-without"
"$BUILD/tools/ContentGen/ashgrove-content" -gallery "$GALLERY/disc" > /dev/null ||
  fail "run: the content generator did not write the gallery's disc"
gallery_client() {
  ASHGROVE_DISC="$GALLERY/$1" ASHGROVE_FLASH="$GALLERY/$2" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 \
    ASHGROVE_FRAMES="$GALLERY/$3" ASHGROVE_SOUND="$GALLERY/$3.wav" \
    "$BUILD/engine/ashgrove" testleve2 -novideo "QUITAFTER=2" > "$GALLERY/$3.log" 2>&1 &&
    grep -q "^Exiting after [0-9]* frames" "$GALLERY/$3.log"
}
gallery_client disc flash with || fail "run: the gallery's client did not exit cleanly (its log: $GALLERY/with.log)"
shown=$(sed -n 's/^Shown \([A-Za-z0-9_]*\) .*/\1/p' "$GALLERY/with.log" | sort -u | paste -sd, -)
[ -n "$shown" ] || fail "run: the gallery's client names no show piece in its last frame"
"$BUILD/tools/ContentGen/ashgrove-content" -gallery -undrawn "$shown" "$GALLERY/disc-without" > /dev/null ||
  fail "run: the content generator did not write the gallery's disc without its pieces"
gallery_client disc-without flash-without without ||
  fail "run: the gallery's client without its pieces did not exit cleanly (its log: $GALLERY/without.log)"
# One piece of each material kind and sprite style the gallery holds.
GALLERY_KINDS="TexScaler TexEnvMap TexPannerTriggered VariableTexPanner TexOscillatorTriggered TexMatrix"
GALLERY_KINDS="$GALLERY_KINDS Combiner ColorModifier OpacityModifier MaterialSwitch FinalBlend Shader Texture Cubemap"
GALLERY_KINDS="$GALLERY_KINDS GlowMaterial RefractMaterial ScriptedTexture SpriteEmitter"
GALLERY_KINDS="$GALLERY_KINDS Sprite1 Sprite2 Sprite3 Sprite4 Sprite5 Sprite6 SkeletalMesh ShadowProjector"
GALLERY_KINDS="$GALLERY_KINDS ConstantColor FadeColor TexRotator TexOscillator"
# shellcheck disable=SC2086
if ! "$BUILD/tests/ashgrove-run-check" --shown "$GALLERY/with.log" "$GALLERY/with" "$GALLERY/without" $GALLERY_KINDS; then
  fail "run: the gallery's last frame does not show each of its pieces"
fi
echo "run: the gallery's last frame shows its $(grep -c '^Shown ' "$GALLERY/with.log") pieces (its frames: $GALLERY/with/)"
# The gallery's screen effects: a client on a disc whose west half glows
# and shines god rays and whose effects actor bends the view by its wave
# texture, blurs it and zooms it a little (ashgrove-content -gallery
# -effects). Its log tells each effect the script set ("Post effect <what>
# of viewport 0: ..."); every show piece of its last frame must be unlike
# the plain gallery's last frame there. Its frames are in $OUT/gallery/effects/.
mkdir -p "$GALLERY/flash-effects"
"$BUILD/tools/ContentGen/ashgrove-content" -gallery -effects "$GALLERY/disc-effects" > /dev/null ||
  fail "run: the content generator did not write the gallery's disc with its screen effects"
gallery_client disc-effects flash-effects effects ||
  fail "run: the gallery's client with screen effects did not exit cleanly (its log: $GALLERY/effects.log)"
for effect in "screen deform of viewport 0: texture GalleryWaves, 2 layers" "screen deform of viewport 0: to 0.80" \
  "gaussian blur of viewport 0: to 0.40" "radial blur of viewport 0: to 0.05" "sharpen of viewport 0: to 0.80"; do
  need "$GALLERY/effects.log" "^Post effect $effect" "run: the gallery's effects actor did not set its $effect"
done
need "$GALLERY/effects.log" "^Post effects: contrast 1, screen colour 1, god rays 1, glow 0.80, refraction 1$" \
  "run: the gallery's effect zone did not bring its contrast, tint, god rays and glow, nor its refraction"
if ! "$BUILD/tests/ashgrove-run-check" --shown "$GALLERY/effects.log" "$GALLERY/effects" "$GALLERY/with"; then
  fail "run: the gallery's screen effects do not change its last frame"
fi
echo "run: the gallery's screen effects bend, blur and brighten its last frame (its frames: $GALLERY/effects/)"
rm -rf "$GALLERY"/disc* "$GALLERY"/flash* "$GALLERY"/*.wav

# The render room, a map of its own (ashgrove-content writes RenderRoom):
# a client looks from its west zone, along its north wall's mirror, through
# an open portal into the east zone, misted by its zone's fog under the
# sky's view (the sky's box seen through its roof), past a lit box, a sign
# whose script draws on the canvas over the level (its numbered natives:
# tiles, texts, itself as an actor), a lens whose script lays a camera
# overlay over the player's view and has the HUD draw a green line across
# the room (both in the bare room too), sprites of two styles over one
# another, coronas turned, directed and lying flat, and two projectors on
# the floors. It names each show piece its last frame drew ("Shown <Actor>
# <What>: ..."); a run on a disc of the bare room (-bare-render-room: the
# pieces undrawn) must differ in each rectangle. Its frames are in
# $OUT/renderroom/with/.
ROOM="$OUT/renderroom"
rm -rf "$ROOM"
mkdir -p "$ROOM/flash" "$ROOM/flash-bare"
"$BUILD/tools/ContentGen/ashgrove-content" -bare-render-room "$ROOM/disc-bare" > /dev/null ||
  fail "run: the content generator did not write the bare render room's disc"
room_client() {
  ASHGROVE_DISC="$1" ASHGROVE_FLASH="$ROOM/$2" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 \
    ASHGROVE_FRAMES="$ROOM/$3" ASHGROVE_SOUND="$ROOM/$3.wav" \
    "$BUILD/engine/ashgrove" RenderRoom -novideo "QUITAFTER=2" > "$ROOM/$3.log" 2>&1 &&
    grep -q "^Exiting after [0-9]* frames" "$ROOM/$3.log"
}
room_client "$DISC" flash with || fail "run: the render room's client did not exit cleanly (its log: $ROOM/with.log)"
room_client "$ROOM/disc-bare" flash-bare bare ||
  fail "run: the bare render room's client did not exit cleanly (its log: $ROOM/bare.log)"
need "$ROOM/with.log" "^Projector [A-Za-z0-9_]*: attached, [1-9][0-9]* BSP projections of " \
  "run: the render room's projectors stored no projections on its floors"
# The easel's script draws through the canvas's natives called by name and
# keeps what its conversions and wrapping found: its place on the screen,
# the direction under the screen's middle (ahead, along +X), the player's
# camera in the west zone, its words wrapped into lines and the first one cut.
for found in "FoundScreen: (X=[1-9][0-9.]*,Y=[1-9]" "FoundDirection: (X=0\.[5-9]" "FoundCamera: (X=-[89][0-9][0-9]\." \
  "FoundTurn: (.*Yaw=2730" "FoundLines: [2-9]$" "FoundCut: \"\?THE\"\?$"; do
  need "$ROOM/with.log" "^Found RenderRoomEasel[0-9]* $found" "run: the render room's easel did not find \"$found\""
done
if ! "$BUILD/tests/ashgrove-run-check" --shown "$ROOM/with.log" "$ROOM/with" "$ROOM/bare" \
    Texture Projector Sprite0 Sprite3 Sprite6; then
  fail "run: the render room's last frame does not show each of its pieces"
fi
rm -rf "$ROOM"/disc* "$ROOM"/flash* "$ROOM"/*.wav
echo "run: the render room's last frame shows its $(grep -c '^Shown ' "$ROOM/with.log") pieces (its frames: $ROOM/with/)"

# The animation stage, a client of its own on the map "AnimStage", its
# frames in $OUT/stage/: its dancers of the stage's own character (their
# levels of detail built by the mesh tools) and a flag, each logged by the
# main loop ("Stage A: ..."). The performer counts its steps to 9 through
# its channels' loop, tween, bow played twice as fast, freeze, frame set by
# fraction and by frame, a wave on a second channel and a stop; the bow's
# notifies call its script by object and by an old notify's name (Bowed 1,
# Clapped 1), throw sparks at its head and in the air and take them away
# ("Stage spark S of A: at B, ...", "Stage spark S: gone"); the rigger wears
# its hat at the tag above its head, then at its right hand, and last
# changes into the character's mesh (step 5); a plinth holds its lamp at its
# static mesh's dummy "Top"; the speaker's head takes the
# lip-sync pose; the flag counts its steps to 9 on its vertex mesh, its
# flutter played; the dancers are drawn at levels of detail 0, 1 and 2 by
# their distance, one as its impostor; each kind of the scene's sub-actions runs; and the last
# frame shows each dancer other than it stood a second into the run.
STAGE="$OUT/stage"
rm -rf "$STAGE" "$OUT/stageflash" "$OUT/stage-early"
mkdir -p "$OUT/stageflash" "$OUT/stage-early"
FLASH="$OUT/stageflash" ASHGROVE_FRAMES="$STAGE" run_program "$BUILD/stage.log" "the animation stage" AnimStage -novideo "QUITAFTER=5"
for line in "StagePerformer[0-9]*: Step 9," "StagePerformer[0-9]*: Bowed 1," "StagePerformer[0-9]*: Clapped 1," \
  "StagePerformer[0-9]*: channel 2 plays Wave (animating 1" "StageFlag[0-9]*: Step 9," "StageFlag[0-9]*: channel 0 plays Flutter" \
  "StageRigger[0-9]*: holds Decoration[0-9]* at HatSpot," "StageRigger[0-9]*: holds Decoration[0-9]* at RArm," \
  "StagePlinth[0-9]*: holds Decoration[0-9]* at Top," "StageRigger[0-9]*: Step 5," \
  "StageSpeaker[0-9]*: channel 0 plays FEM_Face_Anger_type" "spark StageSpark[0-9]* of StagePerformer[0-9]*: at J_NPC_Head," \
  "spark StageSpark[0-9]* of StagePerformer[0-9]*: at None," "spark StageSpark[0-9]*: gone,"; do
  need "$BUILD/stage.log" "^Stage $line" "run: the animation stage did not log \"Stage $line\""
done
for level in 0 1 2; do
  need "$BUILD/stage.log" "^Stage [A-Za-z0-9_]*: level of detail $level, factor [0-9.]*, impostor 0," \
    "run: no dancer of the animation stage was drawn at level of detail $level"
done
need "$BUILD/stage.log" "^Stage [A-Za-z0-9_]*: level of detail 2, factor [0-9.]*, impostor 1," \
  "run: no dancer of the animation stage was drawn as its impostor"
for kind in Trigger CameraShake Orientation GameSpeed SceneSpeed Fade FOV SubTitle; do
  need "$BUILD/stage.log" "^Scene SceneManager[0-9]*: SubAction$kind SASTATUS_Expired," \
    "run: the animation stage's scene did not run its $kind sub-action to its end"
done
# The leaner's spine and head follow two outside points (its head leaning
# toward the viewer) for a second and a half, then sway back.
need "$BUILD/stage.log" "^Stage StageLeaner[0-9]*: 2 bones follow outside points (head controlled 1)," \
  "run: the animation stage's leaner did not bend its head onto its outside points"
need "$BUILD/stage.log" "^Stage StageLeaner[0-9]*: 0 bones follow outside points (head controlled 0)," \
  "run: the animation stage's leaner did not let its outside points go"
# The routiner plays the long routines out of the animation cache, each
# taking the room of one played before (the marathon all of it), its upper
# body swaying over them on a second channel from the spine up (tweened
# into in the mesh's space); it asks the stage's scene how long it lasts
# and aborts it, and shows the statistics' animation page (the flag's line)
# from its second routine to the marathon. The flag's flutter throws a
# spark up above it and takes it away.
for line in "Stage StageRoutiner[0-9]*: Step 5," "Stage StageRoutiner[0-9]*: channel 1 plays Sway (animating 1, tweening 1" \
  "Stage cache: StageMoves.Routine1 unpacked 0," \
  "Stage cache: StageMoves.Marathon unpacked 1," "Stage cache: StageMoves.Marathon unpacked 0," \
  "Stage StageRoutiner[0-9]*: scene lasts 2.00 s," "Scene SceneManager[0-9]*: running 0, aborted 1," \
  "Stage statistics: animation page 1," "Stage statistics: animation page 0," \
  "Stage spark StageSpark[0-9]* of StageFlag[0-9]*: at None," \
  "Stage StageFlag[0-9]*: sequence Flutter of group Gesture, 2 frames at 3.0 a second, notifies: 0.20 AnimNotify_Effect"; do
  need "$BUILD/stage.log" "^$line" "run: the animation stage did not log \"$line\""
done
# A notify late in the bow plays a chime of its dancer's sound set: the
# performer's (the bank's step, on the sound effects' channel) sounds on it
# and ends; the rigger, bowing without a sound set, plays nothing.
for line in "Sound StageChimeSound: played by StagePerformer[0-9]* at" \
  "Stage StagePerformer[0-9]*: sound set StageChimes playing 1," "Stage StagePerformer[0-9]*: sound set StageChimes playing 0,"; do
  need "$BUILD/stage.log" "^$line" "run: the animation stage did not log \"$line\""
done
if grep -q "^Sound StageChimeSound: played by StageRigger" "$BUILD/stage.log"; then
  fail "run: the animation stage's rigger, of no sound set, played the bow's chime"
fi
grep "^Stage [A-Za-z0-9_]*: Step \|^Stage [A-Za-z0-9_]*: level of detail \|^Stage [A-Za-z0-9_]*: holds " "$BUILD/stage.log" | sed 's/^/run:   /'
# The frame a second into the level (the loading screen's frames come
# before the level's: counted back from the last, the run's last frame).
frames=$(sed -n 's/^Exiting after \([0-9]*\) frames.*/\1/p' "$BUILD/stage.log" | tail -n 1)
last=$(find "$STAGE" -name 'frame_*.png' | sort | tail -n 1 | sed 's/.*frame_0*\([0-9]*\)\.png/\1/')
cp "$STAGE/$(printf 'frame_%06d.png' $((${last:-0} - ${frames:-0} + 26)))" "$OUT/stage-early/" ||
  fail "run: the animation stage wrote no frame a second into its level"
if ! "$BUILD/tests/ashgrove-run-check" --shown "$BUILD/stage.log" "$STAGE" "$OUT/stage-early" SkeletalMesh; then
  fail "run: a dancer of the animation stage does not move from a second in to its last frame"
fi
echo "run: the animation stage's dancers played, bowed, blended, froze, held a hat at their bones, spoke and drew by their distance (its frames: $STAGE/)"

# (3) The client run again, recording a demo typed on the development
# host's console, then a run playing it back. Both log every place the demo
# carries, by frame and channel ("-demotrace"): the playback must bring every
# actor to the place the recording sent, frame by frame, to the same end.
# The host serves its files from $OUT/host (the demo lands in its Demos
# folder, which the host makes as it creates the file); the playback reads
# the demo from the disc's Demos folder.
HOST="$OUT/host"
rm -rf "$HOST" "$DISC/Demos"
mkdir -p "$HOST" "$DISC/Demos"
host_dir=$(mktemp -d)
peer=
trap '[ -n "$peer" ] && kill "$peer" 2> /dev/null; rm -rf "$host_dir"' EXIT
# A client run (as run_client) with Line typed on the host's console once it connects.
run_with_host_line() {
  local line=$1
  shift
  printf '%s\n' "$line" > "$host_dir/line"
  rm -f "$host_dir/hio2"
  "$BUILD/tools/HostPeer/HostPeer" --socket "$host_dir/hio2" --root "$HOST" --in System \
    < "$host_dir/line" 2> "$host_dir/peer.log" &
  peer=$!
  for _ in $(seq 100); do
    [ -S "$host_dir/hio2" ] && break
    sleep 0.05
  done
  if ! [ -S "$host_dir/hio2" ]; then
    echo "run: the development host did not start: $(cat "$host_dir/peer.log")" >&2
    kill "$peer" 2> /dev/null || true
    exit 1
  fi
  ASHGROVE_HIO2="$host_dir/hio2" run_client "$@"
  kill "$peer" 2> /dev/null || true
  wait "$peer" 2> /dev/null || true
  peer=
}
# The places a demo run logged, one "frame F channel C Class at X Y Z" a line.
demo_places() {
  sed -n 's/^DemoTrace: //p' "$1"
}
run_with_host_line "DEMOREC t" "$BUILD/record.log" "$OUT/record" "$OUT/record.wav" testleve2 -demotrace
if ! grep -q '^Demo recording started to \.\.\\Demos\\t\.demo4' "$BUILD/record.log" || ! [ -s "$HOST/Demos/t.demo4" ]; then
  fail "run: the client did not record its demo to $HOST/Demos/t.demo4"
fi
echo "run: the client recorded its demo, $(stat -c %s "$HOST/Demos/t.demo4") bytes, to $HOST/Demos/t.demo4"
cp "$HOST/Demos/t.demo4" "$DISC/Demos/t.demo4"
# The playback loads the map before its frames come: it runs longer.
QUITAFTER=$((QUITAFTER * 2 + 1)) run_with_host_line "DEMOPLAY t" "$BUILD/playback.log" "$OUT/playback" \
  "$OUT/playback.wav" testleve2 -demotrace
need "$BUILD/playback.log" '^Demo \.\.\\Demos\\t\.demo4 ended: ' "run: the demo did not play back to its end"
recorded=$(demo_places "$BUILD/record.log")
played=$(demo_places "$BUILD/playback.log")
if [ -z "$recorded" ] || [ "$recorded" != "$played" ]; then
  echo "run: the played-back demo did not bring its actors to the places recorded:" >&2
  diff <(printf '%s\n' "$recorded") <(printf '%s\n' "$played") | head -n 10 >&2 || true
  exit 1
fi
# What the playback showed and played: the level through the recorded view.
if ! "$BUILD/tests/ashgrove-run-check" "$OUT/playback" "$OUT/playback.wav" "$QUITAFTER" $((QUITAFTER * 2)); then
  fail "run: the played-back demo's frames or sound do not show the game"
fi
# While the demo plays (its level is up from about 1.5 s on, for as long as
# the recording ran) the playback sounds as the recording did: each half
# second holds the light's 1 kHz hum and the wind under it at least half as
# loud as the recording's second where the client's sound is checked.
if ! "$BUILD/tests/ashgrove-run-check" --like "$OUT/record.wav" 1 2 "$OUT/playback.wav" 1.5 $((QUITAFTER + 1)) 1000; then
  fail "run: the played-back demo does not sound as its recording did"
fi
# Where the demo left each of its actors: the last place of each channel.
ends=$(printf '%s\n' "$recorded" | awk '{ last[$4] = $5 " " $7 ", " $8 ", " $9 } END { for (c in last) print "channel " c ": " last[c] }' | sort)
echo "run: the played-back demo brought its actors to the recorded places in all $(printf '%s\n' "$recorded" | wc -l) steps of its $(printf '%s\n' "$recorded" | awk '{ print $2 }' | sort -un | wc -l) frames; where they ended, in both runs:"
printf '%s\n' "$ends" | sed 's/^/run:   /'

echo "run: the client's frames are in $OUT/client/ (frame_NNNNNN.png), its sound is $OUT/client.wav"
echo "run: the front end's frames are in $OUT/menu/"
echo "run: the split-screen match's frames are in $OUT/split/"
echo "run: the runs' flash memory (profiles and saves) is $FLASH/"
echo "run: the demo is $HOST/Demos/t.demo4; its playback's frames are in $OUT/playback/, its sound is $OUT/playback.wav"
