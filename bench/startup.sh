#!/usr/bin/env bash
# Start-up to the first filled list with 1,000 entries (the update server refusing
# connections), against a minimal Qt Widgets program showing one empty window; median of 5
# runs each, and the launcher's resident memory after its first listing.
#   bench/startup.sh [BUILD_DIR]        (starts its own Xvfb when there is no display)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_run_folder" "$work" 1000
cp "$build/src/app/Corvella" "$work/"
"$build/tools/corvella-release/corvella-release" address create "$work/address.dll" \
  http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_PLATFORM=recording CORVELLA_RECORD_FILE=$work/record.txt

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Sets $elapsed to the milliseconds from start to a visible window titled $1, and $pid.
time_to_window() {
  local title=$1; shift
  local start; start=$(now_ms)
  "$@" >/dev/null 2>"$work/app.log" & pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended before showing its window:" >&2; cat "$work/app.log" >&2; exit 1; }
    sleep 0.005
  done
  elapsed=$(( $(now_ms) - start ))
}

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

launcher=() minimal=() rss=
for _ in 1 2 3 4 5; do
  time_to_window Lumivar "$work/Corvella"
  launcher+=("$elapsed")
  sleep 0.3
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  time_to_window Minimal "$build/bench/minimal_window"
  minimal+=("$elapsed")
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

l=$(printf '%s\n' "${launcher[@]}" | median)
m=$(printf '%s\n' "${minimal[@]}" | median)
echo "launcher, 1,000 entries: ${launcher[*]} ms (median $l ms)"
echo "minimal Qt window:       ${minimal[*]} ms (median $m ms)"
awk -v l="$l" -v m="$m" 'BEGIN {printf "ratio: %.2f (goal <= 2)\n", l / m}'
echo "launcher resident memory after the first listing: $((rss / 1024)) MiB ($rss kB)"
