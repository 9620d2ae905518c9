#!/usr/bin/env bash
# The cleaner's folder purge of 100,000 small files in 256 folders against `rm -rf` of an
# identical tree on the same file system; median of RUNS runs each (default 5), in turn
# which goes first. Everything written is synced before each timing.
#   bench/purge_bench.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${RUNS:-5}
bench="$build/bench/purge_bench"
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/purge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

time_rm() {
  local start; start=$(now_ns)
  rm -rf "$work/a"
  awk -v ns=$(( $(now_ns) - start )) 'BEGIN {printf "%.1f\n", ns / 1e6}'
}

time_purge() {
  "$bench" purge "$work/b"
  rmdir "$work/b"
}

removal=() purge=()
for run in $(seq "$runs"); do
  "$bench" make "$work/a"
  "$bench" make "$work/b"
  sync
  if (( run % 2 )); then
    removal+=("$(time_rm)"); sync; purge+=("$(time_purge)")
  else
    purge+=("$(time_purge)"); sync; removal+=("$(time_rm)")
  fi
  sync
done

r=$(printf '%s\n' "${removal[@]}" | median)
p=$(printf '%s\n' "${purge[@]}" | median)
echo "rm -rf:       ${removal[*]} ms (median $r ms)"
echo "folder purge: ${purge[*]} ms (median $p ms)"
awk -v p="$p" -v r="$r" 'BEGIN {printf "ratio: %.2f (goal <= 1.2)\n", p / r}'
