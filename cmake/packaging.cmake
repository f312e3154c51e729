# The installed tree of the game, and the packages CPack makes of it.
#
# `cmake --install BUILD --prefix P` lays out, under P:
#   games/combat-kestoval                          the program
#   share/applications/ID.desktop                  the launcher (it opens a terminal)
#   share/metainfo/ID.metainfo.xml                 the AppStream description
#   share/icons/hicolor/scalable/apps/combat-kestoval.svg
#   share/icons/hicolor/NxN/apps/combat-kestoval.png   when rsvg-convert is found
#   share/man/man6/combat-kestoval.6.gz
#   share/doc/combat-kestoval/{copyright,changelog.gz}
#   share/lintian/overrides/combat-kestoval
# Every path is relative to the prefix, and the launcher finds the program on PATH, so the tree
# works wherever it is unpacked.
include_guard(GLOBAL)

set(KESTOVAL_APP_ID org.kestoval.CombatKestoval)
set(KESTOVAL_PACKAGE combat-kestoval)
set(KESTOVAL_MAINTAINER
  "Combat Kestoval developers <maintainers@combat-kestoval.invalid>"
  CACHE STRING "Maintainer of the Debian package: a name and an e-mail address")
set(KESTOVAL_SCREENSHOTS_URL "" CACHE STRING
  "Public web folder that serves docs/menu.png and docs/fight.png; when empty, the AppStream metainfo lists no screenshots")

# Debian puts games in /usr/games, and their documentation under the package's name.
set(KESTOVAL_INSTALL_GAMESDIR games CACHE STRING "Where the program goes, relative to the prefix")
# raylib's and GLFW's own lists have read GNUInstallDirs already, which leaves the documentation's
# folder empty in the cache (named after the project that reads it): an empty one is the game's.
set(CMAKE_INSTALL_DOCDIR "" CACHE PATH "Documentation (DATAROOTDIR/doc/combat-kestoval)")
if(CMAKE_INSTALL_DOCDIR STREQUAL "")
  set(CMAKE_INSTALL_DOCDIR share/doc/${KESTOVAL_PACKAGE})
endif()
include(GNUInstallDirs)

install(TARGETS kestoval_game RUNTIME DESTINATION ${KESTOVAL_INSTALL_GAMESDIR})
# A stripped install (as CPack makes) also drops the compiler's notes, as Debian's dh_strip does.
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KESTOVAL_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:kestoval_game>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_out})

install(FILES ${_pkg}/${KESTOVAL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The metainfo, with the screenshots only when they have a public address.
set(KESTOVAL_SCREENSHOTS_XML "")
if(KESTOVAL_SCREENSHOTS_URL)
  string(REGEX REPLACE "/+$" "" _shots "${KESTOVAL_SCREENSHOTS_URL}")
  string(CONCAT KESTOVAL_SCREENSHOTS_XML
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The main menu</caption>\n"
    "      <image>${_shots}/menu.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>A fight: a stat panel with bars for every combatant</caption>\n"
    "      <image>${_shots}/fight.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
configure_file(${_pkg}/${KESTOVAL_APP_ID}.metainfo.xml.in ${_out}/${KESTOVAL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_out}/${KESTOVAL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the drawing itself, and the usual hicolor sizes rendered from it.
set(_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${_pkg}/${KESTOVAL_PACKAGE}.svg DESTINATION ${_icons}/scalable/apps)
if(KESTOVAL_RSVG_CONVERT)
  set(_pngs "")
  foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    set(_png ${_out}/icons/${size}x${size}/${KESTOVAL_PACKAGE}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
      COMMAND ${KESTOVAL_RSVG_CONVERT} --width=${size} --height=${size} --format=png
              --output=${_png} ${_pkg}/${KESTOVAL_PACKAGE}.svg
      DEPENDS ${_pkg}/${KESTOVAL_PACKAGE}.svg
      COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    list(APPEND _pngs ${_png})
    install(FILES ${_png} DESTINATION ${_icons}/${size}x${size}/apps)
  endforeach()
  add_custom_target(kestoval_icons ALL DEPENDS ${_pngs})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
endif()

# The manual page (its spells' table made by spell_documents.cmake) and the changelog, compressed
# as Debian ships them (no time stamp in the gzip header, so that the package is reproducible).
find_program(KESTOVAL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${_out}/${KESTOVAL_PACKAGE}.6.gz
  COMMAND ${KESTOVAL_GZIP} -9nf --keep ${KESTOVAL_MAN_PAGE}
  DEPENDS ${KESTOVAL_MAN_PAGE} VERBATIM)
add_custom_command(OUTPUT ${_out}/changelog.gz
  COMMAND ${KESTOVAL_GZIP} -9n --stdout ${_pkg}/changelog > ${_out}/changelog.gz
  DEPENDS ${_pkg}/changelog)
add_custom_target(kestoval_docs ALL DEPENDS ${_out}/${KESTOVAL_PACKAGE}.6.gz ${_out}/changelog.gz)
install(FILES ${_out}/${KESTOVAL_PACKAGE}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_pkg}/copyright ${_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(EXISTS ${_pkg}/lintian-overrides)
  install(FILES ${_pkg}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ${KESTOVAL_PACKAGE})
endif()

# ---------------------------------------------------------------------------- packages
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME ${KESTOVAL_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Combat Kestoval developers")
set(CPACK_PACKAGE_CONTACT "${KESTOVAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based fantasy fight of spells, played in the terminal")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The archive: one top folder that holds the tree, to unpack anywhere.
set(CPACK_PACKAGE_FILE_NAME ${KESTOVAL_PACKAGE}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTOVAL_MAINTAINER}")
# The long part of the description; CPack indents it and marks the empty line as Debian wants.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Combat Kestoval is a small single-player, turn-based fantasy combat game.\n"
  "Your mage, Tobrik le dieu, faces three enemies.\n"
  "\n"
  "The window shows the main menu and, during a fight, a stat panel with\n"
  "coloured bars for every combatant. The fight itself is played in a\n"
  "terminal, one number at a time: pick an action, type the direction codes\n"
  "of a spell, choose its target. Shields take the damage first,\n"
  "enemies may miss, and a speed countdown decides who acts next.\n"
  "\n"
  "The game needs an X display; the launcher opens a terminal for the fight.")
# What the program links is found by dpkg-shlibdeps: the C and C++ libraries and libX11.
# raylib and GLFW are linked in statically, and GLFW opens the other X libraries and OpenGL
# itself at run time with dlopen, where no tool can see them: those are named here.
#   libglx0          GLVND's libGLX, the OpenGL entry GLFW opens
#   libglx-mesa0     Mesa's GLX, which GLVND hands the window to
#   libgl1-mesa-dri  Mesa's drivers, software rendering included
#   the rest         X extensions GLFW opens: XInput, XRandR, Xinerama, Xcursor, Xrender,
#                    XShape (libXext), XF86VidMode (gamma) and X11-xcb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libglx0, libglx-mesa0, libgl1-mesa-dri, libx11-xcb1, libxcursor1, libxext6, libxi6, libxinerama1, libxrandr2, libxrender1, libxxf86vm1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The launcher opens a terminal for the fight: any terminal emulator will do, xterm when the
# machine has none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xterm | x-terminal-emulator")

include(CPack)
