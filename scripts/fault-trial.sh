#!/usr/bin/env bash
# The fault trial: how strong the run and the tests are. Each fault of
# scripts/faults/*.patch is a small change to product code that the run's
# maps play (a constant off, a sign turned, a call dropped, two factors
# swapped); one at a time it is applied to a copy of the sources, the
# program and the tests are rebuilt, the maps the fault names are played by
# scripts/run.sh and the test suite runs beside them; then the fault is
# taken out again. The report says for each fault whether the run, the
# tests, both or neither caught it, with the checks and tests that failed
# and what the fault breaks, and the figures over all of them.
#
#   scripts/fault-trial.sh [--at <commit>] [--report] [<fault>...]
#   scripts/fault-trial.sh --sample <n> --seed <seed> [--at <commit>] [--drawn-at <commit>] [--report]
#
# --at <commit>  the sources tried are that commit's (default HEAD), the
#                faults always this checkout's
# --drawn-at <commit>  (sampled) the draw is made on that commit's text, the
#                one the coverage counts are of, and each mutant is carried
#                to the line of the tried commit that holds the same text
#                (one whose line is gone is counted apart): the same mutants
#                tried again after the checks have changed
# --report       prints the report of the results kept, trying nothing
# <fault>        only the faults named (their file names without .patch)
#
# A fault file starts with its header, then the change as a unified diff
# of the tree (git diff):
#   Fault: what the change does to the code
#   Breaks: what a player would notice, or what goes wrong
#   Maps: the maps of scripts/run.sh that play the code
# Everything lives in one folder of its own, ASHGROVE_TRIAL_DIR (default
# build-faults): the sources (src/), their build (build/, rebuilt
# incrementally), the disc and outputs of the runs, and results/ (a file
# per fault, kept across runs: a fault already tried on the same sources
# and the same patch is not tried again; remove results/ to try them all).
# ASHGROVE_JOBS (default 6) is what the trial uses at most: the build's
# jobs, and while a fault is judged two for the run and the rest for the
# tests. A test that fails is run again alone before it counts; the plain
# sources are tried first and a map or test failing there stops the trial.
#
# The sampled mode (--sample) tries faults nobody wrote: from the product's
# lines the run executes (engine/, audio/, platform/, tools/, the run's
# watch left out), as the coverage build's per-map counts say
# (ASHGROVE_COVERAGE_BUILD, default build-coverage, after
# scripts/coverage.sh run with one group per map), a draw the seed orders
# and, on each drawn line, one change by an operator chosen at random among
# those that apply (scripts/fault-sample.py draws and applies them). Each
# mutant is rebuilt; one whose objects are the plain ones once stripped of
# their debugging data, or that does not build, is counted apart, as are
# those scripts/faults/sampled.notes argues no input could show ("<id>
# <file>:<line>: why", a line each). Then the maps that execute its line
# are played, in the run's order, up to the first that fails, and the tests
# of the programs that link its changed objects run up to the first that
# fails. Mutants are tried in parallel slots, each a copy of one built tree
# mounted on the same paths (/trial/src, /trial/build, in a mount namespace
# of its own: unshare needs root), so the compiler's cache serves them all;
# ASHGROVE_JOBS is shared among ASHGROVE_SLOTS slots (default half the
# jobs). It goes on until <n> mutants count; results are kept per mutant in
# build-faults/sampled/results/, so an interrupted trial goes on where it
# stopped (a file build-faults/sampled/stop stops it once the mutants in
# hand are tried), and the report (--report) lists each mutant and the
# figures.
set -euo pipefail
cd "$(dirname "$0")/.."
HERE=$PWD
FAULTS=$HERE/scripts/faults

