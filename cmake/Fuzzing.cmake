# KKT_FUZZ builds tests/fuzz's entry points as fuzz targets (fuzz_<Family>), each reading the
# inputs of one family of readers. With clang they are libFuzzer targets and the whole tree is
# built with coverage, address and undefined-behaviour checks; with another compiler they are
# plain programs that run the files or folders they are given once. The corpus is replayed by the
# test tests_fuzz in every build, with this option or without.
option(KKT_FUZZ "Build the readers' fuzz targets" OFF)
set(KKT_LIBFUZZER OFF)
if(KKT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(KKT_LIBFUZZER ON)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${sanitizers})
  add_link_options(${sanitizers})
elseif(KKT_FUZZ)
  message(STATUS "KKT_FUZZ: ${CMAKE_CXX_COMPILER_ID} has no libFuzzer; the fuzz targets replay their inputs")
endif()
