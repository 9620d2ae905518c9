#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
  libsqlcipher-dev sqlcipher
  libcurl4-openssl-dev
  zlib1g-dev libminizip-dev libsodium-dev
  libpugixml-dev
  libfluidsynth-dev timgm6mb-soundfont
  libxcb1-dev libxcb-ewmh-dev libxcb-res0-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev nginx-light unzip
  ccache
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth xdotool x11-utils x11-apps xterm imagemagick dbus-daemon
  fonts-wqy-microhei tzdata qt6-translations-l10n
  python3 unicode-data locales strace
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A Turkish locale lowers 'I' to a dotless i: the tests check under it that file endings are
# read by A to Z alone (they are skipped where the locale cannot be made).
if ! locale -a 2>/dev/null | grep -qix 'tr_TR.iso88599'; then
  $sudo localedef -i tr_TR -f ISO-8859-9 tr_TR.ISO-8859-9 2>/dev/null ||
    echo "deps: no Turkish locale made"
fi
