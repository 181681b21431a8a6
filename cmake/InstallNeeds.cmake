# Run first by cmake --install, with KKT_INSTALL_NEEDS the files the build makes for it: one of them
# not made yet stops the install before it writes anything, so that no half install is left.
set(missing)
foreach(file IN LISTS KKT_INSTALL_NEEDS)
  if(NOT EXISTS "${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " names)
  message(FATAL_ERROR "Nothing installed: build everything first (cmake --build build). Not built yet:\n  ${names}")
endif()
