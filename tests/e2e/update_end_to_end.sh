#!/usr/bin/env bash
# A whole update with the real programs in a run folder of its own, against nginx on loopback:
# the good path installs the package and starts the new program under its recorded name; a
# tampered package and a package with an escaping entry leave the old folder byte for byte.
#   update_end_to_end.sh UPDATE CORVELLA_RELEASE      (run inside xvfb-run)
set -euo pipefail
update=$1
release=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/loopback_nginx.sh"

work=$(mktemp -d)
cleanup() { stop_nginx; rm -rf "$work"; }
trap cleanup EXIT
. "$here/x_windows.sh"

export QT_QPA_PLATFORM=xcb
export CORVELLA_ADDRESS_PASSWORD=e2e-address
www=$work/www
mkdir -p "$www/soft"
start_nginx "$www"
base=http://127.0.0.1:$NGINX_PORT

pub=$("$release" keygen "$work/secret.key")
export CORVELLA_UPDATE_PUBLIC_KEY=$pub

# The program the package brings: it says under which name it was started.
package=$work/package
mkdir -p "$package/docs"
cat > "$package/Corvella" <<'STUB'
#!/bin/sh
cd "$(dirname "$0")" && basename "$0" > started.marker
STUB
chmod 755 "$package/Corvella"
echo "first new file" > "$package/docs/a.txt"
echo "second new file" > "$package/docs/b.txt"
"$release" package "$package" "$www/new.zip"

make_run_folder() { # folder
  local run=$1
  mkdir -p "$run/docs"
  cp "$update" "$run/update"
  printf '#!/bin/sh\ncd "$(dirname "$0")" && echo old > started.marker\n' > "$run/MyLauncher"
  chmod 755 "$run/MyLauncher"
  echo "old file" > "$run/docs/a.txt"
  printf '[程序]\r\n程序名称=MyLauncher\r\n[版本]\r\n版本号=1.0.0.6\r\n' | iconv -f UTF-8 -t GBK > "$run/update.ini"
  "$release" address create "$run/address.dll" "$base/soft/vexo.xml"
}
publish() { # zip served as the package ("" for none), zip the manifest describes
  rm -f "$www/served.zip"
  [ -z "$1" ] || cp "$1" "$www/served.zip"
  "$release" manifest --version 1.0.0.7 --notes "e2e" --url "$base/served.zip" \
    --package "$2" --key "$work/secret.key" > "$www/soft/vexo.xml"
}
snapshot() { (cd "$1" && find . -path ./started.marker -prune -o -print0 | LC_ALL=C sort -z \
  | xargs -0 -I{} sh -c 'if [ -f "{}" ]; then printf "%s %s\n" "$(sha256sum < "{}" | cut -c1-64)" "{}"; else echo "dir {}"; fi'); }
run_update() { # folder → exit code of update
  local status=0
  timeout 120 "$1/update" 在线升级器 lumiv2009106 || status=$?
  echo "$status"
}

# Good path.
run=$work/good
make_run_folder "$run"
publish "$www/new.zip" "$www/new.zip"
status=$(run_update "$run")
[ "$status" = 0 ] || fail "the update ended with $status"
cmp -s "$run/MyLauncher" "$package/Corvella" || fail "the new program is not under the recorded name"
[ -x "$run/MyLauncher" ] || fail "the new program lost its run bit"
[ ! -e "$run/Corvella" ] || fail "Corvella is left beside the recorded name"
cmp -s "$run/docs/a.txt" "$package/docs/a.txt" || fail "docs/a.txt not replaced"
cmp -s "$run/docs/b.txt" "$package/docs/b.txt" || fail "docs/b.txt not added"
cmp -s "$run/update" "$update" || fail "the updater's own file changed"
[ ! -e "$run/temp" ] && [ ! -e "$run/temp.zip" ] || fail "temp or temp.zip left behind"
for _ in $(seq 50); do [ -f "$run/started.marker" ] && break; sleep 0.1; done
[ "$(cat "$run/started.marker" 2>/dev/null)" = MyLauncher ] || fail "the new program was not started"

# Faults: the updater says why, and the old folder stays as it was.
expect_refused() { # name, served zip, described zip
  local name=$1 run=$work/$1 before status box
  make_run_folder "$run"
  publish "$2" "$3"
  before=$(snapshot "$run")
  "$run/update" 在线升级器 lumiv2009106 & pid=$!
  box=$(wait_for_window "信息：") || { kill "$pid"; fail "$name: no message"; }
  for _ in $(seq 20); do
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key Return; sleep 0.2
    kill -0 "$pid" 2>/dev/null || break
  done
  wait "$pid" && status=0 || status=$?
  [ "$status" != 0 ] || fail "$name: the updater reported success"
  [ "$(snapshot "$run")" = "$before" ] || fail "$name: the run folder changed"
  [ ! -e "$run/temp" ] && [ ! -e "$run/temp.zip" ] || fail "$name: temp or temp.zip left behind"
  # The user left the launcher to update it: the old one comes back.
  for _ in $(seq 50); do [ -f "$run/started.marker" ] && break; sleep 0.1; done
  [ "$(cat "$run/started.marker" 2>/dev/null)" = old ] || fail "$name: the old program was not started again"
}
cp "$www/new.zip" "$work/tampered.zip"
printf 'x' | dd of="$work/tampered.zip" bs=1 seek=40 conv=notrunc status=none
expect_refused tampered "$work/tampered.zip" "$www/new.zip"

mkdir -p "$work/escape/sub"
echo "outside" > "$work/escape/sub/x"
"$release" package "$work/escape" "$work/escape.zip"
# The entry name is rewritten to climb out of the package folder, keeping its length.
sed -i 's#sub/x#../xx#g' "$work/escape.zip"
expect_refused escaping "$work/escape.zip" "$work/escape.zip"
[ ! -e "$work/escaping/xx" ] || fail "an entry was written outside the package folder"

# The server has no package: the download fails and says so.
expect_refused unserved "" "$www/new.zip"

echo "PASS"
