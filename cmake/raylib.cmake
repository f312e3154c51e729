# Finds raylib 5.5 or newer through its pkg-config file, and defines the INTERFACE target
# kestoval_raylib, which carries everything needed to compile against it and link with it.
#
# The raylib that scripts/deps.sh builds (static, with a static GLFW beside it) is found through
# the prefix the script prints, in CMAKE_PREFIX_PATH; an installed raylib (Debian's
# libraylib-dev, shared) in the standard places is found without it.
include_guard(GLOBAL)

set(KESTOVAL_RAYLIB_MIN_VERSION 5.5)

if(EMSCRIPTEN)
  # The web's raylib, built by scripts/deps.sh --web: a static library for emscripten, whose
  # prefix lies outside emscripten's own root, where the toolchain would look first.
  if(NOT "${CMAKE_PREFIX_PATH}" STREQUAL "${_KESTOVAL_RAYLIB_PREFIX}")
    unset(KESTOVAL_RAYLIB_INCLUDE_DIR CACHE)
    unset(KESTOVAL_RAYLIB_LIBRARY CACHE)
    set(_KESTOVAL_RAYLIB_PREFIX "${CMAKE_PREFIX_PATH}" CACHE INTERNAL "The prefix raylib was found with")
  endif()
  find_path(KESTOVAL_RAYLIB_INCLUDE_DIR raylib.h PATHS ${CMAKE_PREFIX_PATH} PATH_SUFFIXES include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(KESTOVAL_RAYLIB_LIBRARY NAMES libraylib.a PATHS ${CMAKE_PREFIX_PATH}
    PATH_SUFFIXES lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT KESTOVAL_RAYLIB_INCLUDE_DIR OR NOT KESTOVAL_RAYLIB_LIBRARY)
    message(FATAL_ERROR "No raylib for the web under \"${CMAKE_PREFIX_PATH}\": build with "
      "scripts/web.sh, which makes it (scripts/deps.sh --web).")
  endif()
  add_library(kestoval_raylib INTERFACE)
  target_include_directories(kestoval_raylib SYSTEM INTERFACE ${KESTOVAL_RAYLIB_INCLUDE_DIR})
  target_link_libraries(kestoval_raylib INTERFACE ${KESTOVAL_RAYLIB_LIBRARY})
  target_link_options(kestoval_raylib INTERFACE -sUSE_GLFW=3)
  message(STATUS "raylib for the web: ${KESTOVAL_RAYLIB_LIBRARY}")
  return()
endif()

if(WIN32)
  # The Windows build's raylib and GLFW, built by scripts/deps.sh --windows: static libraries
  # under the prefix. raylib's .pc file names none of what they call of Windows, which the game
  # links itself; OpenGL is opened at run time through opengl32.
  find_path(KESTOVAL_RAYLIB_INCLUDE_DIR raylib.h PATH_SUFFIXES include)
  find_library(KESTOVAL_RAYLIB_LIBRARY NAMES libraylib.a)
  find_library(KESTOVAL_GLFW_LIBRARY NAMES libglfw3.a)
  if(NOT KESTOVAL_RAYLIB_INCLUDE_DIR OR NOT KESTOVAL_RAYLIB_LIBRARY OR NOT KESTOVAL_GLFW_LIBRARY)
    message(FATAL_ERROR "No raylib and GLFW for Windows under \"${CMAKE_PREFIX_PATH}\": build "
      "with scripts/windows.sh, which makes them (scripts/deps.sh --windows).")
  endif()
  add_library(kestoval_raylib INTERFACE)
  target_include_directories(kestoval_raylib SYSTEM INTERFACE ${KESTOVAL_RAYLIB_INCLUDE_DIR})
  target_link_libraries(kestoval_raylib INTERFACE ${KESTOVAL_RAYLIB_LIBRARY}
    ${KESTOVAL_GLFW_LIBRARY} opengl32 gdi32 winmm)
  message(STATUS "raylib for Windows: ${KESTOVAL_RAYLIB_LIBRARY}")
  return()
endif()

# A build folder remembers what pkg-config found; when the prefix changes (another raylib from
# scripts/deps.sh, or none), raylib is looked for anew.
if(NOT "${CMAKE_PREFIX_PATH}" STREQUAL "${_KESTOVAL_RAYLIB_PREFIX}")
  unset(__pkg_config_checked_RAYLIB CACHE)
  set(_KESTOVAL_RAYLIB_PREFIX "${CMAKE_PREFIX_PATH}" CACHE INTERNAL "The prefix raylib was found with")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(RAYLIB IMPORTED_TARGET raylib>=${KESTOVAL_RAYLIB_MIN_VERSION})
if(NOT RAYLIB_FOUND)
  message(FATAL_ERROR
    "raylib ${KESTOVAL_RAYLIB_MIN_VERSION} or newer was not found through pkg-config (raylib.pc). "
    "Run scripts/deps.sh (it installs what is missing and prints a prefix), and configure with "
    "that prefix in KESTOVAL_PREFIX (the presets read it) or CMAKE_PREFIX_PATH; or install "
    "raylib ${KESTOVAL_RAYLIB_MIN_VERSION} or newer with its development files.")
endif()

add_library(kestoval_raylib INTERFACE)
if(RAYLIB_LINK_LIBRARIES MATCHES "\\.a(;|$)")
  # A static raylib: its .pc file's private requirements (GLFW, and what GLFW needs), and what
  # raylib itself calls of X11, of the threads library and of the loader, which the file leaves
  # out.
  find_package(X11 REQUIRED)
  find_package(Threads REQUIRED)
  target_include_directories(kestoval_raylib SYSTEM INTERFACE ${RAYLIB_STATIC_INCLUDE_DIRS})
  target_link_libraries(kestoval_raylib INTERFACE ${RAYLIB_STATIC_LDFLAGS} X11::X11
    Threads::Threads ${CMAKE_DL_LIBS} m)
  set(_kestoval_raylib_how "static")
else()
  target_link_libraries(kestoval_raylib INTERFACE PkgConfig::RAYLIB)
  set(_kestoval_raylib_how "shared")
endif()
message(STATUS "raylib ${RAYLIB_VERSION}: pkg-config, ${RAYLIB_PREFIX} (${_kestoval_raylib_how})")
