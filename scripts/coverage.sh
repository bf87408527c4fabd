#!/usr/bin/env bash
# What the program's run and the tests reach of the product's code. Builds
# everything but the benchmarks with gcc's coverage instrumentation,
# unoptimised, in build-coverage/, then, each from zeroed counts:
#   run    the runs scripts/run.sh makes (server, client, front end, a demo
#          recorded and played back), its disc and outputs in build-coverage/;
#   tests  every test (CTest);
#   all    both, the run first (the default);
# and reports with gcovr what each reached of the functions and lines of
# engine/, audio/, platform/ and tools/ (tests, benchmarks and fuzz targets
# left out), in build-coverage/coverage/:
#   summary.txt   per package and per folder (every depth), for each part and
#                 for either, and the folders each reaches least; the run's
#                 watch (engine/RunWatch) on a line of its own, apart, and out
#                 of the product's figures (the program's too);
#   files.txt     per file;  unreached.txt  the functions no part reached;
#   index.html    every source with its counts (the parts' added up);
#                 run.html and tests.html each part's figures per file;
#   run.log, tests.log, times.txt (each step's wall and CPU seconds).
# The figures it prints say when, on what commit and on how many cores they
# were measured (scripts/measured-on.sh); a row of them goes to the
# measurements page, docs/measurements.md.
# A part that fails still has what it reached reported; the script then exits
# with 1. A program that dies of a crash leaves no counts (gcc writes them at
# exit, or at SIGTERM or SIGINT in this build).
#   scripts/coverage.sh [run|tests|all]
# ASHGROVE_JOBS (default: every core) sets the build's, the tests' and the
# reporter's jobs. ASHGROVE_RUN_GROUPS (default 1) plays the run's maps in
# that many groups at once, each with its own disc, outputs and logs in
# build-coverage/group<N>/ (gcc adds the counts of programs that end
# together); unoptimised, one group takes well over an hour. Each group's
# counts are kept apart, for asking which maps play a line (the sampled
# fault trial): coverage/counts/group<N>/ holds its tree (the build's
# folder under it, notes linked beside the counts), group<N>.maps its maps.
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=${1:-all}
case $MODE in
  run) PARTS=(run) ;;
  tests) PARTS=(tests) ;;
  all) PARTS=(run tests) ;;
  *)
    echo "usage: scripts/coverage.sh [run|tests|all]" >&2
    exit 2
    ;;
esac
scripts/setup.sh coverage
BUILD=build-coverage
REPORT=$BUILD/coverage
JOBS=${ASHGROVE_JOBS:-$(nproc)}

# Unoptimised, with a notes file beside every object, the run's outputs and
# the report, the folder takes some 3.5 GB; say so before the compiler runs out of room.
mkdir -p "$BUILD"
free_kb=$(df -Pk "$BUILD" | awk 'NR == 2 { print $4 }')
used_kb=$(du -sk "$BUILD" | awk '{ print $1 }')
if [ -n "$free_kb" ] && [ $((free_kb + used_kb)) -lt 4500000 ]; then
  echo "coverage: only $((free_kb / 1024)) MB free where $BUILD is; the coverage build and its report need some 3.5 GB" >&2
fi
rm -rf "$REPORT"
mkdir -p "$REPORT"
# gcovr runs gcov in the checkout and the build and removes what gcov wrote
# there as it goes; a report cut short would leave those files behind.
trap 'rm -f -- ./*##*.gcov "$BUILD"/*##*.gcov' EXIT

# Runs a command (or function) with Step's wall and CPU seconds (its own and
# its children's, user and system) appended to times.txt, "Step wall cpu" a
# line; keeps its status.
timed() {
  local step=$1 status=0 start before after
  shift
  before=$(mktemp)
  after=$(mktemp)
  start=$(date +%s.%N)
  times > "$before"
  "$@" || status=$?
  times > "$after"
  # The second line of "times" is the finished children's "user system", as "XmY.YYYs".
  awk -v step="$step" -v wall="$(awk -v start="$start" -v now="$(date +%s.%N)" 'BEGIN { print now - start }')" '
    function seconds(text,  t) { split(text, t, /[ms]/); return t[1] * 60 + t[2] }
    FNR == 2 { cpu += (FILENAME == ARGV[2] ? 1 : -1) * (seconds($1) + seconds($2)) }
    END { printf "%s %.1f %.1f\n", step, wall, cpu }' "$before" "$after" >> "$REPORT/times.txt"
  rm -f "$before" "$after"
  return $status
}

echo "coverage: building in $BUILD with $JOBS jobs"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASHGROVE_COVERAGE=ON -DASHGROVE_BUILD_BENCH=OFF > /dev/null
timed build cmake --build "$BUILD" -j "$JOBS"

# Drops every count so far (the build runs the test programs to list their
# tests), but the run's per-group counts kept in the report.
zero_counts() {
  find "$BUILD" -path "$REPORT/counts" -prune -o -name '*.gcda' -exec rm -f {} +
}

