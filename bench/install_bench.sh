#!/usr/bin/env bash
# Unpacking and installing a 10,000-file package over an installed older version: our
# installation against `unzip -q -o` into the package folder plus `cp -r` over the run folder
# (and the removal of the package folder, which ours does too), in the same run; median of 3
# runs each, and the ratio of our time to theirs.
#   bench/install_bench.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
driver=$build/bench/install_driver
[ -x "$driver" ] || { echo "build the install_driver target first ($driver)" >&2; exit 1; }
for tool in zip unzip; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 100 folders of 100 text files each, from a few hundred bytes to about 16 KiB.
mkdir -p "$work/tree"
for folder in $(seq -w 0 99); do mkdir "$work/tree/d$folder"; done
awk -v root="$work/tree" 'BEGIN {
  srand(7)
  for (i = 0; i < 10000; i++) {
    file = sprintf("%s/d%02d/f%04d.txt", root, i % 100, i)
    lines = 4 + int(rand() * 250)
    for (l = 0; l < lines; l++)
      printf "%d line %d of file %d: %08x\n", l, l, i, int(rand() * 2147483647) > file
    close(file)
  }
}'
printf 'new program\n' >"$work/tree/Corvella"
(cd "$work/tree" && zip -q -r "$work/package.zip" .)
# The installed older version: the same names, other bytes.
cp -r "$work/tree" "$work/installed"
find "$work/installed" -type f -exec sh -c 'for f; do echo old >"$f"; done' sh {} +

now_ns() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Sets $elapsed to the milliseconds the command takes in a fresh run folder.
timed_in_fresh_run_folder() {
  rm -rf "$work/run"
  cp -r "$work/installed" "$work/run"
  cp "$work/package.zip" "$work/run/temp.zip"
  sync
  local start; start=$(now_ns)
  "$@"
  elapsed=$(( ($(now_ns) - start) / 1000000 ))
}

peers() {
  unzip -q -o "$work/run/temp.zip" -d "$work/run/temp"
  cp -r "$work/run/temp/." "$work/run/"
  rm -rf "$work/run/temp" "$work/run/temp.zip"
}

ours=() theirs=()
for _ in 1 2 3; do
  timed_in_fresh_run_folder "$driver" "$work/run"
  cmp -s "$work/run/d42/f4242.txt" "$work/tree/d42/f4242.txt" || { echo "our installation left old files" >&2; exit 1; }
  ours+=("$elapsed")
  timed_in_fresh_run_folder peers
  theirs+=("$elapsed")
done

o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
echo "package: 10,000 files, $(( $(stat -c %s "$work/package.zip") / 1024 )) KiB zipped, $(du -sk "$work/tree" | cut -f1) KiB on disk"
echo "our unpack and install:       ${ours[*]} ms (median $o ms)"
echo "unzip -q -o + cp -r + rm -rf: ${theirs[*]} ms (median $t ms)"
awk -v o="$o" -v t="$t" 'BEGIN {printf "ratio: %.2f (goal <= 1.2)\n", o / t}'
