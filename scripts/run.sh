#!/usr/bin/env bash
# Installs what is needed, builds what the demo needs (the two programs and the tools that
# make its run folder; no tests or benchmarks), makes a demo run folder and starts the
# launcher there.
# Without a display the launcher runs under Xvfb; a screenshot is saved and its path printed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLA_BUILD_DIR:-$top/build}
demo=$build/demo

"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "${CORVELLA_JOBS:-2}" --target Corvella update corvella-catalog corvella-release
"$top/scripts/make-demo.sh" "$build" "$demo"
# Trying the junk cleaner out cleans the demo's own profile, not the user's.
export CORVELLA_PROFILE_ROOT=${CORVELLA_PROFILE_ROOT:-$demo/profile}

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$demo/Corvella"
fi

shot=$build/corvella-screenshot.png
xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash -c '
  "$1/Corvella" & app=$!
  for _ in $(seq 50); do
    xdotool search --name "^Lumivar$" >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 1
  import -window root "$2"
  kill "$app"; wait "$app" 2>/dev/null || true
' _ "$demo" "$shot"
echo "No display: Corvella ran under Xvfb in $demo; screenshot saved to $shot"
