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
# The update check publishes the manifest address here at every start.
"$build/tools/corvella-release/corvella-release" address create "$demo/address.dll" \
  "${CORVELLA_MANIFEST_URL:-http://127.0.0.1:9/soft/vexo.xml}"