# What the counts so far reached of the product's sources, as gcovr's JSON
# report File; the search paths that follow (default: the whole build) name
# the objects to report on. The header checks' objects only compile headers.
# A line gcov prints that gcovr cannot read is skipped with a warning, not
# fatal: gcovr 5.2 stops on one but leaves its other jobs waiting for ever.
collect() {
  local out=$1
  shift
  gcovr --root . -j "$JOBS" --gcov-ignore-parse-errors --exclude-directories '.*HeaderCheck.*' \
    --exclude-directories '.*coverage/counts.*' \
    --filter 'engine/' --filter 'audio/' --filter 'platform/' --filter 'tools/' "$out" "${@:-$BUILD}"
}

# The run: its maps dealt round-robin into ASHGROVE_RUN_GROUPS groups
# played at once (the first builds what they all play, the others then
# start; one group, the default, plays them all); each group's log follows
# the other's.
play_run() {
  local groups=${ASHGROVE_RUN_GROUPS:-1} all g status=0
  [ "$groups" -ge 1 ] 2> /dev/null || groups=1
  all=$(sed -n -E 's/^MAPS=\$\{MAPS:-"(.*)"\}$/\1/p' scripts/run.sh)
  all=${MAPS:-$all}
  cmake --build "$BUILD" -j "$JOBS" --target ashgrove ashgrove-second ashgrove-content ashgrove-run-check HostPeer > /dev/null
  local -a pids=()
  for g in $(seq "$groups"); do
    local dir="$PWD/$BUILD/group$g" maps
    maps=$(echo $all | tr ' ' '\n' | awk -v n="$groups" -v g="$g" '(NR - 1) % n == g - 1' | tr '\n' ' ')
    [ -n "$maps" ] || continue
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "$maps" > "$dir/maps"
    # Each group's programs write their counts in a tree of the group's own
    # (gcc's GCOV_PREFIX), so what each group's maps play can be told apart.
    MAPS="$maps" ASHGROVE_BUILD_DIR="$BUILD" ASHGROVE_LOGS="$dir" ASHGROVE_DISC="$dir/disc" ASHGROVE_OUT="$dir/out" \
      GCOV_PREFIX="$dir/counts" GCOV_PREFIX_STRIP=0 ASHGROVE_RUN_LIMIT="${ASHGROVE_RUN_LIMIT:-1200}" \
      ASHGROVE_JOBS=$(( (JOBS + groups - 1) / groups )) scripts/run.sh > "$dir/run.log" 2>&1 &
    pids+=($!)
    # The next group starts once this one plays (its configure and build
    # done): two configures of one build folder at once would clash.
    for _ in $(seq 1200); do
      # (A server's output may share the line the run's start is written on.)
      grep -q 'run: .* on ' "$dir/run.log" 2> /dev/null && break
      kill -0 "${pids[-1]}" 2> /dev/null || break
      sleep 0.5
    done
  done
  for g in "${!pids[@]}"; do
    wait "${pids[$g]}" || status=1
  done
  # Every group's counts beside the notes of their objects, where the report
  # finds them (the build's tree under the group's), then kept apart per
  # group in the report's counts/ for what asks which maps play a line.
  local abs_build
  abs_build=$(cd "$BUILD" && pwd)
  for g in $(seq "$groups"); do
    local counts="$PWD/$BUILD/group$g/counts"
    [ -d "$counts$abs_build" ] || continue
    (cd "$BUILD" && find . -path ./group\* -prune -o -name '*.gcno' -print |
      while read -r note; do mkdir -p "$counts$abs_build/${note%/*}" && ln -f "$note" "$counts$abs_build/$note"; done)
  done
  for g in $(seq "$groups"); do
    [ -f "$PWD/$BUILD/group$g/run.log" ] && cat "$PWD/$BUILD/group$g/run.log"
  done
  return $status
}

