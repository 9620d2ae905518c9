#!/usr/bin/env bash
# Cross-builds the libraries besides Qt from Debian's sources, static, into one prefix of the
# cache: libtomcrypt + SQLCipher (no OpenSSL), libsodium, minizip, pugixml, libcurl with
# Schannel (TLS from Windows itself), GoogleTest and cpp-httplib for the tests. zlib is Debian's
# libz-mingw-w64-dev. Does nothing when this recipe's prefix is already there.
set -euo pipefail
source "$(dirname "$0")/env.sh"
[ -f "$win_libs/.complete" ] && exit 0

work=$win_cache/scratch/$libs_key
rm -rf "$work" "$win_libs"
mkdir -p "$work" "$win_libs/lib/pkgconfig" "$win_libs/include"
cc=$win_triplet-gcc-posix
ar=$win_triplet-gcc-ar-posix
ranlib=$win_triplet-gcc-ranlib-posix
cflags="-O2 -g0"

unpack() { # PACKAGE -> prints the unpacked source folder
  "$win_top/scripts/windows/sources.sh" "$1" "$work/$1"
  find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -1
}
cmake_static() { # SOURCE BUILD [cmake options...]
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$win_libs" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$build" --parallel "$win_jobs" >/dev/null
  cmake --install "$build" >/dev/null
}

# libtomcrypt: the ciphers, hashes and PRNG that SQLCipher asks for; no big-number library.
src=$(unpack libtomcrypt)
make -C "$src" -f makefile.unix -j"$win_jobs" CC="$cc" AR="$ar" RANLIB="$ranlib" \
  CFLAGS="$cflags -DLTC_NO_TEST" libtomcrypt.a >/dev/null
cp "$src/libtomcrypt.a" "$win_libs/lib/"
cp "$src"/src/headers/*.h "$win_libs/include/"

# SQLCipher: the amalgamation is generated on this machine, then compiled as one file, with
# the compile options Debian's Linux package uses so that both builds read the same files.
src=$(unpack sqlcipher)
(cd "$src" && CC=gcc ./configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
mkdir -p "$win_libs/include/sqlcipher"
$cc $cflags -c "$src/sqlite3.c" -o "$work/sqlite3.o" -I"$win_libs/include" \
  -DSQLITE_HAS_CODEC -DSQLCIPHER_CRYPTO_LIBTOMCRYPT -DSQLITE_TEMP_STORE=2 -DSQLITE_THREADSAFE=1 \
  -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3 \
  -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY \
  -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_MAX_SCHEMA_RETRY=25 \
  -DSQLITE_OMIT_LOAD_EXTENSION
$ar rcs "$win_libs/lib/libsqlcipher.a" "$work/sqlite3.o"
cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$win_libs/include/sqlcipher/"
cat >"$win_libs/lib/pkgconfig/sqlcipher.pc" <<PC
prefix=$win_libs
Name: SQLCipher
Description: SQL database engine with encryption (libtomcrypt)
Version: 3.4.1
Libs: -L\${prefix}/lib -lsqlcipher -ltomcrypt -ladvapi32
Cflags: -I\${prefix}/include/sqlcipher -DSQLITE_HAS_CODEC
PC

# libsodium: Debian's tarball has no configure script.
src=$(unpack libsodium)
(cd "$src" && ./autogen.sh -s >/dev/null 2>&1 &&
  ./configure --host=$win_triplet --prefix="$win_libs" --disable-shared --enable-static \
    --disable-dependency-tracking CC="$cc" CFLAGS="$cflags" >/dev/null &&
  make -j"$win_jobs" >/dev/null && make install >/dev/null)
# Static users must say so, which its pkg-config file leaves out.
sed -i 's/^Cflags: .*/& -DSODIUM_STATIC/' "$win_libs/lib/pkgconfig/libsodium.pc"

# minizip, with its Win32 file functions (wide-character paths).
src=$(unpack minizip)
mkdir -p "$win_libs/include/minizip" "$work/minizip"
for f in ioapi unzip zip iowin32 mztools; do
  $cc $cflags -c "$src/$f.c" -o "$work/minizip/$f.o" -I/usr/$win_triplet/include -DNOCRYPT=0
done
$ar rcs "$win_libs/lib/libminizip.a" "$work"/minizip/*.o
cp "$src"/{ioapi,unzip,zip,iowin32,mztools,crypt}.h "$win_libs/include/minizip/"
cat >"$win_libs/lib/pkgconfig/minizip.pc" <<PC
prefix=$win_libs
Name: minizip
Description: Minizip zip file manipulation library
Version: 1.1
Libs: -L\${prefix}/lib -lminizip -lz
Cflags: -I\${prefix}/include/minizip
PC

# pugixml
src=$(unpack pugixml)
cmake_static "$src" "$work/pugixml-build" -DPUGIXML_BUILD_TESTS=OFF

# libcurl: HTTP(S) only, TLS through Schannel.
src=$(unpack curl)
cmake_static "$src" "$work/curl-build" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
  -DHTTP_ONLY=ON -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_ZLIB=ON \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=ON \
  -DENABLE_UNICODE=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_DISABLE_LDAP=ON \
  -DENABLE_MANUAL=OFF

# GoogleTest and GoogleMock, for the tests.
src=$(unpack googletest)
cmake_static "$src" "$work/googletest-build" -Dgtest_disable_pthreads=OFF

# cpp-httplib for the tests' loopback servers, without TLS. Debian's binary package splits it
# into a header and a Linux library; its source holds the single header with all the code.
src=$(unpack cpp-httplib)
cp "$src/httplib.h" "$win_libs/include/"
cat >"$win_libs/lib/pkgconfig/cpp-httplib.pc" <<PC
prefix=$win_libs
Name: cpp-httplib
Description: A C++ HTTP library in one header
Version: 0.11.4
Libs: -lws2_32 -lcrypt32
Cflags: -I\${prefix}/include
PC

touch "$win_libs/.complete"
rm -rf "$work"
