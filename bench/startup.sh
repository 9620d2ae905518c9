#!/usr/bin/env bash
# Start-up to the visible window with 1,000 entries (the update server refusing connections),
# against a plain Qt Widgets program showing the same first screen (bench/plain_window.cpp,
# the same 1,000 icon files) and against one empty window; rounds interleaved, median of 7.
# Further launcher executables (an older build, say) are timed in the same rounds.
#   bench/startup.sh [BUILD_DIR [LAUNCHER ...]]   (starts its own Xvfb when there is no display)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
others=("${@:2}")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 800x600x24 -noreset" "$0" "$build" "${others[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_run_folder" "$work" 1000
"$build/tools/corvella-release/corvella-release" address create "$work/address.dll" \
  http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
export CORVELLA_PLATFORM=recording CORVELLA_RECORD_FILE=$work/record.txt
# Each launcher runs from a run folder of its own holding the same catalogue and icons.
launchers=("$build/src/app/Corvella" "${others[@]}")
for i in "${!launchers[@]}"; do
  mkdir "$work/run$i"
  ln -s "$work/icons" "$work/run$i/icons"
  cp "$work/menu" "$work/address.dll" "$work/run$i/"
  cp "${launchers[$i]}" "$work/run$i/Corvella"
done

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

end() { kill "$pid"; wait "$pid" 2>/dev/null || true; sleep 0.2; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

declare -A times
plain=() empty=() rss=
for _ in 1 2 3 4 5 6 7; do
  for i in "${!launchers[@]}"; do
    time_to_window Lumivar "$work/run$i/Corvella"
    times[$i]+="$elapsed "
    if [ "$i" = 0 ]; then
      sleep 0.3
      rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    fi
    end
  done
  time_to_window Plain "$build/bench/plain_window" "$work/icons"
  plain+=("$elapsed"); end
  time_to_window Minimal "$build/bench/minimal_window"
  empty+=("$elapsed"); end
done

p=$(printf '%s\n' "${plain[@]}" | median)
e=$(printf '%s\n' "${empty[@]}" | median)
for i in "${!launchers[@]}"; do
  l=$(printf '%s\n' ${times[$i]} | median)
  echo "launcher ${launchers[$i]}, 1,000 entries: ${times[$i]}ms (median $l ms)"
  awk -v l="$l" -v p="$p" -v e="$e" \
    'BEGIN {printf "  ratio to the plain program: %.2f (goal <= 1.5); to an empty window: %.2f\n", l / p, l / e}'
done
echo "plain program, same screen: ${plain[*]} ms (median $p ms)"
echo "empty Qt window:            ${empty[*]} ms (median $e ms)"
echo "launcher resident memory after the first listing: $((rss / 1024)) MiB ($rss kB)"
