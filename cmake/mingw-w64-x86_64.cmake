# Cross-compiles for 64-bit Windows with Debian's mingw-w64 GCC (posix threads, for std::thread).
# CORVELLA_WIN64_ROOT, when set, names the folders (':' between them) the Windows libraries are
# installed into; the environment carries it into CMake's own test projects too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
if(DEFINED ENV{CORVELLA_WIN64_ROOT})
  string(REPLACE ":" ";" roots "$ENV{CORVELLA_WIN64_ROOT}")
  list(APPEND CMAKE_FIND_ROOT_PATH ${roots})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

