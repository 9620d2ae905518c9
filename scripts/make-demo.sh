#!/usr/bin/env bash
# Makes a run folder with the launcher and a catalogue of real entries:
#   scripts/make-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
demo=$2

rm -rf "$demo"
mkdir -p "$demo"
cp "$build/src/app/Corvella" "$demo/"
cp "$top"/resources/demo/*.svg "$demo/"
"$build/tools/corvella-catalog/corvella-catalog" create "$demo/menu" --demo
