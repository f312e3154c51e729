# The page as an installable web app that plays offline: its manifest, its icons rendered from
# the game's SVG by rsvg-convert (as the window's and the packages' icons are), and its service
# worker, written last by `cmake --install` with the list and the digest of every file installed
# before it (page_cache.cmake). offline.js, which registers the worker, is one of the page's
# modules (CMakeLists.txt).
find_program(KESTOVAL_RSVG_CONVERT rsvg-convert REQUIRED)

set(_svg ${PROJECT_SOURCE_DIR}/packaging/combat-kestoval.svg)
set(_icons ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(_pngs "")
foreach(_size IN ITEMS 192 512)
  set(_png ${_icons}/combat-kestoval-${_size}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}
    COMMAND ${KESTOVAL_RSVG_CONVERT} --width=${_size} --height=${_size} --format=png
      --output=${_png} ${_svg}
    DEPENDS ${_svg}
    COMMENT "Rendering the page's ${_size}x${_size} icon" VERBATIM)
  list(APPEND _pngs ${_png})
endforeach()
# The maskable icon: a launcher crops it to its own shape (a circle, a rounded square), keeping
# at least the circle of 80 % of its width around its centre. The shield, 352 of its 512 pixels
# wide, stays inside that circle, on the shield's own night blue, which fills the rest.
set(_png ${_icons}/combat-kestoval-maskable-512.png)
add_custom_command(OUTPUT ${_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_icons}
  COMMAND ${KESTOVAL_RSVG_CONVERT} --width=352 --height=352 --page-width=512 --page-height=512
    --left=80 --top=80 "--background-color=#12142a" --format=png --output=${_png} ${_svg}
  DEPENDS ${_svg}
  COMMENT "Rendering the page's maskable icon" VERBATIM)
list(APPEND _pngs ${_png})
add_custom_target(kestoval_web_icons ALL DEPENDS ${_pngs})

install(FILES ${_pngs} DESTINATION icons)
install(FILES manifest.webmanifest DESTINATION .)
# NOTE: this rule lists what the page's folder holds once the rules before it ran: it stays the
# last install rule of the page but one, which compresses every file, the worker's too, for the
# host (compress.cmake).
install(CODE "
  set(PAGE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(TEMPLATE \"${CMAKE_CURRENT_SOURCE_DIR}/service-worker.js.in\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/page_cache.cmake\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/compress.cmake\")
")
