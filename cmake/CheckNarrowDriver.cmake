# cmake -DFOLDER=<dir> -P CheckNarrowDriver.cmake fails when a file in FOLDER (or below it) includes
# the whole driver binding (driver/untDriver.h, driver/LumeqLib_TLB.h): its units call the driver
# through driver/DriverView.h or driver/ZelvikView.h and the parts of the members they use, so
# that a line added to one part rebuilds that part's users only.
get_filename_component(tree "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
get_filename_component(folder "${FOLDER}" ABSOLUTE)
file(GLOB_RECURSE files "${folder}/*.h" "${folder}/*.cpp")
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"driver/(untDriver|LumeqLib_TLB)\\.h\"")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH shown "${tree}" "${file}")
    string(APPEND faults "\n  ${shown}: ${line}")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "A unit of ${FOLDER} includes the whole driver binding:${faults}")
endif()