# The sampled mode, --sample N --seed S (see above).
sampled_trial() {
  local dir=$TRIAL/sampled cov=${ASHGROVE_COVERAGE_BUILD:-$HERE/build-coverage}
  local slots=${ASHGROVE_SLOTS:-$((JOBS / 2))} commit notes=$FAULTS/sampled.notes
  [ "$slots" -ge 1 ] || slots=1
  local per=$((JOBS / slots))
  [ "$per" -ge 1 ] || per=1
  commit=$(git rev-parse --short "$AT")
  mkdir -p "$dir/results"
  if [ "$REPORT_ONLY" = 1 ]; then
    python3 scripts/fault-sample.py report "$dir" "$SEED" "$SAMPLE" "$notes" "$commit"
    return
  fi
  [ "$(id -u)" = 0 ] || { echo "fault-trial: the sampled mode mounts its slots' trees, as root" >&2; exit 2; }
  # One trial at a time in the slots.
  exec 9> "$dir/lock"
  flock -n 9 || { echo "fault-trial: another sampled trial runs in $dir" >&2; exit 1; }
  rm -f "$dir/stop"
  # Which maps execute each line, from the groups of the coverage run that have ended.
  python3 scripts/fault-sample.py lines "$cov" "$dir/lines"
  # The first slot: the commit's sources and their build, on the slots' paths.
  local first=$dir/slot1
  if [ "$(cat "$first/src/.trial-commit" 2> /dev/null)" != "$commit" ]; then
    # The build goes too: kept for the sources of another commit, it once
    # compiled a file against a precompiled header of the old ones.
    rm -rf "$first/src" "$first/build"
    mkdir -p "$first/src" "$first/build"
    git archive "$commit" | tar -x -C "$first/src"
    echo "$commit" > "$first/src/.trial-commit"
  fi
  local drawn=$commit
  [ -z "$DRAWN_AT" ] || drawn=$(git rev-parse --short "$DRAWN_AT")
  python3 scripts/fault-sample.py draw "$dir/lines/lines.json" "$commit" "$SEED" "$dir/draw-$SEED.json" 600 "$drawn"
  mkdir -p /trial/src /trial/build
  in_slot() {   # in_slot <n> <command>: the command on slot n's tree
    unshare --mount --propagation private bash -c \
      "mount --bind '$dir/slot$1/src' /trial/src && mount --bind '$dir/slot$1/build' /trial/build && cd /trial/src && $2"
  }
  echo "fault-trial: building the plain sources of $commit in $first"
  in_slot 1 "cmake -S /trial/src -B /trial/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF > /dev/null &&
    cmake --build /trial/build -j $JOBS" > "$dir/results/plain.build" 2>&1 ||
    { tail -n 30 "$dir/results/plain.build" >&2; echo "fault-trial: the plain sources do not build" >&2; exit 1; }
  # The plain tests once: a test failing there stops the trial.
  if [ "$(cat "$dir/results/plain-tests.commit" 2> /dev/null)" != "$commit" ]; then
    in_slot 1 "ctest --test-dir /trial/build -j $JOBS --timeout 300" > "$dir/results/plain.tests" 2>&1 ||
      in_slot 1 "ctest --test-dir /trial/build --rerun-failed --timeout 300" > "$dir/results/plain.retests" 2>&1 ||
      { grep -A 20 'tests FAILED' "$dir/results/plain.retests" >&2; echo "fault-trial: the plain tests fail" >&2; exit 1; }
    echo "$commit" > "$dir/results/plain-tests.commit"
  fi
  # The other slots: copies of the first, taken up again when its commit moves on.
  local s
  for s in $(seq 2 "$slots"); do
    if [ "$(cat "$dir/slot$s/src/.trial-commit" 2> /dev/null)" != "$commit" ]; then
      rm -rf "$dir/slot$s"
      mkdir -p "$dir/slot$s"
      cp -a --reflink=auto "$first/src" "$first/build" "$dir/slot$s/"
    fi
  done
  { scripts/measured-on.sh "$JOBS" | sed "s/at commit [^,]*/at commit $commit/" | tr -d '\n'
    [ "$drawn" = "$commit" ] && echo || echo ", drawn at $drawn"; } > "$dir/stamp"
  echo "fault-trial: sampled, seed $SEED, $SAMPLE mutants that count, $slots slots of $per jobs: $(cat "$dir/stamp")"
  python3 scripts/fault-sample.py trial "$dir" "$SEED" "$SAMPLE" "$slots" "$per" "$commit" "$notes"
  python3 scripts/fault-sample.py report "$dir" "$SEED" "$SAMPLE" "$notes" "$commit" | tee "$dir/report-$SEED.txt"
}
TRIAL=${ASHGROVE_TRIAL_DIR:-$HERE/build-faults}
JOBS=${ASHGROVE_JOBS:-6}
AT=HEAD
DRAWN_AT=
REPORT_ONLY=0
NAMED=()
SAMPLE=
SEED=
while [ $# -gt 0 ]; do
  case $1 in
    --at) AT=$2; shift 2 ;;
    --drawn-at) DRAWN_AT=$2; shift 2 ;;
    --sample) SAMPLE=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --report) REPORT_ONLY=1; shift ;;
    -*) echo "fault-trial: no option $1" >&2; exit 2 ;;
    *) NAMED+=("$1"); shift ;;
  esac
