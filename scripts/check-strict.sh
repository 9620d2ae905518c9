#!/usr/bin/env bash
# The stricter checks, one after the other, each timed; a failing part does not stop the rest,
# and the script fails when any part did:
#   format    every C++ file laid out as .clang-format says (scripts/check-format.sh)
#   tidy      clang-tidy's checks of .clang-tidy over every file the build compiles
#             (scripts/check-tidy.sh; configures and builds build/ when it has no compile
#             commands yet)
#   address   the unit tests built and run under AddressSanitizer and UndefinedBehaviorSanitizer
#   thread    the tests of threaded code built and run under ThreadSanitizer
#             (both from scripts/sanitize.sh, which builds only the test binaries)
# Usage:
#   scripts/check-strict.sh                     all four
#   scripts/check-strict.sh --skip tidy,thread  all but those
#   scripts/check-strict.sh --only format,tidy  those alone
# The sanitized builds go through ccache like every build of ours (paths relative to the
# checkout), so keeping ccache's folder between runs makes the second run cost little more
# than the tests themselves.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
parts=(format tidy address thread)

usage() {
    echo "usage: $0 [--skip part,...] [--only part,...]   parts: ${parts[*]}" >&2
    exit 2
}

known() {
    local part
    for part in "${parts[@]}"; do
        [ "$part" = "$1" ] && return 0
    done
    return 1
}

selected=("${parts[@]}")
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    IFS=, read -r -a named <<<"$2"
    for part in "${named[@]}"; do
        known "$part" || usage
    done
    case $1 in
    --only) selected=("${named[@]}") ;;
    --skip)
        kept=()
        for part in "${selected[@]}"; do
            [[ " ${named[*]} " == *" $part "* ]] || kept+=("$part")
        done
        selected=("${kept[@]}")
        ;;
    *) usage ;;
    esac
    shift 2
done

run_part() {
    case $1 in
    format) "$top/scripts/check-format.sh" ;;
    tidy) "$top/scripts/check-tidy.sh" ;;
    address | thread) "$top/scripts/sanitize.sh" "$1" ;;
    esac
}

summary=()
failed=0
for part in "${selected[@]}"; do
    echo "== strict: $part"
    start=$SECONDS
    if run_part "$part"; then
        result=passed
    else
        result=FAILED
        failed=1
    fi
    summary+=("$(printf '%-8s %-6s %5d s' "$part" "$result" $((SECONDS - start)))")
done
printf '== strict:\n'
printf '   %s\n' "${summary[@]}"
exit $failed
