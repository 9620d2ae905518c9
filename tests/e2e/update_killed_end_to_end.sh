#!/usr/bin/env bash
# The real updater killed (SIGKILL) half-way through placing a package of a few thousand files;
# the real launcher, started next, must bring the run folder to the whole new version, leave
# nothing of the installation behind and hand over to the new program.
#   update_killed_end_to_end.sh UPDATE CORVELLA CORVELLA_RELEASE      (run inside xvfb-run)
set -euo pipefail
update=$1
launcher=$2
release=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/loopback_nginx.sh"

work=$(mktemp -d)
pid=
cleanup() { [ -z "$pid" ] || pkill -9 -P "$pid" 2>/dev/null || true; stop_nginx; rm -rf "$work"; }
trap cleanup EXIT
. "$here/x_windows.sh"

export QT_QPA_PLATFORM=xcb
export CORVELLA_ADDRESS_PASSWORD=e2e-address
export CORVELLA_PLATFORM=recording CORVELLA_RECORD_FILE=$work/record
www=$work/www
mkdir -p "$www/soft"
start_nginx "$www"
base=http://127.0.0.1:$NGINX_PORT
pub=$("$release" keygen "$work/secret.key")
export CORVELLA_UPDATE_PUBLIC_KEY=$pub

count=3000
middle=files/f1500
# The new version: a program that says it was started, and many files.
package=$work/package
mkdir -p "$package/files"
printf '#!/bin/sh\ncd "$(dirname "$0")" && echo new > started.marker\n' > "$package/Corvella"
chmod 755 "$package/Corvella"
for i in $(seq -f %04g 0 $((count - 1))); do printf 'new %s\n' "$i" > "$package/files/f$i"; done
"$release" package "$package" "$www/new.zip"
"$release" manifest --version 1.0.0.7 --notes "e2e" --url "$base/new.zip" \
  --package "$www/new.zip" --key "$work/secret.key" > "$www/soft/vexo.xml"

# The old version: the real launcher and an old copy of every file.
make_run_folder() {
  rm -rf "$run"
  mkdir -p "$run/files"
  cp "$update" "$run/update"
  cp "$launcher" "$run/Corvella"
  for i in $(seq -f %04g 0 $((count - 1))); do printf 'old %s\n' "$i" > "$run/files/f$i"; done
  echo "the user's own" > "$run/notes.txt"
  printf '[程序]\r\n程序名称=Corvella\r\n[版本]\r\n版本号=1.0.0.6\r\n' | iconv -f UTF-8 -t GBK > "$run/update.ini"
  "$release" address create "$run/address.dll" "$base/soft/vexo.xml"
}

# The updater, each of its renames slowed down under strace so that the watcher sees it reach
# the middle file on an idle machine as on a busy one, is killed once the old copy of that file
# has been moved aside. True when the kill landed half-way: the first files new, the last old.
update_and_kill() {
  local renames=rename,renameat,renameat2
  strace -f -qq -o /dev/null -e trace=$renames -e inject=$renames:delay_exit=2000 \
    "$run/update" 在线升级器 lumiv2009106 & pid=$!
  for _ in $(seq 2000000); do
    [ -e "$run/.update-backup/$middle" ] && break
    kill -0 "$pid" 2>/dev/null || break
  done
  # The updater is strace's child; strace ends with it.
  pkill -9 -P "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  [ -e "$run/.update-journal" ] && grep -q '^new' "$run/files/f0000" \
    && grep -q '^old' "$run/files/f$((count - 1))"
}

run=$work/run
landed=
for attempt in 1 2 3 4 5; do
  make_run_folder
  if update_and_kill; then landed=yes; break; fi
  echo "attempt $attempt: the kill did not land half-way; again" >&2
done
[ -n "$landed" ] || fail "the kill never landed half-way through the installation"

# The launcher is started again by hand.
status=0
timeout 60 "$run/Corvella" || status=$?
[ "$status" = 0 ] || fail "the launcher ended with $status"
[ "$(cat "$run/started.marker" 2>/dev/null)" = new ] || fail "the new program was not started"
rm "$run/started.marker"
cmp -s "$run/Corvella" "$package/Corvella" || fail "the main program is not the new one"
[ -x "$run/Corvella" ] || fail "the main program lost its run bits"
diff -r "$package/files" "$run/files" > /dev/null || fail "files/ does not hold the new files"
for leftover in temp temp.zip .update-journal .update-rollback .update-backup; do
  [ ! -e "$run/$leftover" ] || fail "$leftover is left behind"
done
expected=$(printf '%s\n' Corvella address.dll files notes.txt update update.ini)
[ "$(ls -A "$run" | LC_ALL=C sort)" = "$expected" ] || fail "unexpected files: $(ls -A "$run")"
echo "PASS"
