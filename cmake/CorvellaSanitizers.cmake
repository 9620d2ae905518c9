# CORVELLA_SANITIZE builds every target of ours with the sanitizers it names, e.g.
# "address,undefined" or "thread" (scripts/sanitize.sh). A report ends the program, so the
# test that provoked it fails instead of printing a line nobody reads.
set(CORVELLA_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(CORVELLA_SANITIZE)
  add_compile_options(-fsanitize=${CORVELLA_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CORVELLA_SANITIZE})
  # GCC 12's flow analysis, run on the instrumented code, reports "may be used uninitialized"
  # inside the standard library's own std::regex and std::function, where the plain build sees
  # nothing. Only that warning is dropped, and only here: the plain build keeps it, with
  # warnings as errors, so -Werror stays on for the sanitized builds too.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
