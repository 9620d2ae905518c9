#!/usr/bin/env bash
# Downloads and unpacks Debian's source of a package (Debian's patches applied) into DIR, using a
# private list of deb-src entries so that the system's sources stay as they are.
# Usage: sources.sh PACKAGE[=VERSION] DIR
set -euo pipefail
source "$(dirname "$0")/env.sh"
pkg=$1 dest=$2

apt_dir=$win_cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d"
apt_opts=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Etc::preferencesparts=/dev/null)
if [ ! -s "$apt_dir/sources.list.d/debian-src.sources" ]; then
  # The same mirrors and suites as the system's binary packages, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -n '/^Types:.*deb/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/'
    echo
  done >"$apt_dir/sources.list.d/debian-src.sources"
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sources.list.d/debian-src.list" || true
  fi
fi
if [ -z "$(ls "$apt_dir/lists" | grep -i sources || true)" ]; then
  apt-get "${apt_opts[@]}" update >&2
fi
mkdir -p "$dest"
cd "$dest"
apt-get "${apt_opts[@]}" source --download-only "$pkg" >&2
dsc=$(ls -t ./*.dsc | head -1)
dpkg-source --no-check -x "$dsc" >&2