STATUS=0
zero_counts
for part in "${PARTS[@]}"; do
  case $part in
    run)
      echo "coverage: the run (scripts/run.sh), its log in $REPORT/run.log"
      if ! timed run play_run > "$REPORT/run.log" 2>&1; then
        echo "coverage: the run failed; what it reached is reported:" >&2
        tail -n 5 "$REPORT/run.log" >&2
        STATUS=1
      else
        grep '^run: ' "$REPORT/run.log" | tail -n 3
      fi
      # The objects the program links: their share, beside the product's
      # (the run's watch, which it links too, left out).
      # The counts are in the groups' trees, where the build's tree is
      # under each group's.
      abs_build=$(cd "$BUILD" && pwd)
      program=$(ninja -C "$BUILD" -t inputs engine/ashgrove | sed -n -E 's#^(.*CMakeFiles/[^/]+\.dir)/.*\.o$#\1#p' |
        grep -v '/RunWatch\.dir$' | sort -u |
        while read -r objects; do
          for counts in "$BUILD"/group*/counts; do
            if [ -d "$counts$abs_build/$objects" ]; then echo "$counts$abs_build/$objects"; fi
          done
        done)
      # shellcheck disable=SC2086
      timed report-program collect "--json-summary=$REPORT/run-program.json" $program
      ;;
    tests)
      echo "coverage: the tests, their log in $REPORT/tests.log"
      if ! timed tests ctest --test-dir "$BUILD" -j "$JOBS" --timeout 1200 --output-on-failure > "$REPORT/tests.log" 2>&1; then
        echo "coverage: tests failed; what the tests reached is reported:" >&2
        grep -A 30 'tests failed' "$REPORT/tests.log" >&2 || tail -n 20 "$REPORT/tests.log" >&2
        STATUS=1
      else
        grep 'tests passed' "$REPORT/tests.log"
      fi
      ;;
  esac
  timed "report-$part" collect "--json=$REPORT/$part.json"
  if [ "$part" = run ]; then
    rm -rf "$REPORT/counts"
    mkdir -p "$REPORT/counts"
    for dir in "$BUILD"/group*/; do
      [ -d "$dir/counts" ] || continue
      g=$(basename "$dir")
      mv "$dir/counts" "$REPORT/counts/$g"
      cp "$dir/maps" "$REPORT/counts/$g.maps"
    done
  fi
  zero_counts
done

echo "coverage: the report"
# "the run reaches", "the tests reach".
reaches() {
  if [ "$1" = tests ]; then echo "the tests reach"; else echo "the $1 reaches"; fi
}
tracefiles=()
figures=()
for part in "${PARTS[@]}"; do
  tracefiles+=(-a "$REPORT/$part.json")
  figures+=("$part=$REPORT/$part.json")
  timed "report-$part-html" gcovr --root . -a "$REPORT/$part.json" --html "$REPORT/$part.html" \
    --html-title "Ashgrove: what $(reaches "$part")"
done
if [ -f "$REPORT/run-program.json" ]; then
  figures+=(--program "run=$REPORT/run-program.json")
fi
if [ ${#PARTS[@]} -gt 1 ]; then
  title="what the run and the tests reach, added up"
else
  title="what $(reaches "${PARTS[0]}")"
fi
timed report-html gcovr --root . -j "$JOBS" "${tracefiles[@]}" --html-details "$REPORT/index.html" \
  --html-title "Ashgrove: $title"
# The figures say when, on what commit and on how many cores they were measured.
stamp=$(scripts/measured-on.sh)
{
  echo "coverage: figures $stamp"
  timed report-figures python3 scripts/coverage-figures.py "$REPORT" "${figures[@]}"
} | tee "$REPORT/figures.txt"

# Each step's time, the report's steps added up, and an estimate for 2 cores:
# each step its CPU seconds shared by two cores, but no less than it took here.
awk -v stamp="$stamp" '{ step = $1; if (step ~ /^report/) step = "report"; wall[step] += $2; cpu[step] += $3 }
  END {
    line = "coverage: times, " stamp ":"
    estimate = 0
    split("build run tests report", order, " ")
    for (i = 1; i <= 4; ++i) {
      s = order[i]
      if (!(s in wall)) continue
      line = line sprintf(" %s %.0f s (%.0f CPU s);", s, wall[s], cpu[s])
      estimate += (cpu[s] / 2 > wall[s]) ? cpu[s] / 2 : wall[s]
    }
    print line
    printf "coverage: on 2 cores some %.0f minutes, from times %s\n", estimate / 60, stamp
  }' "$REPORT/times.txt"
# The row on the measurements page: what each part reached of all the
# product's functions and lines, and the estimate for 2 cores.
reached=$(awk 'head == "" && $1 == "functions" { head = $0; next }
  head != "" && $1 == "all" {
    n = split(head, h); parts = (n - 2) / 2
    line = "of " $2 " product functions"
    for (i = 0; i < parts; ++i) line = line sprintf("%s %s %s %s", i ? "," : ":", h[2 + i], $(3 + 2 * i), $(4 + 2 * i))
    l = 3 + 2 * parts
    line = line "; of " $l " lines"
    for (i = 0; i < parts; ++i) line = line sprintf("%s %s %s %s", i ? "," : ":", h[3 + parts + i], $(l + 1 + 2 * i), $(l + 2 + 2 * i))
    print line; exit
  }' "$REPORT/figures.txt")
scripts/measured-on.sh record "$JOBS jobs, ASHGROVE_RUN_GROUPS=${ASHGROVE_RUN_GROUPS:-1}" "\`scripts/coverage.sh $MODE\`" \
  "$reached; $(awk '{ wall += $2; cpu += $3 } END { printf "%.0f s of wall time, %.0f CPU s in all", wall, cpu }' "$REPORT/times.txt")"
echo "coverage: the report is $REPORT/summary.txt, $REPORT/files.txt, $REPORT/unreached.txt and $REPORT/index.html"
exit $STATUS
