#!/usr/bin/env bash
# A whole update of a Windows run folder under Wine, against nginx on loopback. The launcher
# (recording platform) offers the newer release the manifest names and records the updater's
# start; the real update.exe then downloads the signed package, verifies and installs it:
# every program and DLL is replaced, also those the updater itself has loaded, and the new
# launcher is started under its recorded name.
#   update_under_wine.sh WINDOWS_RUN_FOLDER LINUX_BUILD   (inside xvfb-run, with WINEPREFIX
#   set to a throwaway prefix)
set -euo pipefail
dist=$1
linux_build=$2
release=$linux_build/tools/corvella-release/corvella-release
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/loopback_nginx.sh"
. "$here/../e2e/x_windows.sh"

work=$(mktemp -d)
launcher_pid=
cleanup() {
  [ -z "$launcher_pid" ] || kill "$launcher_pid" 2>/dev/null || true
  stop_nginx
  rm -rf "$work"
}
trap cleanup EXIT

export CORVELLA_ADDRESS_PASSWORD=e2e-address
www=$work/www
mkdir -p "$www/soft"
start_nginx "$www"
base=http://127.0.0.1:$NGINX_PORT

export CORVELLA_UPDATE_PUBLIC_KEY=$("$release" keygen "$work/secret.key")
# A release brings programs, never the user's catalogue or address store.
package=$work/package
cp -r "$dist" "$package"
rm -f "$package/menu" "$package/address.dll"
"$release" package "$package" "$www/new.zip"
"$release" manifest --version 1.0.0.7 --notes "e2e" --url "$base/new.zip" \
  --package "$www/new.zip" --key "$work/secret.key" >"$www/soft/vexo.xml"

# The installed, older release: the same files, each program and library carrying a byte of
# its own at its end (Windows ignores it), so that a file left in place is seen.
run=$work/run
cp -r "$dist" "$run"
find "$run" \( -name '*.dll' -o -name '*.exe' \) -print0 | while IFS= read -r -d '' file; do
  printf 'old' >>"$file"
done
rm -f "$run/address.dll"
"$release" address create "$run/address.dll" "$base/soft/vexo.xml"
printf '[程序]\r\n程序名称=Corvella.exe\r\n[版本]\r\n版本号=1.0.0.6\r\n' | iconv -f UTF-8 -t GBK \
  >"$run/update.ini"
cp "$run/update.exe" "$work/old-update.exe"

export CORVELLA_PLATFORM=recording
export CORVELLA_RECORD_FILE=$(winepath -w "$work/record.txt" 2>/dev/null)
export CORVELLA_MANIFEST_URL=$base/soft/vexo.xml

# The launcher offers the release; taking it records the updater's start and ends the launcher.
wine "$run/Corvella.exe" >/dev/null 2>&1 & launcher_pid=$!
question=$(wait_for_window "更新信息:") || fail "the launcher offered no update"
answer_until "$question" 20 gone "$launcher_pid" || true
kill -0 "$launcher_pid" 2>/dev/null && fail "the launcher did not end for the update"
launcher_pid=
updater=$(winepath -w "$run/update.exe" 2>/dev/null | tr '\\' /)
expected=$(printf 'run\t"%s" 在线升级器 lumiv2009106' "$updater")
grep -qxF "$expected" "$work/record.txt" 2>/dev/null \
  || fail "the updater's start was not recorded: $(cat "$work/record.txt" 2>/dev/null)"

# The updater, as the launcher starts it; the new launcher's start is recorded.
: >"$work/record.txt"
status=0
timeout 300 wine "$run/update.exe" 在线升级器 lumiv2009106 >/dev/null 2>&1 || status=$?
[ "$status" = 0 ] || fail "the update ended with $status"
(cd "$package" && find . -type f ! -name update.exe) | while read -r file; do
  cmp -s "$package/$file" "$run/$file" || fail "$file was not replaced"
done
cmp -s "$run/update.exe" "$work/old-update.exe" || fail "the updater's own file changed"
for left in temp temp.zip .update-journal; do
  [ ! -e "$run/$left" ] || fail "$left left behind"
done
launcher=$(winepath -w "$run/Corvella.exe" 2>/dev/null | tr '\\' /)
# Either separator names the same file on Windows.
tr '\\' / <"$work/record.txt" | grep -qxF "$(printf 'run\t"%s"' "$launcher")" \
  || fail "the new launcher was not started: $(cat "$work/record.txt")"
# Windows does not let the updater delete the libraries it has loaded; what is left of the old
# release goes at the next start.
export CORVELLA_MANIFEST_URL=http://127.0.0.1:9/soft/vexo.xml
wine "$run/Corvella.exe" >/dev/null 2>&1 & launcher_pid=$!
wait_for_window Lumivar >/dev/null || fail "the new launcher did not start"
leftovers=$(find "$run" -maxdepth 1 -name '.update-*')
[ -z "$leftovers" ] || fail "left of the old release: $leftovers"
echo "PASS"
