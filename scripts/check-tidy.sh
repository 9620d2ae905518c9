#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over C++ files of ours that the build compiles,
# using the build's compile_commands.json; fails, naming the findings, when there is any.
# Configures and builds build/ first when it has no compile commands yet (the generated
# headers must exist).
#   scripts/check-tidy.sh                      every file (about 25 CPU-minutes)
#   scripts/check-tidy.sh --changed [ref]      what differs from the merge base with ref
#                                              (default main), committed or not
#   scripts/check-tidy.sh src/a.cpp src/b.h    those files
# A header is checked through the sources that include it (clang-tidy reports a header's
# findings while checking a source that includes it), and a change to .clang-tidy or to this
# script checks every file. CORVELLA_BUILD_DIR names another build (e.g. the fuzz build, whose
# compile commands hold the fuzz targets), CORVELLA_JOBS the clang-tidy processes at once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVELLA_BUILD_DIR:-$top/build}
jobs=${CORVELLA_JOBS:-2}
tidy=${CLANG_TIDY:-clang-tidy}

usage() {
    echo "usage: $0 [--changed [ref] | file...]" >&2
    exit 2
}

[ -f "$build/compile_commands.json" ] || "$top/scripts/build.sh"
cd "$top"

# Prints the files among its arguments that need checking: each source that has a compile
# command, and for each header the compiled sources that include it; "ALL" stands for every one.
sources_to_check() {
    python3 - "$build/compile_commands.json" "$top" "$@" <<'PY'
import json, os, pathlib, re, subprocess, sys
top = pathlib.Path(sys.argv[2])
compiled = {entry["file"] for entry in json.load(open(sys.argv[1]))}
tracked = subprocess.run(["git", "-C", str(top), "ls-files", "*.cpp"], capture_output=True,
                         text=True, check=True).stdout.split()
# Our tracked sources that have a compile command; moc's output and the other platform's files
# are left out.
ours = [name for name in tracked if f"{top}/{name}" in compiled]
named = sys.argv[3:]
if "ALL" in named:
    for name in ours:
        print(name)
    sys.exit()
named = [os.path.normpath(name) for name in named]
wanted = {name for name in named if name in ours}
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
roots = [pathlib.PurePosixPath(root) for root in ("src", "tests", ".")]


def included(name):
    """The files of ours that name includes, resolved as the compiler does: beside it first,
    then the include folders."""
    folder = pathlib.PurePosixPath(name).parent
    found = set()
    for spelled in include.findall((top / name).read_text(errors="replace")):
        found.update(os.path.normpath(str(base / spelled)) for base in [folder, *roots])
    return found


# A header counts as changed when one it includes did, so that a source reached only through
# another header is found too.
headers = {name for name in named if re.search(r"\.(h|hpp)$", name)}
if headers:
    tracked_headers = subprocess.run(["git", "-C", str(top), "ls-files", "*.h", "*.hpp"],
                                     capture_output=True, text=True, check=True).stdout.split()
    inclusions = {name: included(name) for name in tracked_headers + ours}
    grown = True
    while grown:
        reached = {name for name in tracked_headers if inclusions[name] & headers}
        grown = not reached <= headers
        headers |= reached
    wanted.update(name for name in ours if inclusions[name] & headers)
for name in sorted(wanted):
    print(name)
PY
}

if [ $# -eq 0 ]; then
    mapfile -t files < <(sources_to_check ALL)
elif [ "$1" = --changed ]; then
    [ $# -le 2 ] || usage
    ref=${2:-main}
    base=$(git merge-base HEAD "$ref")
    # Committed and uncommitted changes since the merge base, and new files not yet added.
    mapfile -t changed < <({
        git diff --name-only --diff-filter=d "$base"
        git ls-files --others --exclude-standard
    } | sort -u)
    named=()
    for name in "${changed[@]}"; do
        case $name in
        .clang-tidy | scripts/check-tidy.sh) named+=(ALL) ;;
        *.cpp | *.h | *.hpp) named+=("$name") ;;
        esac
    done
    mapfile -t files < <(sources_to_check "${named[@]}")
    echo "tidy: ${#files[@]} files to check for changes since ${base:0:12}"
else
    mapfile -t files < <(sources_to_check "$@")
    [ ${#files[@]} -gt 0 ] || {
        echo "tidy: no compiled source among or including: $*" >&2
        exit 2
    }
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: nothing to check"
    exit 0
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
