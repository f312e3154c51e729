# The X harness (harness.h): the end-to-end tests, the menu benchmark and scripts/screenshots.sh
# drive the built game through it. Xvfb, xdotool and imagemagick are test tools; Xlib sends the
# window manager's close message (libx11-dev is a build package already).
include_guard(GLOBAL)
find_package(X11 REQUIRED)
add_library(kestoval_harness STATIC
  ${CMAKE_CURRENT_LIST_DIR}/harness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/harness_xlib.cpp)
target_include_directories(kestoval_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kestoval_harness PUBLIC kestoval PRIVATE kestoval_warnings X11::X11)
