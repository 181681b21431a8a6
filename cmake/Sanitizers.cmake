# KKT_SANITIZE builds the whole tree with the compiler's run-time checks, named as -fsanitize takes
# them ("address,undefined"): a change to memory handling is checked by running the tests of such
# a build. Every finding ends the program with its report, so that the test that met it fails.
# GCC's flow warnings (array bounds) see faults in the checks' own code that are not there: such a
# tree is built without KKT_WARNINGS_AS_ERRORS.
set(KKT_SANITIZE "" CACHE STRING "Run-time checks to build with, as -fsanitize names them (address,undefined)")
if(KKT_SANITIZE)
  set(sanitize_flags -fsanitize=${KKT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()
