#!/usr/bin/env bash
# What the launcher costs while nobody uses it: the window shown with 1,000 entries, the banner
# sliding and the clock ticking. Prints the CPU time it takes over 30 s as a share of one core
# and its wake-ups a second, then the system calls of 10 s of it (`strace -c`) and every call
# among them that names a file. In the same run, for the floor beneath those figures, the same
# is measured of two small Qt programs (bench/idle_floor.cpp): a window whose only work is a
# 16 ms timer, and one moving a label a pixel each tick.
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]   (starts its own Xvfb when there is no display)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-30}
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/bench/make_bench_run_folder" "$work" 1000
cp "$build/src/app/Corvella" "$work/"
"$build/tools/corvella-release/corvella-release" address create "$work/address.dll" \
  http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_PLATFORM=recording CORVELLA_RECORD_FILE=$work/record.txt

# Starts a program in the background ($pid) and waits for its visible window titled $1.
start_shown() {
  local title=$1; shift
  "$@" >/dev/null 2>"$work/app.log" & pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended:" >&2; cat "$work/app.log" >&2; exit 1; }
    sleep 0.05
  done
}

stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=; }

# Nanoseconds on a processor and times put on one (wake-ups), all threads of $pid together;
# the wake-ups depend less on how loaded the machine is.
schedstat_sum() { cat /proc/"$pid"/task/*/schedstat | awk -v f="$1" '{sum += $f} END {printf "%d", sum}'; }

# Prints "$1: CPU and wake-ups" of $pid over $seconds.
measure() {
  local ns=$(schedstat_sum 1) woken=$(schedstat_sum 3)
  sleep "$seconds"
  ns=$(($(schedstat_sum 1) - ns)) woken=$(($(schedstat_sum 3) - woken))
  awk -v what="$1" -v ns="$ns" -v n="$woken" -v s="$seconds" 'BEGIN {
    printf "%-34s %5.2f %% of a core over %d s (%.0f ms), %5.1f wake-ups a second\n",
      what ":", ns / 1e7 / s, s, ns / 1e6, n / s}'
}

start_shown Lumivar "$work/Corvella"
sleep 5 # start-up done, the banner's first pass under way
measure "launcher while idle (goal <= 0.5 %)"

echo "system calls over 10 s:"
timeout -s INT 10 strace -f -c -p "$pid" -o "$work/summary.txt" 2>/dev/null || true
cat "$work/summary.txt"
timeout -s INT 10 strace -f -e trace=%file -p "$pid" -o "$work/files.txt" 2>/dev/null || true
files=$(grep -cv -e 'resumed>' -e '+++' -e '\-\-\-' "$work/files.txt" || true)
echo "calls naming a file over 10 s: $files"
grep -v -e '+++' -e '\-\-\-' "$work/files.txt" | head -20 || true
stop

echo "floor, the same span on the same display:"
start_shown Floor "$build/bench/idle_floor"
sleep 2
measure "  Qt window with a 16 ms timer"
stop
start_shown "Floor label" "$build/bench/idle_floor" --label
sleep 2
measure "  the same moving a plain label"
stop
