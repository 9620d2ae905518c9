#!/usr/bin/env bash
# Configures and builds everything into build/ (or $CORVELLA_BUILD_DIR); a warning in our own
# code fails the build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLA_BUILD_DIR:-$top/build}
jobs=${CORVELLA_JOBS:-2}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLA_WERROR=ON "$@"
cmake --build "$build" -j "$jobs"
