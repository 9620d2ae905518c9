# CORVELLA_SANITIZE builds every target of ours with the sanitizers it names, e.g.
# "address,undefined" or "thread" (scripts/sanitize.sh). A report ends the program, so the
# test that provoked it fails instead of printing a line nobody reads.
set(CORVELLA_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(CORVELLA_SANITIZE)
  add_compile_options(-fsanitize=${CORVELLA_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CORVELLA_SANITIZE})
endif()
