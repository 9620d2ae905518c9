#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $CORVELLA_FUZZ_BUILD_DIR) and runs
# every one for the given number of seconds, 30 by default; naming targets runs only those:
#   scripts/fuzz.sh 30
#   scripts/fuzz.sh 600 ico pe_icon_group
# Each target keeps the corpus it grows in <build>/fuzz/corpus/<target>; an input that crashes,
# leaks, hangs for over a second or breaks a check is saved in <build>/fuzz/findings/. The exit
# status is non-zero when any target found something.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift $(($# > 0 ? 1 : 0))
build=${CORVELLA_FUZZ_BUILD_DIR:-$top/build-fuzz}
jobs=${CORVELLA_JOBS:-2}

# Without clang and its fuzzer runtime (Debian: clang, libclang-rt-14-dev) nothing can be built.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
if ! command -v clang++ >/dev/null ||
    ! printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$probe/probe" 2>/dev/null; then
    echo "fuzz: skipped, clang++ with the libFuzzer runtime is not installed"
    exit 0
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVELLA_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target corvella_fuzz

work=$build/fuzz
if [ $# -eq 0 ]; then
    # The targets are the executables; their build leaves folders of the same prefix beside them.
    set -- $(find "$work" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sed 's/^fuzz_//' | sort)
fi
mkdir -p "$work/findings" "$work/logs"

# Runs one target and prints its line; its exit status says whether it found something.
fuzz_one() {
    local target=$1
    local corpus=$work/corpus/$target
    local log=$work/logs/$target.log
    local dictionary=$top/fuzz/$target.dict
    mkdir -p "$corpus"
    # Readers that need files write them under TMPDIR; whatever a crash leaves stays in here.
    local tmp=$work/tmp/$target
    rm -rf "$tmp" && mkdir -p "$tmp"
    local options=(-max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$work/findings/$target-")
    [ -f "$dictionary" ] && options+=(-dict="$dictionary")
    local result=ok status=0
    if ! TMPDIR=$tmp nice -n "${CORVELLA_FUZZ_NICE:-15}" "$work/fuzz_$target" "${options[@]}" \
        "$corpus" "$work/seeds/$target" >"$log" 2>&1; then
        result="FOUND SOMETHING (see $log)"
        status=1
    fi
    rm -rf "$tmp"
    local runs coverage
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
    printf 'fuzz %-22s %10s runs  %-22s %s\n' "$target" "${runs:-?}" "${coverage:-}" "$result"
    return $status
}

# Each target is one process on one core: as many run at once as there are build jobs.
declare -A running=()
failed=()
collect() {
    local pid
    wait -n -p pid || failed+=("${running[$pid]}")
    unset "running[$pid]"
}
for target in "$@"; do
    while [ ${#running[@]} -ge "$jobs" ]; do collect; done
    fuzz_one "$target" &
    running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do collect; done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}; inputs in $work/findings" >&2
    exit 1
fi
