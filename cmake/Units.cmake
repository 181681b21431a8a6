# Each folder is one target made of the units in it; a unit is a .cpp with its .h.
# kkt_unit_library(<target> SOURCES <file>... [LIBS <lib>...]) builds a static library from the
# folder's units as listed (a file that is not listed is not built) and links what they need; a
# folder with no .cpp is an interface library.
function(kkt_unit_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE ${ARG_SOURCES})
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  if(ARG_LIBS)
    target_link_libraries(${target} ${scope} ${ARG_LIBS})
  endif()
endfunction()

# kkt_program(<binary> <library> [LOAD_FIRST <Qt target>...]) builds a program from the folder's
# main.cpp and its library, installed to bin. The loader looks each symbol up in the program's shared libraries in
# the order they are listed: LOAD_FIRST names the Qt libraries to list first, with the C and C++
# runtimes after them, so that the symbols most libraries use are found before the loader
# searches those only some units use (network, SQLite, barcodes).
function(kkt_program binary library)
  cmake_parse_arguments(ARG "" "" "LOAD_FIRST" ${ARGN})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_executable(${binary} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${binary} PRIVATE ${library})
    install(TARGETS ${binary} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set_property(GLOBAL APPEND PROPERTY KKT_INSTALL_NEEDS "$<TARGET_FILE:${binary}>")
    if(ARG_LOAD_FIRST)
      set(first "")
      foreach(lib IN LISTS ARG_LOAD_FIRST)
        list(APPEND first "$<TARGET_LINKER_FILE:${lib}>")
      endforeach()
      # Given to the linker itself: the compiler driver would move -lm and -lc to the end.
      target_link_options(${binary} PRIVATE "LINKER:--push-state,--no-as-needed" ${first}
                          "LINKER:-lstdc++,-lm,-lc,--pop-state")
    endif()
  endif()
endfunction()

# kkt_test(<name> SOURCES <file>... LIBS <lib>...) builds one tests/<folder> into one GoogleTest
# binary run by CTest.
# The shared main in tests/fixtures points XDG folders at a temporary place and starts a QApplication.
function(kkt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} fixtures fixtures_main GTest::gmock Qt6::Test)
  # Translation tests read the built catalogs next to the binary.
  add_dependencies(${name} catalogs)
  # One CTest test per suite ("<binary>:<Suite>"): a binary start costs more than most tests.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
    "set(KKT_TEST_TARGET \"${name}\")
set(KKT_TEST_BINARY \"$<TARGET_FILE:${name}>\")
set(KKT_TEST_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake\")
include(\"${CMAKE_SOURCE_DIR}/cmake/AddSuiteTests.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# kkt_soname(<variable> <library file>) sets the variable to the library's SONAME, the file name the
# loader looks for: a library a unit opens at its first use is the one the build was made against.
function(kkt_soname variable library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dump MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "${library} has no SONAME")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
