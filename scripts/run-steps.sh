# The run's failures and the playing of a map's checks file: its runs and
# its steps between them ("do" lines) in its order, then its checks.
# Sourced by scripts/run.sh, which gives it run_program, run_each, CHECKS
# and RUNCHECK (and by its test, tests/Scripts, which gives its own).
# A step runs in the run's own shell, so that what it sets stays for the
# lines after it; the first of its commands that fails ends the run, and
# the message names the checks file, the line, the map and the command.
# Its pipelines read their input to its end: a reader that stops early
# kills its writer, and the run with it, at random.

# The step running, for the failure's message.
STEP=
STEP_AT=
STEP_MAP=

# fail <message>: the run ends here with its message on standard error.
fail() {
  echo "$1" >&2
  exit 1
}

# run_limited <command...>: the command, stopped once it has run
# RUN_LIMIT seconds (ASHGROVE_RUN_LIMIT, default 240: the longest of the
# run's programs takes a small part of it). A program that hangs fails the
# run in bounded time instead of holding it, and a fault trial's slot, for
# good. Answers the command's status, or 124 when it was stopped.
RUN_LIMIT=${ASHGROVE_RUN_LIMIT:-240}
run_limited() {
  timeout --kill-after=10 "$RUN_LIMIT" "$@"
}

# run_step <map> <checks file>:<line> <command>
run_step() {
  STEP_MAP=$1 STEP_AT=$2 STEP=$3
  eval "$STEP"
  STEP=
}

# step_exit <status>, on the way out: whatever ended the run inside a step
# (a command that failed under set -e, fail, a function of the step's)
# names the step, and the run ends with 1 as for any failure. The EXIT
# trap of whoever sources this calls it last, with the status it found.
step_exit() {
  if [ -n "$STEP" ] && [ "$1" -ne 0 ]; then
    echo "run: $STEP_AT: a step of $STEP_MAP failed (status $1): $STEP" >&2
    exit 1
  fi
}
trap 'step_exit $?' EXIT

# Plays a map's runs and steps in the order its file gives them, then
# judges its checks. Its own names start with an underscore: a step sets
# the run's names, and must not move the reading of its file.
play_map() {
  local _map=$1 _file="$CHECKS/$1.checks" _number=0 _line _kind _rest _words
  # Read on a descriptor of its own: the runs and steps keep standard input.
  while IFS= read -r _line <&3 || [ -n "$_line" ]; do
    _number=$((_number + 1))
    read -r _kind _rest <<< "$_line"
    case $_kind in
      run) eval "_words=($_rest)"; run_program "${_words[@]}" ;;
      runeach) eval "_words=($_rest)"; run_each "${_words[0]}" "${_words[1]}" "${_rest#*\" }" ;;
      do) run_step "$_map" "$_file:$_number" "$_rest" ;;
    esac
  done 3< "$_file"
  "$RUNCHECK" --checks "$_file" "$_map" || fail "run: the checks of $_map failed (above)"
}

# check_step_lines <checks file>...: every step and run line is shell that
# parses (the run evaluates them), else each is named by its file and line
# and the answer is 1; nothing runs.
check_step_lines() {
  local file number line kind rest text said bad=0
  for file; do
    number=0
    while IFS= read -r line || [ -n "$line" ]; do
      number=$((number + 1))
      read -r kind rest <<< "$line"
      case $kind in
        do) text=$rest ;;
        run | runeach) text="words=($rest)" ;;
        *) continue ;;
      esac
      if ! said=$(bash -n <<< "$text" 2>&1); then
        echo "run: $file:$number: the $kind line is not valid shell: $(sed 's/^bash: line [0-9]*: //' <<< "$said")" >&2
        bad=1
      fi
    done < "$file"
  done
  return $bad
}
