# Included before our libraries are defined when CORVELLA_BUILD_FUZZ is on: every library of
# ours is then built with the sanitizers and the fuzzer's coverage hooks, so a fault deep in a
# reader shows where it happens and the fuzzer sees the branches it takes there.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "CORVELLA_BUILD_FUZZ needs clang (configure with CXX=clang++ CC=clang)")
endif()

# A sanitizer report must stop the run, or the fuzzer would not keep the input.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                    -fsanitize=fuzzer-no-link -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# The fuzzing build is for the fuzz targets alone.
set(CORVELLA_BUILD_TESTS OFF)
set(CORVELLA_BUILD_BENCH OFF)
