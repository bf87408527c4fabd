#!/usr/bin/env bash
# The README's run: builds the program, its content generator and the run
# check, writes the built-in content to the disc, then plays each map of
# MAPS in order and judges it. What a map's runs are and what they must
# show lives beside the content that makes them, in
# tools/ContentGen/Checks/<Map>.checks (its grammar: RunChecks.h):
#   run <log> [status=N] [VAR=value...] ashgrove|ashgrove-second <args...>
#       one run of the program, its log in $LOGS/<log>; it must end with
#       status N (0 by default, and then after logging its frames)
#   runeach <log> "<pattern>" <run's words...>
#       one such run at once for each name the pattern's capture finds in
#       $LOGS/<log>, $EACH standing for it
#   do <shell words>
#       a step between runs: a disc to write, a frame to pick; it runs in
#       this shell, and the first of its commands that fails stops the run,
#       named by the file, line and command (scripts/run-steps.sh); a line
#       that is not valid shell stops it before any run
# and every check, which ashgrove-run-check --checks judges on the logs once
# the map's runs are done, one verdict line each ("run: <Map>.<Check>: ok
# ..." or "... FAILED ..."). Exits with 0 when every run ended as it must
# and every check held, else 1 at the first map that failed.
# Environment: ASHGROVE_BUILD_DIR (default build), ASHGROVE_JOBS (the
# build's jobs), ASHGROVE_DISC (default data/disc), ASHGROVE_OUT (frames,
# sound and flash memory, default data/out), ASHGROVE_LOGS (the runs' logs,
# default the build folder), ASHGROVE_RUN_LIMIT (seconds a program may
# run before it is stopped and its run fails, default 240), QUITAFTER (seconds of the
# virtual clock of the main runs, 2 or more, default 2), MAPS (the maps
# to play, default all, in the order below).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/run-steps.sh
BUILD=${ASHGROVE_BUILD_DIR:-build}
DISC=${ASHGROVE_DISC:-$PWD/data/disc}
OUT=${ASHGROVE_OUT:-$PWD/data/out}
QUITAFTER=${QUITAFTER:-2}
LOGS=${ASHGROVE_LOGS:-$BUILD}
mkdir -p "$LOGS"
# The runs' flash memory (profiles and saves): a folder of their own, empty at the start.
FLASH="$OUT/flash"
CHECKS=tools/ContentGen/Checks
# A runeach line's name for each of its runs.
EACH=
CONTENT="$BUILD/tools/ContentGen/ashgrove-content"
RUNCHECK="$BUILD/tests/ashgrove-run-check"
JOBS=${ASHGROVE_JOBS:-$(nproc)}
MAPS=${MAPS:-"testleve2 PawnYard PhysicsYard MenuOut K00TutoLook Campaign M02Multi Second Movie Gallery RenderRoom AnimStage Demo Crash"}
export BUILD DISC OUT QUITAFTER LOGS FLASH CONTENT RUNCHECK
if ! [ "$QUITAFTER" -ge 2 ] 2>/dev/null; then
  echo "run: QUITAFTER must be a whole number of seconds, 2 or more (the client's sound is checked from 1 s to 2 s)" >&2
  exit 1
fi
for map in $MAPS; do
  [ -f "$CHECKS/$map.checks" ] || fail "run: no checks for $map in $CHECKS"
done
check_step_lines $(for map in $MAPS; do echo "$CHECKS/$map.checks"; done) || fail "run: a checks file does not parse (above)"
scripts/setup.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" -j "$JOBS" --target ashgrove ashgrove-second ashgrove-content ashgrove-run-check HostPeer
"$CONTENT" "$DISC"
rm -rf "$FLASH"
mkdir -p "$FLASH"

