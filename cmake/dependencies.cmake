# raylib 5.5 or newer and the GLFW it runs on, behind the INTERFACE target kestoval_raylib, which
# carries everything needed to compile against them and link with them.
#
# KESTOVAL_RAYLIB says which raylib a build wants (the presets set it):
#   desktop   an installed raylib that pkg-config finds (Debian's libraylib-dev, shared), else
#             raylib built here, against the installed GLFW 3.4 or newer, else against GLFW
#             built here too
#   package   raylib and GLFW always built here, with the build's flags (the packages')
#   web       raylib built here by emscripten, which brings a GLFW of its own
#   windows   raylib and GLFW built here by MinGW-w64, with the toolchain's flags
# What is built here is compiled from Debian's source packages as scripts/deps.sh unpacks them,
# in KESTOVAL_SOURCES, one folder NAME-VERSION each (the newest is taken), into this build folder
# (_deps/), static, as part of the build: a change of flags or toolchain compiles them anew, and
# the compiler cache makes a second build folder's compilation quick.
include_guard(GLOBAL)

set(KESTOVAL_RAYLIB_MIN_VERSION 5.5)
set(KESTOVAL_RAYLIB desktop CACHE STRING "Which raylib: desktop, package, web or windows")
if(EMSCRIPTEN)
  set(KESTOVAL_RAYLIB web CACHE STRING "Which raylib: desktop, package, web or windows" FORCE)
elseif(WIN32)
  set(KESTOVAL_RAYLIB windows CACHE STRING "Which raylib: desktop, package, web or windows" FORCE)
endif()
if(NOT KESTOVAL_RAYLIB MATCHES "^(desktop|package|web|windows)$")
  message(FATAL_ERROR "KESTOVAL_RAYLIB is \"${KESTOVAL_RAYLIB}\": it is desktop, package, web or "
    "windows.")
endif()
# The command that provides each kind's sources, for the messages.
set(_kestoval_deps_command "scripts/deps.sh")
if(NOT KESTOVAL_RAYLIB STREQUAL "desktop")
  string(APPEND _kestoval_deps_command " --${KESTOVAL_RAYLIB}")
endif()

if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_kestoval_sources "$ENV{XDG_CACHE_HOME}/kestoval/sources")
else()
  set(_kestoval_sources "$ENV{HOME}/.cache/kestoval/sources")
endif()
set(KESTOVAL_SOURCES "${_kestoval_sources}" CACHE PATH
  "Where scripts/deps.sh unpacks Debian's source packages of raylib and GLFW")

# The newest unpacked source package NAME-VERSION of KESTOVAL_SOURCES, into OUT.
function(_kestoval_source name out)
  file(GLOB folders LIST_DIRECTORIES true "${KESTOVAL_SOURCES}/${name}-*")
  list(SORT folders COMPARE NATURAL ORDER DESCENDING)
  foreach(folder IN LISTS folders)
    if(EXISTS ${folder}/CMakeLists.txt)
      set(${out} ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The sources of ${name} are not in ${KESTOVAL_SOURCES}. Run "
    "${_kestoval_deps_command}, which installs what the build needs and fetches and unpacks "
    "Debian's source packages there, then configure again.")
endfunction()

# A library compiled here names its sources by the package's name in what it compiles (debugging
# information, assertions), wherever they were unpacked: builds by other users match.
function(_kestoval_quiet_paths target source name)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${source}=${name})
endfunction()

# ------------------------------------------------------------------- the installed raylib
if(KESTOVAL_RAYLIB STREQUAL "desktop")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(KESTOVAL_INSTALLED_RAYLIB QUIET IMPORTED_TARGET
    raylib>=${KESTOVAL_RAYLIB_MIN_VERSION})
endif()
if(KESTOVAL_INSTALLED_RAYLIB_FOUND)
  add_library(kestoval_raylib INTERFACE)
  # A shared raylib links GLFW for itself; the game's entry calls GLFW too (for the mouse
  # button's events), so it links it by name.
  pkg_check_modules(KESTOVAL_INSTALLED_GLFW REQUIRED IMPORTED_TARGET glfw3)
  target_link_libraries(kestoval_raylib INTERFACE PkgConfig::KESTOVAL_INSTALLED_RAYLIB
    PkgConfig::KESTOVAL_INSTALLED_GLFW)
  message(STATUS "raylib ${KESTOVAL_INSTALLED_RAYLIB_VERSION}: installed, "
    "${KESTOVAL_INSTALLED_RAYLIB_PREFIX}")
  return()
endif()

# ------------------------------------------------------------------ raylib and GLFW built here
set(BUILD_SHARED_LIBS OFF)
set(_kestoval_glfw "")
if(KESTOVAL_RAYLIB STREQUAL "desktop")
  find_package(glfw3 3.4 CONFIG QUIET)
  if(glfw3_FOUND)
    set(_kestoval_glfw "installed GLFW ${glfw3_VERSION}")
  endif()
