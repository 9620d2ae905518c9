#!/usr/bin/env bash
# What the launcher costs while nobody uses it: the window shown with 1,000 entries, the banner
# sliding and the clock ticking. Prints the CPU time it takes over 30 s as a share of one core,
# then the system calls of 10 s of it (`strace -c`) and every call among them that names a file.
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
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/bench/make_bench_run_folder" "$work" 1000
cp "$build/src/app/Corvella" "$work/"
"$build/tools/corvella-release/corvella-release" address create "$work/address.dll" \
  http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_PLATFORM=recording CORVELLA_RECORD_FILE=$work/record.txt

"$work/Corvella" >/dev/null 2>"$work/app.log" & pid=$!
until xdotool search --onlyvisible --name '^Lumivar$' >/dev/null 2>&1; do
  kill -0 "$pid" 2>/dev/null || { echo "the launcher ended:" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.05
done
sleep 5 # start-up done, the banner's first pass under way

# Nanoseconds on a processor and times put on one (wake-ups), all threads together; the
# wake-ups do not depend on how loaded the machine is.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{sum += $1} END {printf "%d", sum}'; }
wakeups() { cat /proc/"$pid"/task/*/schedstat | awk '{sum += $3} END {printf "%d", sum}'; }
before=$(cpu_ns) woken=$(wakeups)
sleep "$seconds"
after=$(cpu_ns) wokenAfter=$(wakeups)
awk -v ns=$((after - before)) -v s="$seconds" \
  'BEGIN {printf "CPU while idle: %.2f %% of a core over %d s (%.0f ms; goal <= 0.5 %%)\n", ns / 1e7 / s, s, ns / 1e6}'
awk -v n=$((wokenAfter - woken)) -v s="$seconds" 'BEGIN {printf "wake-ups: %.1f a second\n", n / s}'

echo "system calls over 10 s:"
timeout -s INT 10 strace -f -c -p "$pid" -o "$work/summary.txt" 2>/dev/null || true
cat "$work/summary.txt"
timeout -s INT 10 strace -f -e trace=%file -p "$pid" -o "$work/files.txt" 2>/dev/null || true
files=$(grep -cv -e 'resumed>' -e '+++' -e '\-\-\-' "$work/files.txt" || true)
echo "calls naming a file over 10 s: $files"
grep -v -e '+++' -e '\-\-\-' "$work/files.txt" | head -20 || true
