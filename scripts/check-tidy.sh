#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over every C++ source file of ours that the
# build compiles, using the build's compile_commands.json; fails, naming the findings, when
# there is any. Configures and builds build/ first when it has no compile commands yet (the
# generated headers must exist). Naming files checks only those:
#   scripts/check-tidy.sh
#   scripts/check-tidy.sh src/updater/downloader.cpp
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLA_BUILD_DIR:-$top/build}
jobs=${CORVELLA_JOBS:-2}
tidy=${CLANG_TIDY:-clang-tidy}

[ -f "$build/compile_commands.json" ] || "$top/scripts/build.sh"
cd "$top"
if [ $# -eq 0 ]; then
    # Our tracked sources that have a compile command; moc's output and the other platform's
    # files are left out.
    mapfile -t files < <(python3 - "$build/compile_commands.json" "$top" <<'PY'
import json, subprocess, sys
compiled = {entry["file"] for entry in json.load(open(sys.argv[1]))}
tracked = subprocess.run(["git", "-C", sys.argv[2], "ls-files", "*.cpp"], capture_output=True,
                         text=True, check=True).stdout.split()
for name in tracked:
    if f"{sys.argv[2]}/{name}" in compiled:
        print(name)
PY
    )
else
    files=("$@")
fi

# One clang-tidy per file, $jobs at once; each prints only what it finds.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" |
    xargs -P "$jobs" -n 1 "$tidy" -p "$build" --quiet >"$log" 2>/dev/null || status=$?
if [ $status -ne 0 ] || grep -q 'error:\|warning:' "$log"; then
    cat "$log"
    echo "tidy: findings above (${#files[@]} files checked)" >&2
    exit 1
fi
echo "tidy: ${#files[@]} files clean"
