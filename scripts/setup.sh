#!/usr/bin/env bash
# Installs the Debian packages the build needs (python3 runs the include
# check), only when something is missing.
#   scripts/setup.sh [coverage]   (coverage: also the coverage reporter)
set -euo pipefail
PACKAGES=(g++ cmake ninja-build ccache libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev libogg-dev libvorbis-dev pkg-config liblua5.4-dev libsndfile1-dev libelf-dev libturbojpeg0-dev libpng-dev libbullet-dev time python3)
if [ "${1:-}" = coverage ]; then
  PACKAGES+=(gcovr)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
