#!/usr/bin/env bash
# Makes a run folder with the launcher and a catalogue of real entries:
#   scripts/make-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
demo=$2

rm -rf "$demo"
mkdir -p "$demo"
cp "$build/src/app/Corvella" "$build/src/app/update" "$demo/"
cp "$top"/resources/demo/*.svg "$demo/"
"$build/tools/corvella-catalog/corvella-catalog" create "$demo/menu" --demo
# The update check publishes the manifest address here at every start.
"$build/tools/corvella-release/corvella-release" address create "$demo/address.dll" \
  "${CORVELLA_MANIFEST_URL:-http://127.0.0.1:9/soft/vexo.xml}"

# The junk cleaner of the demo cleans a profile of its own, with some junk to find, never the
# user's real temporary files (scripts/run.sh points CORVELLA_PROFILE_ROOT here).
user=$(id -un)
home="$demo/profile/Documents and Settings/$user"
mkdir -p "$home/Cookies" "$home/NetHood" "$home/Local Settings/Temp/old-setup" \
  "$home/Local Settings/Temporary Internet Files/Content" "$home/Local Settings/History"
echo "session=1" > "$home/Cookies/user@example.org.txt"
echo "cached page" > "$home/Local Settings/Temporary Internet Files/Content/index.html"
echo "leftover" > "$home/Local Settings/Temp/old-setup/setup.log"
printf '[.ShellClassInfo]\r\n' > "$home/NetHood/desktop.ini"
