# The Windows program (the windows preset, scripts/windows.sh): one .exe that needs no DLL but
# Windows' own, hardened as far as MinGW-w64 goes, with the game's icon, version information and
# application manifest in its resources.
#
# The icon: the game's SVG rendered by rsvg-convert at the sizes Explorer and the task bar ask
# for, gathered into one .ico by icotool (the largest kept as PNG, as Windows reads it).
# NOTE: the link writes no time stamp into the PE header (0, 1970); `strip`, which the zip's
# program goes through (cmake --install --strip), writes one anew: SOURCE_DATE_EPOCH when it is
# set, as scripts/package.sh sets it, and the current time otherwise. The resources carry none,
# and the repository's path is written as "." in what is compiled, so that two builds of one
# commit give the same bytes.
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
set(KESTOVAL_MANIFEST ${_out}/combat-kestoval.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/combat-kestoval.manifest.in
  ${KESTOVAL_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/combat-kestoval.rc.in
  ${_out}/combat-kestoval.rc @ONLY)
set_source_files_properties(${_out}/combat-kestoval.rc PROPERTIES
  OBJECT_DEPENDS "${KESTOVAL_ICO};${KESTOVAL_MANIFEST}")
target_sources(kestoval_game PRIVATE ${_out}/combat-kestoval.rc)

# No time stamp in the PE header from the link (the toolchain links every program -static).
# ASLR with 64-bit addresses and a data execution guard, written out rather than left to the
# linker's defaults.
target_link_options(kestoval_game PRIVATE -Wl,--no-insert-timestamp
  -Wl,--dynamicbase,--high-entropy-va,--nxcompat)
# The hardening of the game's own code that MinGW-w64 offers: the stack protector, and the
# fortified string and stdio functions of its headers (_FORTIFY_SOURCE 2; they have no level 3).
# The stack protector calls into libssp, which the compiler links in statically when the link
# names it too: every program that links the game's library gets it.
# NOTE: the fortified functions decide every check of today's code as it is compiled (the one
# buffer the game writes, a log line's, has a size known there): they add no call to the
# program, and guard the code to come. GLFW and raylib, compiled in this build, get the same
# flags, with format strings that cannot be written to, from the toolchain file.
foreach(_target kestoval kestoval_game)
  target_compile_options(${_target} PRIVATE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    -fstack-protector-strong)
  target_compile_definitions(${_target} PRIVATE _FORTIFY_SOURCE=2)
endforeach()
target_link_options(kestoval INTERFACE -fstack-protector-strong)

install(TARGETS kestoval_game RUNTIME DESTINATION .)
# The licences of what the program links in, from the sources this build compiled.
install(FILES ${KESTOVAL_RAYLIB_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME raylib.txt)
install(FILES ${KESTOVAL_GLFW_SOURCE_DIR}/LICENSE.md DESTINATION licenses RENAME glfw.txt)
