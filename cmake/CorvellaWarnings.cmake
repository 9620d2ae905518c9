# Warnings for our own targets only; third-party headers come in as system includes, so
# CORVELLA_WERROR (on in scripts/build.sh, which CI runs) fails the build on our code alone.
option(CORVELLA_WERROR "Treat warnings in our own code as errors" OFF)
function(corvella_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CORVELLA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
