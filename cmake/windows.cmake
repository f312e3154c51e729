# The Windows program (the windows preset, scripts/windows.sh): one .exe that needs no DLL but
# Windows' own, with the game's icon and version information in its resources.
#
# The icon: the game's SVG rendered by rsvg-convert at the sizes Explorer and the task bar ask
# for, gathered into one .ico by icotool (the largest kept as PNG, as Windows reads it).
# NOTE: the PE header and the resources carry no time stamp, and the repository's path is
# written as "." in what is compiled, so that two builds of one commit give the same bytes.
include_guard(GLOBAL)

find_program(KESTOVAL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KESTOVAL_ICOTOOL icotool REQUIRED)

set(_svg ${PROJECT_SOURCE_DIR}/packaging/combat-kestoval.svg)
set(_out ${PROJECT_BINARY_DIR}/windows)
set(KESTOVAL_ICO ${_out}/combat-kestoval.ico)
set(_pngs "")
set(_ico_args "")
foreach(size IN ITEMS 16 24 32 48 64 256)
  set(_png ${_out}/icon-${size}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${KESTOVAL_RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${_png} ${_svg}
    DEPENDS ${_svg}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND _pngs ${_png})
  if(size EQUAL 256)
    list(APPEND _ico_args --raw=${_png})
  else()
    list(APPEND _ico_args ${_png})
  endif()
endforeach()
add_custom_command(OUTPUT ${KESTOVAL_ICO}
  COMMAND ${KESTOVAL_ICOTOOL} --create --output=${KESTOVAL_ICO} ${_ico_args}
  DEPENDS ${_pngs}
  COMMENT "Gathering the icons into combat-kestoval.ico" VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/combat-kestoval.rc.in
  ${_out}/combat-kestoval.rc @ONLY)
set_source_files_properties(${_out}/combat-kestoval.rc PROPERTIES OBJECT_DEPENDS ${KESTOVAL_ICO})
target_sources(kestoval_game PRIVATE ${_out}/combat-kestoval.rc)

# No time stamp in the PE header (the toolchain links every program -static).
target_link_options(kestoval_game PRIVATE -Wl,--no-insert-timestamp)
foreach(_target kestoval kestoval_game)
  target_compile_options(${_target} PRIVATE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
endforeach()

install(TARGETS kestoval_game RUNTIME DESTINATION .)
