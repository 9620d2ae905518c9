#!/usr/bin/env bash
# Starts the real launcher in a run folder of its own, double-clicks an entry and finds the
# request in the record file, asks for power-off and finds that request recorded, then checks
# that a second copy refuses to start.
#   launcher_under_xvfb.sh CORVELLA CORVELLA_CATALOG      (run inside xvfb-run)
set -euo pipefail
corvella=$1
catalog=$2

run=$(mktemp -d)
launcher_pid= second=
cleanup() {
  for pid in $launcher_pid $second; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$run"
}
trap cleanup EXIT

. "$(dirname "$0")/x_windows.sh"


# A name of its own, so that a launcher the developer has open does not count as this one.
name=Corvella-e2e-$$
cp "$corvella" "$run/$name"
export CORVELLA_CATALOG_PASSWORD=e2e-password
cat > "$run/icon.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><rect width="32" height="32" fill="#2f7bc4"/></svg>
SVG
"$catalog" create "$run/menu"
"$catalog" add "$run/menu" 常用工具 "终端" --path "xterm -title 'e2e'" --icon icon.svg
"$catalog" add "$run/menu" 常用工具 "时钟" --path xclock --icon icon.svg

export CORVELLA_PLATFORM=recording
export CORVELLA_RECORD_FILE=$run/record.txt
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
export QT_QPA_PLATFORM=xcb

"$run/$name" & launcher_pid=$!
window=$(wait_for_window Lumivar) || {
  kill -0 "$launcher_pid" 2>/dev/null && state="still running" || { wait "$launcher_pid"; state="ended with $?"; }
  xwininfo -root -tree 2>&1 | grep -v '(has no name)' | head -20 >&2 || true
  fail "the main window did not appear (launcher $state)"
}
sleep 0.5

# The first item sits at the top left of the list view (client 128,114; grid 84 × 68). The
# list may still be laying out when the window maps, so the double click is tried again until
# the launch is recorded.
expected=$(printf 'run\t%s' "xterm -title 'e2e'")
for _ in $(seq 20); do
  xdotool mousemove --window "$window" 170 140 click 1
  sleep 0.2
  xdotool mousemove --window "$window" 170 140 click --repeat 2 --delay 60 1
  for _ in $(seq 10); do
    grep -qxF "$expected" "$CORVELLA_RECORD_FILE" 2>/dev/null && break 2
    sleep 0.1
  done
done
[ -f "$CORVELLA_RECORD_FILE" ] || fail "no request was recorded"
grep -qxF "$expected" "$CORVELLA_RECORD_FILE" \
  || fail "unexpected record: $(cat "$CORVELLA_RECORD_FILE")"

# Power-off from the toolbar asks first; on OK the request is recorded, never carried out.
# The seventh button (23 pixels each from client 134,90).
xdotool mousemove --window "$window" 283 101 click 1
question=$(wait_for_window "提示：") || fail "power-off did not ask first"
expected_power=$(printf 'power\toff\tforce')
answer_until "$question" 10 grep -qxF "$expected_power" "$CORVELLA_RECORD_FILE" || true
grep -qxF "$expected_power" "$CORVELLA_RECORD_FILE" || fail "no power request recorded"

# A second copy under the same name says so and ends; the first keeps running.
"$run/$name" & second=$!
box=$(wait_for_window "信息：") || fail "the second copy showed no message"
answer_until "$box" 10 gone "$second" || true
kill -0 "$second" 2>/dev/null && fail "the second copy is still running"
kill -0 "$launcher_pid" || fail "the first copy ended"
echo "PASS"
