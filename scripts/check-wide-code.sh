#!/bin/sh
# Checks a library built for the baseline processor: its code for 256-bit
# vectors (any VEX-encoded instruction) lies only in functions of a namespace
# "Wide", which run only where the processor has those vectors, and there is
# some. Any other function with such an instruction is listed and fails it.
#   scripts/check-wide-code.sh LIBRARY
set -eu
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "check-wide-code: give the library to check" >&2
  exit 2
fi
if ! command -v objdump > /dev/null; then
  echo "check-wide-code: objdump is not installed (binutils)" >&2
  exit 2
fi
objdump -d -C --no-show-raw-insn "$1" | awk '
  /^[0-9a-f]+ <.*>:$/ { Function = $0; Wide = Function ~ /(<|::)Wide::/; next }
  /^ +[0-9a-f]+:\t/ {
    split($0, Parts, "\t")
    Instruction = Parts[2]
    if (Instruction ~ /%[yz]mm/ || Instruction ~ /^v[a-z]/) {
      if (Wide)
        Inside++
      else if (++Outside <= 20)
        print "check-wide-code: outside the wide code: " Function " " Instruction
    }
  }
  END {
    printf "check-wide-code: %d wide instructions inside, %d outside\n", Inside, Outside
    exit (Outside > 0 || Inside == 0) ? 1 : 0
  }'
