#!/usr/bin/env bash
# Makes the shell link fixtures with the Windows shell's own IShellLinkW, as Wine provides it:
# builds write_links.exe with mingw-w64 and runs it in a throwaway Wine prefix. Writes the
# links beside this script and, in expected.txt, what the same interface reads from each.
#   make_fixtures.sh          (needs wine and g++-mingw-w64-x86-64; nothing else is touched)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

x86_64-w64-mingw32-g++ -municode -O1 -static -o "$work/write_links.exe" "$here/write_links.cpp" \
  -lole32 -luuid -lshell32
mkdir "$work/out"
cd "$work"
# A Chinese system: ANSI texts of the links are written in the GBK code page.
LANG=zh_CN.UTF-8 wine "$work/write_links.exe" 'Z:'"$(echo "$work/out" | tr / '\\')" > "$work/expected.txt"
wineserver -w
cp "$work"/out/*.lnk "$here/"
tr -d '\r' < "$work/expected.txt" > "$here/expected.txt"
cat "$here/expected.txt"
