#!/usr/bin/env bash
# The Windows launcher under Wine with the recording platform: it lists a catalogue made by the
# Linux catalogue tool (the same SQLCipher file on both systems), a double click on an entry
# records its run line, and a second copy says that the program runs already and ends.
#   launcher_under_wine.sh WINDOWS_RUN_FOLDER LINUX_BUILD   (inside xvfb-run, with
#   WINEPREFIX set to a throwaway prefix)
set -euo pipefail
dist=$1
catalog=$2/tools/corvella-catalog/corvella-catalog
. "$(dirname "$0")/../e2e/x_windows.sh"

run=$(mktemp -d)
launcher_pid= second=
cleanup() {
  for pid in $launcher_pid $second; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$run"
}
trap cleanup EXIT

cp -r "$dist/." "$run/"
rm -f "$run/menu"
export CORVELLA_CATALOG_PASSWORD=e2e-password
"$catalog" create "$run/menu"
"$catalog" add "$run/menu" 常用工具 "记事本" --path "notepad.exe e2e.txt"
"$catalog" add "$run/menu" 常用工具 "计算器" --path calc.exe

export CORVELLA_PLATFORM=recording
export CORVELLA_RECORD_FILE=$(winepath -w "$run/record.txt" 2>/dev/null)
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml

wine "$run/Corvella.exe" >/dev/null 2>&1 & launcher_pid=$!
window=$(wait_for_window Lumivar) || {
  xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | head -5 >&2 || true
  import -window root "${CORVELLA_SCREENSHOT:-$run/screen.png}" 2>/dev/null || true
  fail "the main window did not appear"
}
sleep 1
import -window root "${CORVELLA_SCREENSHOT:-$run/screen.png}" 2>/dev/null || true

# The first item sits at the top left of the list view; the click is tried again until the
# launch is recorded, as the list may still be laying out.
expected=$(printf 'run\t%s' "notepad.exe e2e.txt")
for _ in $(seq 20); do
  xdotool mousemove --window "$window" 170 140 click --repeat 2 --delay 60 1
  for _ in $(seq 10); do
    grep -qxF "$expected" "$run/record.txt" 2>/dev/null && break 2
    sleep 0.1
  done
done
grep -qxF "$expected" "$run/record.txt" 2>/dev/null \
  || fail "no run line recorded: $(cat "$run/record.txt" 2>/dev/null)"

# A second copy under the same name says so and ends; the first keeps running.
wine "$run/Corvella.exe" >/dev/null 2>&1 & second=$!
box=$(wait_for_window "信息：") || fail "the second copy showed no message"
answer_until "$box" 20 gone "$second" || true
kill -0 "$second" 2>/dev/null && fail "the second copy is still running"
kill -0 "$launcher_pid" || fail "the first copy ended"
echo "PASS"
