#!/usr/bin/env bash
# Builds for Windows (scripts/build-windows.sh) and runs the Windows tests under Wine, in a
# throwaway prefix made for this run: the unit tests through ctest, then the end-to-end
# scripts of tests/wine/ under Xvfb. LINUX_BUILD names the Linux build folder whose tools make
# the end-to-end catalogue and release (default build/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/windows/env.sh"
source "$here/windows/wine-env.sh"
build=${CORVELLA_WIN64_BUILD_DIR:-$win_top/build-win64}
linux_build=${LINUX_BUILD:-${CORVELLA_BUILD_DIR:-$win_top/build}}

"$here/windows/deps.sh"
trap wine_stop EXIT
wine_start
"$here/build-windows.sh"
# The tests load Qt and the compiler's libraries from where they are, and run without a screen.
# A test that fails is run once more: starting processes under Wine on a loaded machine
# sometimes misses a deadline the same test keeps on Windows; ctest names every retried test.
gcc_dir=$(dirname "$($win_triplet-g++-posix -print-libgcc-file-name)")
(cd "$build" &&
  WINEPATH="$(winepath -w "$win_qt/bin");$(winepath -w "$gcc_dir");$(winepath -w "/usr/$win_triplet/lib")" \
  WINEQT_QPA_PLATFORM=minimal ctest --output-on-failure -j "$win_jobs" --timeout 300 --repeat until-pass:2)

# That server has no display; the end-to-end programs need Xvfb's, so the first of them starts
# a new one inside xvfb-run.
wineserver -k || true
wineserver -w || true
for script in "$win_top"/tests/wine/*.sh; do
  echo "== $(basename "$script")"
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    "$script" "$build/dist" "$linux_build"
done
