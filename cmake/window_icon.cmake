# The window's icon: the build renders the game's SVG icon to a PNG with rsvg-convert and
# compiles its bytes into the program (window_icon.h, for src/window.cpp), which raylib decodes
# at start; no file is read at run time. Without rsvg-convert the window gets no icon of its own.
include_guard(GLOBAL)

find_program(KESTOVAL_RSVG_CONVERT rsvg-convert)
set(KESTOVAL_WINDOW_ICON_SIZE 64)
set(KESTOVAL_WINDOW_ICON_PNG ${PROJECT_BINARY_DIR}/generated/window_icon.png)
if(KESTOVAL_RSVG_CONVERT)
  set(_svg ${PROJECT_SOURCE_DIR}/packaging/combat-kestoval.svg)
  set(_header ${PROJECT_BINARY_DIR}/generated/window_icon.h)
  add_custom_command(OUTPUT ${KESTOVAL_WINDOW_ICON_PNG} ${_header}
    COMMAND ${KESTOVAL_RSVG_CONVERT} -w ${KESTOVAL_WINDOW_ICON_SIZE}
      -h ${KESTOVAL_WINDOW_ICON_SIZE} -o ${KESTOVAL_WINDOW_ICON_PNG} ${_svg}
    COMMAND ${CMAKE_COMMAND} -DIN=${KESTOVAL_WINDOW_ICON_PNG} -DOUT=${_header}
      -DNAME=WINDOW_ICON_PNG -P ${CMAKE_CURRENT_LIST_DIR}/embed.cmake
    DEPENDS ${_svg} ${CMAKE_CURRENT_LIST_DIR}/embed.cmake
    COMMENT "Rendering the window's icon"
    VERBATIM)
  target_sources(kestoval PRIVATE ${_header})
  target_include_directories(kestoval PRIVATE ${PROJECT_BINARY_DIR}/generated)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/window.cpp PROPERTIES
    COMPILE_DEFINITIONS KESTOVAL_WINDOW_ICON)
else()
  message(STATUS "rsvg-convert not found: the window gets no icon of its own")
endif()
