#!/bin/sh
# The stamp a measured figure carries: when (UTC), on what commit, and on how
# many cores it was measured, e.g.
#   measured on 2026-12-31 02:40 UTC at commit 1a2b3c4d, 15 cores
# A checkout with changes not yet committed says so after the commit.
#   scripts/measured-on.sh [cores]   (default: every core of this machine)
set -eu
cd "$(dirname "$0")/.."
cores=${1:-$(nproc)}
commit=$(git rev-parse --short HEAD 2> /dev/null || echo unknown)
if [ "$commit" != unknown ] && ! git diff --quiet HEAD -- 2> /dev/null; then
  commit="$commit with uncommitted changes"
fi
echo "measured on $(date -u '+%Y-%m-%d %H:%M') UTC at commit $commit, $cores cores"
