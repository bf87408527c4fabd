#!/usr/bin/env bash
# The run's steps (scripts/run-steps.sh), played as scripts/run.sh plays a
# map, on checks files of this test's own, with runs that only say so:
# a step that fails, by a command, by fail or through a function of its
# own, stops the run naming the file, the line, the map and the command; a
# pipeline whose reader stops early fails so too, where the reader that
# reads to its end passes every time; a line that is not valid shell is
# named before anything runs; a program that does not end is stopped at
# its time limit. Then the run's own checks files: each parses,
# and none of their steps pipes into a reader that stops early.
#   tests/Scripts/RunStepsTest.sh <source folder>
set -u
SOURCE=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

say() { echo "$*"; }
bad() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Plays the fixture map of the checks text given on standard input; its
# output and status in $WORK/out and $WORK/status.
play() {
  mkdir -p "$WORK/checks"
  cat > "$WORK/checks/Fixture.checks"
  (
    set -euo pipefail
    . "$SOURCE/scripts/run-steps.sh"
    CHECKS="$WORK/checks"
    RUNCHECK=true
    run_program() { echo "ran $1"; }
    run_each() { echo "ran each $1"; }
    check_step_lines "$CHECKS/Fixture.checks" || fail "run: a checks file does not parse (above)"
    play_map Fixture
    echo "played: ${KEPT:-}"
  ) > "$WORK/out" 2>&1
  echo $? > "$WORK/status"
}
# expect <status> <line the output must hold>... (a line starting "!" must not be there)
expect() {
  local what=$1 want=$2 line
  shift 2
  [ "$(cat "$WORK/status")" = "$want" ] || bad "$what: status $(cat "$WORK/status"), not $want: $(cat "$WORK/out")"
  for line; do
    if [ "${line#!}" != "$line" ]; then
      ! grep -qF -- "${line#!}" "$WORK/out" || bad "$what: the output holds \"${line#!}\": $(cat "$WORK/out")"
    else
      grep -qF -- "$line" "$WORK/out" || bad "$what: no \"$line\" in: $(cat "$WORK/out")"
    fi
  done
}
F="$WORK/checks/Fixture.checks"

# What a step sets stays for the lines after it; the runs come between.
play <<'EOF'
# a comment
do KEPT=one
run first.log ashgrove Fixture
do KEPT="$KEPT two"
EOF
expect "steps in order" 0 "ran first.log" "played: one two"

play <<'EOF'
do KEPT=one
do false; KEPT=never
run after.log ashgrove Fixture
EOF
expect "a failing command" 1 "run: $F:2: a step of Fixture failed (status 1): false; KEPT=never" "!ran after.log"

play <<'EOF'
do [ -s /nowhere ] || fail "run: there is nothing at /nowhere"
EOF
expect "fail in a step" 1 "run: there is nothing at /nowhere" "run: $F:1: a step of Fixture failed (status 1)"

play <<'EOF'
do count() { grep -c x /nowhere; }
do count > /dev/null
EOF
expect "a function of the step's" 1 "run: $F:2: a step of Fixture failed (status 2): count > /dev/null"

# A reader that stops early: its writer dies of the broken pipe (always, for
# one that never ends), and the step fails by its place; read to its end, it
# holds on every try.
play <<'EOF'
do yes | head -n 1 > /dev/null
EOF
expect "a reader that stops early" 1 "run: $F:1: a step of Fixture failed (status 141): yes | head -n 1"
for i in $(seq 20); do printf 'x\n%.0s' $(seq 2000); done > "$WORK/many"
for try in $(seq 10); do
  play <<EOF
do KEPT=\$(cat "$WORK/many" | awk 'found { next } /x/ { found = 1; print "first" }')
EOF
  expect "a reader that reads to its end, try $try" 0 "played: first"
done

# A line that is not valid shell: named, and nothing runs.
play <<'EOF'
do KEPT=one
run first.log ashgrove Fixture
do if [ -n "$KEPT" ]; then echo "unclosed"
run second.log "unclosed ashgrove
EOF
expect "a line that does not parse" 1 "run: $F:3: the do line is not valid shell" "run: $F:4: the run line is not valid shell" \
  "!ran first.log" "!played"

# A program that does not end is stopped at the limit, and its run told so
# (124); one that ends in time keeps its own status.
(
  . "$SOURCE/scripts/run-steps.sh"
  RUN_LIMIT=1
  start=$SECONDS
  run_limited sleep 60
  echo "hung: $? after $((SECONDS - start)) s"
  run_limited sh -c 'exit 3'
  echo "ended: $?"
) > "$WORK/out" 2>&1
grep -qE "^hung: 124 after [1-5] s$" "$WORK/out" || bad "a hanging program is not stopped at its limit: $(cat "$WORK/out")"
grep -qx "ended: 3" "$WORK/out" || bad "a program that ends loses its status under the limit: $(cat "$WORK/out")"

# The run's own checks files: each parses, and no step pipes into a reader
# that stops before its input's end (head, grep -q or -m, sed's q, awk's exit).
for file in "$SOURCE"/tools/ContentGen/Checks/*.checks; do
  ( . "$SOURCE/scripts/run-steps.sh"; check_step_lines "$file" ) || bad "$file does not parse"
  grep -nE '^do .*\|[[:space:]]*(head|grep[^|]* -[a-zA-Z]*[qm]|sed[^|]*[;'"'"' ]q|awk[^|]*exit)' "$file" \
    | while IFS= read -r hit; do echo "FAILED: $file:${hit%%:*}: a step pipes into a reader that stops early"; done \
    | tee -a "$WORK/early"
done
[ -s "$WORK/early" ] && failures=$((failures + $(wc -l < "$WORK/early")))

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
say "run steps: every case held"
