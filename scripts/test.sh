#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLA_BUILD_DIR:-$top/build}

"$top/scripts/deps.sh"
"$top/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "${CORVELLA_JOBS:-2}" "$@"
# Then every fuzz target for 30 s (skipped, saying so, where clang cannot build them).
"$top/scripts/fuzz.sh" 30
# Then the unit tests under AddressSanitizer + UBSan and the threaded ones under ThreadSanitizer
# (each leg builds only its test binaries, in build-asan/ and build-tsan/).
"$top/scripts/sanitize.sh" address thread
# Then clang-tidy's checks (.clang-tidy) over every file the build compiles.
CORVELLA_BUILD_DIR="$build" "$top/scripts/check-tidy.sh"
# Then the Windows build and its tests under Wine (it installs what it needs itself); the Linux
# build's tools make the data the Windows end-to-end tests use.
LINUX_BUILD="$build" "$top/scripts/test-windows.sh"
