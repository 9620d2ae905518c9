# Shared by the Windows build scripts: where the cross-built dependencies are cached, and the
# key of each. Bump a recipe number when its build changes; a new key builds it afresh.
win_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
win_cache=${CORVELLA_WIN64_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvella-win64-deps}
win_jobs=${CORVELLA_JOBS:-2}
win_triplet=x86_64-w64-mingw32
win_toolchain=$win_top/cmake/mingw-w64-x86_64.cmake

qtbase_version=6.4.2+dfsg-10
qtbase_key=qtbase-$qtbase_version-r1
libs_key=libs-r2
win_qt=$win_cache/$qtbase_key
win_libs=$win_cache/$libs_key