done
[ "$JOBS" -ge 3 ] 2> /dev/null || { echo "fault-trial: ASHGROVE_JOBS must be 3 or more" >&2; exit 2; }
if [ -n "$SAMPLE$SEED" ]; then
  [ "$SAMPLE" -ge 1 ] 2> /dev/null && [ -n "$SEED" ] || { echo "fault-trial: --sample takes a number of mutants and --seed a seed" >&2; exit 2; }
  [ ${#NAMED[@]} -eq 0 ] || { echo "fault-trial: --sample tries no named fault" >&2; exit 2; }
  sampled_trial
  exit
fi
TEST_JOBS=$((JOBS - 2))
SRC=$TRIAL/src
BUILD=$TRIAL/build
RESULTS=$TRIAL/results
MAP_ORDER=$(sed -n 's/^MAPS=\${MAPS:-"\(.*\)"}$/\1/p' scripts/run.sh)
mkdir -p "$RESULTS"

# Whether a list file holds any name.
listed() {
  [ -n "$(tr -d '[:space:]' < "$1" 2> /dev/null)" ]
}

header() {   # header <patch> <field>
  sed -n "s/^$2: //p" "$1" | head -n 1
}

all_faults() {
  if [ ${#NAMED[@]} -gt 0 ]; then
    for name in "${NAMED[@]}"; do
      [ -f "$FAULTS/$name.patch" ] || { echo "fault-trial: no fault $name in $FAULTS" >&2; exit 2; }
      echo "$name"
    done
  else
    for patch in "$FAULTS"/*.patch; do basename "$patch" .patch; done
  fi
}

# The maps of Wanted in the run's own order.
in_run_order() {
  local map out=
  for map in $MAP_ORDER; do
    [[ " $1 " == *" $map "* ]] && out+="$map "
  done
  echo "${out% }"
}

report() {
  local n=0 run=0 tests=0 both=0 either=0 name verdict
  local stamp_file=$RESULTS/stamp
  echo "Fault trial of the faults in scripts/faults/ on the sources of $(cat "$SRC/.trial-commit" 2> /dev/null || echo unknown)"
  [ -f "$stamp_file" ] && cat "$stamp_file"
  echo
  printf '%-34s %-7s %s\n' Fault Caught "What it breaks; what failed"
  for name in $(all_faults); do
    local result=$RESULTS/$name.result
    [ -f "$result" ] || { printf '%-34s %-7s\n' "$name" "untried"; continue; }
    verdict=$(sed -n 's/^caught: //p' "$result")
    n=$((n + 1))
    case $verdict in
      both) run=$((run + 1)); tests=$((tests + 1)); both=$((both + 1)) ;;
      run) run=$((run + 1)) ;;
      tests) tests=$((tests + 1)) ;;
    esac
    [ "$verdict" != neither ] && either=$((either + 1))
    printf '%-34s %-7s %s\n' "$name" "$verdict" "$(header "$FAULTS/$name.patch" Breaks)"
    sed -n 's/^\(run\|tests\) failed: /    \1: /p' "$result"
  done
  [ "$n" -gt 0 ] || return 0
  echo
  echo "$n faults: the run caught $run ($((100 * run / n))%), the tests $tests ($((100 * tests / n))%), both $both;" \
       "the run and the tests together $either ($((100 * either / n))%)"
  echo "missed by the run: $(grep -l '^caught: \(tests\|neither\)' "$RESULTS"/*.result 2> /dev/null | xargs -r -n1 basename | sed 's/\.result$//' | paste -sd' ' -)"
  echo "missed by both: $(grep -l '^caught: neither' "$RESULTS"/*.result 2> /dev/null | xargs -r -n1 basename | sed 's/\.result$//' | paste -sd' ' -)"
}

if [ "$REPORT_ONLY" = 1 ]; then
  report
  exit 0
fi

# The sources: the commit's tree, copied once (a new commit makes a new copy,
# which the build then takes up incrementally, unchanged files from the cache).
COMMIT=$(git rev-parse --short "$AT")
if [ "$(cat "$SRC/.trial-commit" 2> /dev/null)" != "$COMMIT" ]; then
  rm -rf "$SRC"
  mkdir -p "$SRC"
  git archive "$COMMIT" | tar -x -C "$SRC"
  echo "$COMMIT" > "$SRC/.trial-commit"
fi
# A fault left applied by a trial that was stopped is taken out first.
APPLIED=$SRC/.trial-applied
if [ -s "$APPLIED" ]; then
  patch -d "$SRC" -p1 -R --quiet < "$(cat "$APPLIED")" || { echo "fault-trial: cannot take out $(cat "$APPLIED") from $SRC; remove it" >&2; exit 1; }
  rm -f "$APPLIED"
fi
# What the stamp says: when, the sources' commit, this checkout's faults.
stamp="$(scripts/measured-on.sh "$JOBS" | sed "s/at commit [^,]*/at commit $COMMIT/"), the faults of $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- scripts/faults || echo ' with uncommitted changes')"

build() {
  cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_BUILD_BENCH=OFF > /dev/null &&
    cmake --build "$BUILD" -j "$JOBS" > "$1" 2>&1
}

# judge <name> <maps>: the maps played and the tests run at once; writes
# <name>.run and <name>.tests and the lists of what failed.
judge() {
  local name=$1 maps=$2 out=$TRIAL/out/$1
  rm -rf "$out"
  mkdir -p "$out"
  (
    cd "$SRC"
    MAPS="$maps" ASHGROVE_BUILD_DIR="$BUILD" ASHGROVE_DISC="$out/disc" ASHGROVE_OUT="$out" ASHGROVE_JOBS=2 \
      scripts/run.sh > "$RESULTS/$name.run" 2>&1
  ) &
  local runner=$!
  ctest --test-dir "$BUILD" -j "$TEST_JOBS" --timeout 300 > "$RESULTS/$name.tests" 2>&1 || true
  # A test that fails under the load of the run beside it is tried again, alone.
  if grep -q '^The following tests FAILED' "$RESULTS/$name.tests"; then
    ctest --test-dir "$BUILD" --rerun-failed --timeout 300 > "$RESULTS/$name.retests" 2>&1 || true
  else
    rm -f "$RESULTS/$name.retests"
  fi
  local status=0
  wait "$runner" || status=$?
  rm -rf "$out"
  sed -n 's/^run: \([A-Za-z0-9_]*\.[A-Za-z0-9_]*\): FAILED.*/\1/p' "$RESULTS/$name.run" | sort -u | paste -sd' ' - > "$RESULTS/$name.runfailed"
  if [ "$status" -ne 0 ] && ! listed "$RESULTS/$name.runfailed"; then
    # A run that ended wrong, or a map that did not play, before any check.
    grep -m 1 '^run: ' <(grep -v ': ok' "$RESULTS/$name.run" | grep -v '^run: [a-z-]*\.log: ') | cut -c1-160 > "$RESULTS/$name.runfailed" ||
      echo "the run failed" > "$RESULTS/$name.runfailed"
  fi
  local tests=$RESULTS/$name.tests
  [ -f "$RESULTS/$name.retests" ] && tests=$RESULTS/$name.retests
  sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$tests" | sort -u | paste -sd' ' - > "$RESULTS/$name.testsfailed"
  return "$status"
}

echo "fault-trial: $stamp"
echo "fault-trial: the plain sources"
build "$RESULTS/plain.build" || { tail -n 30 "$RESULTS/plain.build" >&2; echo "fault-trial: the plain sources do not build" >&2; exit 1; }
ALL_MAPS=""
for name in $(all_faults); do ALL_MAPS+=" $(header "$FAULTS/$name.patch" Maps)"; done
PLAIN_MAPS=$(in_run_order "$ALL_MAPS")
if [ "$(cat "$RESULTS/plain.commit" 2> /dev/null)" != "$COMMIT $PLAIN_MAPS" ]; then
  judge plain "$PLAIN_MAPS" || true
  if listed "$RESULTS/plain.runfailed" || listed "$RESULTS/plain.testsfailed"; then
    echo "fault-trial: the plain sources fail: run $(cat "$RESULTS/plain.runfailed"); tests $(cat "$RESULTS/plain.testsfailed")" >&2
    exit 1
  fi
  echo "$COMMIT $PLAIN_MAPS" > "$RESULTS/plain.commit"
fi
echo "$stamp" > "$RESULTS/stamp"

for name in $(all_faults); do
  patch=$FAULTS/$name.patch
  result=$RESULTS/$name.result
  key="$COMMIT $(sha1sum < "$patch" | cut -c1-12)"
  if [ "$(sed -n 's/^key: //p' "$result" 2> /dev/null)" = "$key" ]; then
    echo "fault-trial: $name: $(sed -n 's/^caught: //p' "$result") (tried before)"
    continue
  fi
  maps=$(in_run_order "$(header "$patch" Maps)")
  [ -n "$maps" ] || { echo "fault-trial: $name names no map of the run" >&2; exit 1; }
  echo "$patch" > "$APPLIED"
  if ! patch -d "$SRC" -p1 --forward --quiet < "$patch" > "$RESULTS/$name.patchlog" 2>&1; then
    patch -d "$SRC" -p1 -R --quiet < "$patch" > /dev/null 2>&1 || true
    echo "fault-trial: $name does not apply to $COMMIT: $(head -n 3 "$RESULTS/$name.patchlog")" >&2
    printf 'key: %s\ncaught: unapplied\n' "$key" > "$result"
    rm -f "$APPLIED"
    continue
  fi
  verdict=
  if ! build "$RESULTS/$name.build"; then
    verdict=unbuilt
  else
    judge "$name" "$maps" || true
    if listed "$RESULTS/$name.runfailed" && listed "$RESULTS/$name.testsfailed"; then verdict=both
    elif listed "$RESULTS/$name.runfailed"; then verdict=run
    elif listed "$RESULTS/$name.testsfailed"; then verdict=tests
    else verdict=neither
    fi
  fi
  patch -d "$SRC" -p1 -R --quiet < "$patch"
  rm -f "$APPLIED"
  {
    echo "key: $key"
    echo "caught: $verdict"
    echo "maps: $maps"
    if listed "$RESULTS/$name.runfailed"; then echo "run failed: $(cat "$RESULTS/$name.runfailed")"; fi
    if listed "$RESULTS/$name.testsfailed"; then echo "tests failed: $(cut -c1-400 "$RESULTS/$name.testsfailed")"; fi
  } > "$result"
  echo "fault-trial: $name: $verdict"
done
# The sources as they were, built again for the next trial.
build "$RESULTS/plain.build" || true
report | tee "$TRIAL/report.txt"