endif()
if(NOT KESTOVAL_RAYLIB STREQUAL "web" AND NOT _kestoval_glfw)
  _kestoval_source(glfw3 KESTOVAL_GLFW_SOURCE_DIR)
  set(GLFW_BUILD_DOCS OFF)
  set(GLFW_BUILD_TESTS OFF)
  set(GLFW_BUILD_EXAMPLES OFF)
  set(GLFW_INSTALL OFF)
  set(GLFW_BUILD_WAYLAND OFF) # the game's window is an X11 one
  add_subdirectory(${KESTOVAL_GLFW_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/glfw EXCLUDE_FROM_ALL SYSTEM)
  _kestoval_quiet_paths(glfw ${KESTOVAL_GLFW_SOURCE_DIR} glfw)
  get_directory_property(_kestoval_glfw_version DIRECTORY ${KESTOVAL_GLFW_SOURCE_DIR}
    DEFINITION GLFW_VERSION)
  # raylib asks for an installed GLFW 3.4 (find_package): the GLFW built here answers.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/glfw3-config.cmake "")
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/glfw3-config-version.cmake
    "set(PACKAGE_VERSION ${_kestoval_glfw_version})\n"
    "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
    "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
    "endif()\n")
  set(_kestoval_glfw "GLFW ${_kestoval_glfw_version} built from ${KESTOVAL_GLFW_SOURCE_DIR}")
endif()

_kestoval_source(raylib KESTOVAL_RAYLIB_SOURCE_DIR)
set(BUILD_EXAMPLES OFF)
set(USE_EXTERNAL_GLFW ON)
set(OpenGL_GL_PREFERENCE GLVND)
if(KESTOVAL_RAYLIB STREQUAL "web")
  set(PLATFORM Web)
else()
  set(PLATFORM Desktop)
endif()
# The Linux game is a position-independent program; the page and the Windows game are not.
if(KESTOVAL_RAYLIB MATCHES "^(desktop|package)$")
  set(WITH_PIC ON)
endif()
add_subdirectory(${KESTOVAL_RAYLIB_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/raylib EXCLUDE_FROM_ALL
  SYSTEM)
_kestoval_quiet_paths(raylib ${KESTOVAL_RAYLIB_SOURCE_DIR} raylib)
get_directory_property(_kestoval_raylib_version DIRECTORY ${KESTOVAL_RAYLIB_SOURCE_DIR}/src
  DEFINITION PROJECT_VERSION)
if(_kestoval_raylib_version VERSION_LESS KESTOVAL_RAYLIB_MIN_VERSION)
  message(FATAL_ERROR "raylib ${_kestoval_raylib_version} in ${KESTOVAL_RAYLIB_SOURCE_DIR} is "
    "older than ${KESTOVAL_RAYLIB_MIN_VERSION}: run ${_kestoval_deps_command} again.")
endif()

# raylib's own list would link OpenGL, GLU and X11's session libraries into the game: GLFW
# opens OpenGL itself at run time, and a game that needs none at its start can say that the
# machine has none. What the game links is named below.
set_property(TARGET raylib PROPERTY INTERFACE_LINK_LIBRARIES "")
add_library(kestoval_raylib INTERFACE)
target_link_libraries(kestoval_raylib INTERFACE raylib)
if(KESTOVAL_RAYLIB STREQUAL "web")
  # raylib's web platform calls two GLFW functions that emscripten's GLFW lacks: the game's
  # stand-ins declare them (and define them, linked with the game). The link options raylib
  # gives its users would replace the page's own list of exported functions.
  # rlgl.h defines again two names that emscripten's GL headers define (WebGL 1 has a single
  # framebuffer target): raylib's own definitions are kept, without a warning.
  target_compile_options(raylib PRIVATE
    "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/web/glfw_stand_ins.h"
    -Wno-macro-redefined)
  set_property(TARGET raylib PROPERTY INTERFACE_LINK_OPTIONS "")
  target_link_options(kestoval_raylib INTERFACE -sUSE_GLFW=3)
else()
  # The game's entry calls GLFW too (for the mouse button's events).
  target_link_libraries(kestoval_raylib INTERFACE glfw)
endif()
if(KESTOVAL_RAYLIB STREQUAL "windows")
  # What raylib and GLFW call of Windows; OpenGL is opened at run time through opengl32. Both
  # are compiled with the stack protector (cmake/mingw-w64-x86_64.cmake): libssp too.
  target_link_libraries(kestoval_raylib INTERFACE opengl32 gdi32 winmm)
  target_link_options(kestoval_raylib INTERFACE -fstack-protector-strong)
elseif(NOT KESTOVAL_RAYLIB STREQUAL "web")
  # What raylib calls of X11 (the window's handle), of the threads library and of the loader.
  find_package(X11 REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(kestoval_raylib INTERFACE X11::X11 Threads::Threads ${CMAKE_DL_LIBS} m)
endif()
# raylib and GLFW compile through ccache where it is installed, in every build, the packages'
# too: their sources (outside the clone) and flags are the same from one build folder to the
# next, so another clone, or the packages built again to prove them reproducible, takes their
# objects from the cache. The game's own code goes through it only where
# KESTOVAL_COMPILER_CACHE asks (CMakeLists.txt), and is compiled anew in the packages' builds.
find_program(KESTOVAL_CCACHE ccache)
foreach(_kestoval_target raylib glfw)
  if(NOT KESTOVAL_CCACHE OR NOT TARGET ${_kestoval_target})
    continue()
  endif()
  get_target_property(_kestoval_imported ${_kestoval_target} IMPORTED)
  get_target_property(_kestoval_launcher ${_kestoval_target} C_COMPILER_LAUNCHER)
  if(NOT _kestoval_imported AND NOT _kestoval_launcher)
    set_target_properties(${_kestoval_target} PROPERTIES C_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${PROJECT_SOURCE_DIR};${KESTOVAL_CCACHE}")
  endif()
endforeach()

if(_kestoval_glfw)
  string(PREPEND _kestoval_glfw ", with ")
endif()
message(STATUS "raylib ${_kestoval_raylib_version} built from ${KESTOVAL_RAYLIB_SOURCE_DIR}"
  "${_kestoval_glfw}")
