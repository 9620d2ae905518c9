#!/usr/bin/env bash
# Builds Corvella for 64-bit Windows on this Debian machine: Qt and the other libraries from
# Debian's sources (cached outside the checkout; a second run skips them), then the programs,
# the tools and the tests into build-win64/ (or $CORVELLA_WIN64_BUILD_DIR), a run folder in
# build-win64/dist/ and a zip of it beside.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/windows/env.sh"
source "$here/windows/wine-env.sh"
build=${CORVELLA_WIN64_BUILD_DIR:-$win_top/build-win64}
dist=$build/dist

"$here/windows/deps.sh"
"$here/windows/build-qtbase.sh"
"$here/windows/build-libs.sh"

# The libraries are found under the cross-compiling root rules; pkg-config looks only there.
export CORVELLA_WIN64_ROOT=$win_libs:$win_qt
export PKG_CONFIG_LIBDIR=$win_libs/lib/pkgconfig PKG_CONFIG_PATH=
# Installing runs the catalogue tool under Wine: in the caller's prefix, else a throwaway one.
if [ -z "${WINEPREFIX:-}" ]; then
  trap wine_stop EXIT
  wine_start
fi

# CMake's cache remembers where it found each library: a new dependency recipe starts it afresh
# (ccache keeps the compiling cheap).
deps_stamp="$qtbase_key $libs_key"
if [ "$(cat "$build/.deps-key" 2>/dev/null)" != "$deps_stamp" ]; then
  rm -f "$build/CMakeCache.txt"
  mkdir -p "$build"
  echo "$deps_stamp" >"$build/.deps-key"
fi
cmake -S "$win_top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$win_qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$win_toolchain" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" \
  -DCORVELLA_BUILD_BENCH=OFF -DCORVELLA_WERROR=ON -DCMAKE_INSTALL_PREFIX="$dist" "$@"
cmake --build "$build" -j "$win_jobs"
# The tests load Qt from its own folder: its Chinese texts go where Qt looks for them there.
mkdir -p "$win_qt/translations"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$win_qt/translations/" 2>/dev/null || true

# The run folder: what the programs load first, so that the tools can run while installing.
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/imageformats" "$dist/translations"
for dll in Qt6Core Qt6Gui Qt6Widgets; do cp "$win_qt/bin/$dll.dll" "$dist/"; done
cp "$win_qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$win_qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
cp "$win_qt"/plugins/imageformats/{qico,qjpeg,qgif}.dll "$dist/imageformats/" 2>/dev/null || true
gcc_dir=$(dirname "$($win_triplet-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "$dist/"
cp "/usr/$win_triplet/lib/libwinpthread-1.dll" "$dist/"
cp /usr/$win_triplet/lib/zlib1.dll "$dist/" 2>/dev/null || true
# Qt's own Chinese texts (the standard buttons and dialogs); the files are the same everywhere.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$dist/translations/" 2>/dev/null || true
printf '[Paths]\nPrefix = .\nTranslations = translations\n' >"$dist/qt.conf"
cmake --install "$build"
# Release builds keep symbol tables, and Debian's compiler libraries their debugging data. The
# address store is named .dll but is none.
find "$dist" \( -name '*.exe' -o -name '*.dll' \) ! -name address.dll -exec "$win_triplet-strip" --strip-unneeded {} +

version=$(sed -n 's/^set(CORVELLA_VERSION "\([^"]*\)".*/\1/p' "$win_top/CMakeLists.txt")
zip=$build/Corvella-$version-win64.zip
rm -f "$zip"
(cd "$build" && cmake -E rename dist Corvella && cmake -E tar cf "$zip" --format=zip Corvella &&
  cmake -E rename Corvella dist)
echo "Run folder: $dist"
echo "Zip: $zip ($(du -h "$zip" | cut -f1))"
