#!/usr/bin/env bash
# Fails, naming the lines, when a C++ file of the tree is not laid out as .clang-format says.
# Fix with: clang-format -i <file>
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
format=${CLANG_FORMAT:-clang-format}
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find src tests tools fuzz bench -name '*.cpp' -o -name '*.h')
fi
# shellcheck disable=SC2086 # one file name per word
"$format" --dry-run --Werror $files
