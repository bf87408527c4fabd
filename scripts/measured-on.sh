#!/bin/sh
# The stamp a measured figure carries: when (UTC), on what commit, and on how
# many cores it was measured, e.g.
#   measured on 2026-12-31 02:40 UTC at commit 1a2b3c4d, 15 cores
# A checkout with changes not yet committed says so after the commit (the
# measurements page itself aside: it is what the figures are written to).
#   scripts/measured-on.sh [cores]   (default: every core of this machine)
# With "record" it adds a row to the measurements page, docs/measurements.md:
# the date, the commit, the host's load (the 1, 5 and 15 minute load averages
# against its cores), the cores or jobs, what was measured and its figures.
#   scripts/measured-on.sh record <cores> <what> <figures>
set -eu
cd "$(dirname "$0")/.."
PAGE=docs/measurements.md
commit() {
  c=$(git rev-parse --short HEAD 2> /dev/null || echo unknown)
  if [ "$c" != unknown ] && ! git diff --quiet HEAD -- . ":(exclude)$PAGE" 2> /dev/null; then
    c="$c with uncommitted changes"
  fi
  echo "$c"
}
if [ "${1:-}" = record ]; then
  [ $# -eq 4 ] || { echo "usage: scripts/measured-on.sh record <cores> <what> <figures>" >&2; exit 2; }
  [ -f "$PAGE" ] || { echo "measured-on: no $PAGE to add the figures to" >&2; exit 1; }
  load=$(awk -v cores="$(nproc)" '{ printf "%s %s %s of %d cores", $1, $2, $3, cores }' /proc/loadavg 2> /dev/null || echo unknown)
  # A table cell holds no bar.
  printf '| %s | `%s` | %s | %s | %s | %s |\n' "$(date -u '+%Y-%m-%d %H:%M')" "$(commit)" "$load" "$2" \
    "$(echo "$3" | tr '|' '/')" "$(echo "$4" | tr '|' '/')" >> "$PAGE"
  exit 0
fi
cores=${1:-$(nproc)}
echo "measured on $(date -u '+%Y-%m-%d %H:%M') UTC at commit $(commit), $cores cores"
