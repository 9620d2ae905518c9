#!/usr/bin/env bash
# Drags files from another program onto the real launcher's list, as a user does from a file
# manager: a web link launcher opens the website editor, whose entry is then stored with the
# link's name and address; a program file without an ending opens the program editor.
#   drop_under_xvfb.sh CORVELLA CORVELLA_CATALOG DRAG_SOURCE      (run inside xvfb-run)
set -euo pipefail
corvella=$1
catalog=$2
drag_source=$3

run=$(mktemp -d)
launcher_pid= source_pid=
cleanup() {
  for pid in $launcher_pid $source_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$run"
}
trap cleanup EXIT

. "$(dirname "$0")/x_windows.sh"

name=Corvella-drop-$$
cp "$corvella" "$run/$name"
export CORVELLA_CATALOG_PASSWORD=e2e-password
"$catalog" create "$run/menu"
"$catalog" add "$run/menu" 常用工具 "终端" --path xterm

export CORVELLA_PLATFORM=recording
export CORVELLA_RECORD_FILE=$run/record.txt
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
export QT_QPA_PLATFORM=xcb

"$run/$name" & launcher_pid=$!
window=$(wait_for_window Lumivar) || fail "the main window did not appear"
sleep 0.5

# Drags the file from a drag source window onto the middle of the list view (client 128,114,
# 502 × 317), pressing, moving in steps and releasing as a hand does.
drag_onto_list() {
  "$drag_source" "$1" & source_pid=$!
  local source
  source=$(wait_for_window corvella-drag-source) || fail "the drag source did not appear"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local list_x=$((X + 380)) list_y=$((Y + 300))
  eval "$(xdotool getwindowgeometry --shell "$source")"
  xdotool mousemove $((X + 60)) $((Y + 40))
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((X + 60 + (list_x - X - 60) * step / 10)) \
                      $((Y + 40 + (list_y - Y - 40) * step / 10))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
  kill "$source_pid" 2>/dev/null || true
  wait "$source_pid" 2>/dev/null || true
  source_pid=
}

cat > "$run/news.desktop" <<'ENTRY'
[Desktop Entry]
Type=Link
Name=Debian News
URL=https://www.debian.org/News/
Icon=text-html
ENTRY
drag_onto_list "$run/news.desktop"
editor=$(wait_for_window " 添加网站") || fail "the web link drop opened no website editor"
# Its confirm button "添 加" stands at client 318,35 (48 × 20).
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + 342)) $((Y + 45)) click 1
box=$(wait_for_window "信息：") || fail "adding the website said nothing"
answer_until "$box" 10 window_gone "信息：" || true
expected=$(printf '网站收藏\tDebian News\t\t')
"$catalog" list "$run/menu" | grep -q "^${expected}.*	https://www.debian.org/News/\$" \
  || fail "the website was not stored from the link: $("$catalog" list "$run/menu")"

printf '#!/bin/sh\nexit 0\n' > "$run/tool"
chmod +x "$run/tool"
drag_onto_list "$run/tool"
wait_for_window "添加程序" >/dev/null || fail "the program drop opened no program editor"
echo "PASS"
