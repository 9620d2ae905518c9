#!/usr/bin/env bash
# A 256 MiB package over loopback from nginx: our downloader (five parts, as the updater asks)
# against `curl -s -o` of the same file in the same run; median of 3 runs each, and the ratio
# of our throughput to curl's.
#   bench/download_bench.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
driver=$build/bench/download_driver
[ -x "$driver" ] || { echo "build the download_driver target first ($driver)" >&2; exit 1; }

. "$top/scripts/lib/loopback_nginx.sh"
work=$(mktemp -d)
cleanup() { stop_nginx; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/www"
size=$((256 * 1024 * 1024))
head -c "$size" /dev/urandom >"$work/www/package.zip"
start_nginx "$work/www"
url=http://127.0.0.1:$NGINX_PORT/package.zip
cat "$work/www/package.zip" >/dev/null # both sides read a warm page cache

now_ns() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

ours=() theirs=()
for run in 1 2 3; do
  rm -f "$work/ours.zip" "$work/curl.zip"
  start=$(now_ns)
  "$driver" "$url" "$work/ours.zip" || { echo "our download failed (run $run)" >&2; exit 1; }
  ours+=($(( ($(now_ns) - start) / 1000000 )))
  cmp -s "$work/ours.zip" "$work/www/package.zip" || { echo "our file differs (run $run)" >&2; exit 1; }

  start=$(now_ns)
  curl -s -o "$work/curl.zip" "$url"
  theirs+=($(( ($(now_ns) - start) / 1000000 )))
done

o=$(printf '%s\n' "${ours[@]}" | median)
c=$(printf '%s\n' "${theirs[@]}" | median)
mib=$((size / 1024 / 1024))
echo "ours (5 parts): ${ours[*]} ms (median $o ms, $(awk -v m="$mib" -v t="$o" 'BEGIN {printf "%.0f", m * 1000 / t}') MiB/s)"
echo "curl -s -o:     ${theirs[*]} ms (median $c ms, $(awk -v m="$mib" -v t="$c" 'BEGIN {printf "%.0f", m * 1000 / t}') MiB/s)"
awk -v o="$o" -v c="$c" 'BEGIN {printf "throughput ratio ours/curl: %.2f (goal >= 0.8)\n", c / o}'
