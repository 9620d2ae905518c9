#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its tests under Wine need, besides those
# of scripts/deps.sh: the mingw-w64 compilers, Wine, what building the libraries from their
# Debian sources takes, and a locale for the Chinese code page.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64
  dpkg-dev autoconf automake libtool tcl
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
