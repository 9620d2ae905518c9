#!/usr/bin/env bash
# Cross-builds Qt's base modules (Core, Gui, Widgets, Test, the Windows platform and style
# plugins) from Debian's source of the same version as the host's Qt tools, shared and release,
# into the cache. Does nothing when that version is already there.
set -euo pipefail
source "$(dirname "$0")/env.sh"
[ -f "$win_qt/.complete" ] && exit 0

work=$win_cache/scratch/$qtbase_key
rm -rf "$work" "$win_qt"
mkdir -p "$work"
"$win_top/scripts/windows/sources.sh" "qt6-base=$qtbase_version" "$work/src"
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)

mkdir -p "$work/build"
cd "$work/build"
# Only what the programs use: no OpenGL, D-Bus, ICU, network, SQL (SQLCipher is used directly),
# XML or printing. Debian's tarball lacks the Wintab sources, hence no tablet events; Direct2D
# stays on because the Windows platform plugin does not link without it.
"$src/configure" -prefix "$win_qt" -release -shared -qt-host-path /usr -xplatform win32-g++ \
  -nomake tests -nomake examples -no-opengl -no-dbus -no-icu -no-zstd -no-pkg-config \
  -no-freetype -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml \
  -no-feature-printsupport -no-feature-tabletevent -no-feature-androiddeployqt \
  -no-feature-qmake -qt-zlib -qt-pcre -qt-harfbuzz -qt-libpng -qt-libjpeg \
  -qt-doubleconversion \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$win_jobs"
cmake --install .
touch "$win_qt/.complete"
rm -rf "$work"
