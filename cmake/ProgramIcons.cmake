# kkt_program_icon(<binary> [IN <library>]) renders the program's icon, drawn as
# desktop/icons/<binary>.svg, to the usual PNG sizes and installs both into the desktop's icon theme.
# IN names the library of the program's windows, which then carries the PNGs as its resources
# (:/icons/<binary>/<size>.png, read by ProgramIcon); a program without a window only installs them.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(KKT_ICON_SIZES 16 22 24 32 48 64 128 256)

function(kkt_program_icon binary)
  cmake_parse_arguments(ARG "" "IN" "" ${ARGN})
  set(svg ${CMAKE_SOURCE_DIR}/desktop/icons/${binary}.svg)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(pngs)
  foreach(size IN LISTS KKT_ICON_SIZES)
    set(png ${folder}/${binary}/${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${binary}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${binary}.png)
    set_property(GLOBAL APPEND PROPERTY KKT_INSTALL_NEEDS ${png})
  endforeach()
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(ARG_IN)
    qt_add_resources(${ARG_IN} ${binary}_icon PREFIX /icons BASE ${folder} FILES ${pngs})
  else()
    add_custom_target(${binary}_icon ALL DEPENDS ${pngs})
  endif()
endfunction()