# run <log> [status=N] [VAR=value...] <program> <args...>: the program on the
# disc with the virtual clock and its log; earlier frames and sound it names go first.
run_program() {
  local log=$1 want=0 status
  local -a env=(ASHGROVE_DISC="$DISC" ASHGROVE_FLASH="$FLASH" ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1)
  shift
  case $1 in status=*) want=${1#status=}; shift ;; esac
  while [[ $1 =~ ^[A-Z_0-9]+= ]]; do
    case $1 in
      ASHGROVE_FRAMES=* | ASHGROVE_SOUND=*) rm -rf "${1#*=}" "${1#*=}.part"; mkdir -p "$(dirname "${1#*=}")" ;;
      ASHGROVE_FLASH=*) mkdir -p "${1#*=}" ;;
      # A disc of its own for the run, written first.
      PREPARE=*) ${1#*=} > /dev/null 2>&1 || fail "run: $log: could not prepare: ${1#*=}"; shift; continue ;;
      # Lines typed on the development host's console once the program
      # connects, " | " between two; the program takes one a frame.
      HOSTLINE=*) start_host "${1#*=}"; env+=(ASHGROVE_HIO2="$HOSTDIR/hio2"); shift; continue ;;
    esac
    env+=("$1")
    shift
  done
  echo "run: $log: $* on $DISC"
  set +e
  run_limited env "${env[@]}" "$BUILD/engine/$@" > "$LOGS/$log" 2>&1 < /dev/null
  status=$?
  set -e
  stop_host
  if [ "$status" -eq 124 ]; then
    tail -n 20 "$LOGS/$log" >&2
    fail "run: $log did not end within $RUN_LIMIT s and was stopped (its log: $LOGS/$log)"
  fi
  if [ "$status" -ne "$want" ] || { [ "$want" -eq 0 ] && ! grep -q "^Exiting after [0-9]* frames" "$LOGS/$log"; }; then
    tail -n 20 "$LOGS/$log" >&2
    fail "run: $log did not end as it must (status $status, not $want; its log: $LOGS/$log)"
  fi
}

# The development host, serving $OUT/host, with Line typed on its console.
HOSTDIR=$(mktemp -d)
peer=
trap 'run_status=$?; [ -n "$peer" ] && kill "$peer" 2> /dev/null; rm -rf "$HOSTDIR"; step_exit $run_status' EXIT
start_host() {
  printf '%s\n' "$1" | sed 's/ | /\n/g' > "$HOSTDIR/line"
  rm -f "$HOSTDIR/hio2"
  mkdir -p "$OUT/host"
  "$BUILD/tools/HostPeer/HostPeer" --socket "$HOSTDIR/hio2" --root "$OUT/host" --in System \
    < "$HOSTDIR/line" 2> "$HOSTDIR/peer.log" &
  peer=$!
  for _ in $(seq 100); do
    [ -S "$HOSTDIR/hio2" ] && return
    sleep 0.05
  done
  fail "run: the development host did not start: $(cat "$HOSTDIR/peer.log")"
}
stop_host() {
  [ -n "$peer" ] || return 0
  kill "$peer" 2> /dev/null || true
  wait "$peer" 2> /dev/null || true
  peer=
}

# runeach <log> "<pattern>" <run's words>: one run per name found, JOBS at once.
run_each() {
  local list=$1 pattern=$2 rest=$3
  local -a names
  mapfile -t names < <("$RUNCHECK" --each "$LOGS/$list" "$pattern")
  [ "${#names[@]}" -gt 0 ] || fail "run: $LOGS/$list names nothing for $pattern"
  rm -f "$HOSTDIR/failed"
  for EACH in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
      wait -n || true
    done
    eval "set -- $rest"
    { run_program "$@" > /dev/null || touch "$HOSTDIR/failed"; } &
  done
  wait
  ! [ -e "$HOSTDIR/failed" ] || fail "run: a run of $rest failed (its log in $LOGS/)"
}

for map in $MAPS; do
  play_map "$map"
done
echo "run: every map played and held its checks; frames and sound are in $OUT/, the logs in $LOGS/"
