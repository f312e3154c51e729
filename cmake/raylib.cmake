# Finds raylib 5.5 or newer and defines the INTERFACE target kestoval_raylib, which carries
# everything needed to compile against it and link with it.
#
# KESTOVAL_RAYLIB says which raylib a build wants (the presets set it):
#   desktop   an installed raylib found by pkg-config (Debian's libraylib-dev, shared), else the
#             one scripts/deps.sh built into its cache (static, with a static GLFW beside it)
#   package   the packages' raylib, always the cache's (scripts/deps.sh --package)
#   web       the web page's, built by emscripten into the cache (scripts/deps.sh --web)
#   windows   the Windows game's, built by MinGW-w64 into the cache with its GLFW
#             (scripts/deps.sh --windows)
# The cache is ${XDG_CACHE_HOME:-~/.cache}/kestoval/deps, with package/, web/ and windows/
# inside it; windows/ holds a folder for each digest of the toolchain file, whose flags harden
# the libraries.
# A raylib named in CMAKE_PREFIX_PATH comes before all of these.
include_guard(GLOBAL)

set(KESTOVAL_RAYLIB_MIN_VERSION 5.5)
set(KESTOVAL_RAYLIB desktop CACHE STRING "Which raylib: desktop, package, web or windows")
if(EMSCRIPTEN)
  set(KESTOVAL_RAYLIB web CACHE STRING "Which raylib: desktop, package, web or windows" FORCE)
elseif(WIN32)
  set(KESTOVAL_RAYLIB windows CACHE STRING "Which raylib: desktop, package, web or windows" FORCE)
endif()

# The command that makes each kind, for the messages.
set(_kestoval_deps_desktop "scripts/deps.sh")
set(_kestoval_deps_package "scripts/deps.sh --package")
set(_kestoval_deps_web "scripts/deps.sh --web")
set(_kestoval_deps_windows "scripts/deps.sh --windows")
if(NOT DEFINED _kestoval_deps_${KESTOVAL_RAYLIB})
  message(FATAL_ERROR "KESTOVAL_RAYLIB is \"${KESTOVAL_RAYLIB}\": it is desktop, package, web or "
    "windows.")
endif()
set(_kestoval_deps_command ${_kestoval_deps_${KESTOVAL_RAYLIB}})

if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_kestoval_cache "$ENV{XDG_CACHE_HOME}/kestoval/deps")
else()
  set(_kestoval_cache "$ENV{HOME}/.cache/kestoval/deps")
endif()
if(NOT KESTOVAL_RAYLIB STREQUAL "desktop")
  string(APPEND _kestoval_cache "/${KESTOVAL_RAYLIB}")
endif()

# The newest finished raylib of the cache, or nothing: a prefix that deps.sh finished holds its
# note (.kestoval-deps) beside the library and the header. The web's must have been built with
# the stand-ins that the sources hold now, the Windows' with the toolchain file of this build.
function(_kestoval_cached_raylib out)
  set(${out} "" PARENT_SCOPE)
  set(pattern "${_kestoval_cache}/raylib-*")
  if(KESTOVAL_RAYLIB STREQUAL "web")
    file(SHA256 ${PROJECT_SOURCE_DIR}/src/platform/web/glfw_stand_ins.h digest)
    set(stamp stand-ins)
  elseif(KESTOVAL_RAYLIB STREQUAL "windows")
    file(SHA256 ${CMAKE_TOOLCHAIN_FILE} digest)
    set(stamp toolchain)
    string(SUBSTRING ${digest} 0 16 key)
    set(pattern "${_kestoval_cache}/${key}/raylib-*")
  endif()
  file(GLOB prefixes LIST_DIRECTORIES true "${pattern}")
  list(SORT prefixes COMPARE NATURAL ORDER DESCENDING)
  foreach(prefix IN LISTS prefixes)
    if(NOT EXISTS ${prefix}/.kestoval-deps OR NOT EXISTS ${prefix}/lib/libraylib.a
       OR NOT EXISTS ${prefix}/include/raylib.h)
      continue()
    endif()
    if(digest)
      file(STRINGS ${prefix}/.kestoval-deps built_with REGEX "^${stamp}=")
      if(NOT built_with STREQUAL "${stamp}=${digest}")
        continue()
      endif()
    endif()
    set(${out} ${prefix} PARENT_SCOPE)
    return()
  endforeach()
endfunction()

# Nothing about raylib is kept in the cache of a configure that failed, so the next one, after
# deps.sh has run, looks again from the start.
macro(_kestoval_no_raylib what)
  unset(KESTOVAL_RAYLIB_INCLUDE_DIR CACHE)
  unset(KESTOVAL_RAYLIB_LIBRARY CACHE)
  unset(_KESTOVAL_RAYLIB_PREFIX CACHE)
  unset(__pkg_config_checked_RAYLIB CACHE)
  message(FATAL_ERROR "${what} Run ${_kestoval_deps_command}, which installs what is missing and "
    "provides raylib (built into ${_kestoval_cache}, where this build looks, when the release "
    "has none to install), then configure again.")
endmacro()

if(KESTOVAL_RAYLIB STREQUAL "web" OR KESTOVAL_RAYLIB STREQUAL "windows")
  # The web page's raylib and the Windows build's (with its GLFW): static libraries under the
  # prefix that scripts/deps.sh builds, outside the toolchain's own root, where it would look
  # first.
  set(_kestoval_prefix "${CMAKE_PREFIX_PATH}")
  if(NOT _kestoval_prefix)
    _kestoval_cached_raylib(_kestoval_prefix)
  endif()
  if(NOT "${_kestoval_prefix}" STREQUAL "${_KESTOVAL_RAYLIB_PREFIX}")
    unset(KESTOVAL_RAYLIB_INCLUDE_DIR CACHE)
    unset(KESTOVAL_RAYLIB_LIBRARY CACHE)
    unset(KESTOVAL_GLFW_LIBRARY CACHE)
    set(_KESTOVAL_RAYLIB_PREFIX "${_kestoval_prefix}" CACHE INTERNAL "The prefix raylib was found in")
  endif()
  set(_kestoval_found KESTOVAL_RAYLIB_INCLUDE_DIR KESTOVAL_RAYLIB_LIBRARY)
  if(_kestoval_prefix)
    find_path(KESTOVAL_RAYLIB_INCLUDE_DIR raylib.h PATHS ${_kestoval_prefix} PATH_SUFFIXES include
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    find_library(KESTOVAL_RAYLIB_LIBRARY NAMES libraylib.a PATHS ${_kestoval_prefix}
      PATH_SUFFIXES lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(KESTOVAL_RAYLIB STREQUAL "windows")
      # emscripten brings a GLFW of its own; MinGW-w64 links the one built beside raylib.
      find_library(KESTOVAL_GLFW_LIBRARY NAMES libglfw3.a PATHS ${_kestoval_prefix}
        PATH_SUFFIXES lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
      list(APPEND _kestoval_found KESTOVAL_GLFW_LIBRARY)
    endif()
  endif()
  foreach(_kestoval_variable IN LISTS _kestoval_found)
    if(NOT ${_kestoval_variable})
      _kestoval_no_raylib("No raylib for ${KESTOVAL_RAYLIB} was found.")
    endif()
  endforeach()
  add_library(kestoval_raylib INTERFACE)
  target_include_directories(kestoval_raylib SYSTEM INTERFACE ${KESTOVAL_RAYLIB_INCLUDE_DIR})
  target_link_libraries(kestoval_raylib INTERFACE ${KESTOVAL_RAYLIB_LIBRARY})
  if(KESTOVAL_RAYLIB STREQUAL "web")
    target_link_options(kestoval_raylib INTERFACE -sUSE_GLFW=3)
  else()
    # raylib's .pc file names none of what it and GLFW call of Windows, which the game links
    # itself; OpenGL is opened at run time through opengl32. GoogleTest for Windows lies under
    # the same prefix, inside the cross-build's root.
    target_link_libraries(kestoval_raylib INTERFACE ${KESTOVAL_GLFW_LIBRARY} opengl32 gdi32 winmm)
    # Both are compiled with the stack protector (cmake/mingw-w64-x86_64.cmake): libssp too.
    target_link_options(kestoval_raylib INTERFACE -fstack-protector-strong)
    list(APPEND CMAKE_PREFIX_PATH ${_kestoval_prefix})
    list(APPEND CMAKE_FIND_ROOT_PATH ${_kestoval_prefix})
  endif()
  message(STATUS "raylib for ${KESTOVAL_RAYLIB}: ${KESTOVAL_RAYLIB_LIBRARY}")
  return()
endif()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  _kestoval_no_raylib("pkg-config, which finds raylib, is not installed.")
endif()

# Where pkg-config looks: CMAKE_PREFIX_PATH first (which pkg_check_modules reads), then the
# system for the desktop's raylib, then the cache. A build folder remembers what pkg-config
# found; when the place changes (another raylib in the cache, or none), it looks anew.
set(_kestoval_prefix "")
if(NOT CMAKE_PREFIX_PATH AND KESTOVAL_RAYLIB STREQUAL "desktop")
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --atleast-version=${KESTOVAL_RAYLIB_MIN_VERSION}
    raylib RESULT_VARIABLE _kestoval_system_raylib OUTPUT_QUIET ERROR_QUIET)
  if(NOT _kestoval_system_raylib EQUAL 0)
    _kestoval_cached_raylib(_kestoval_prefix)
  endif()
elseif(NOT CMAKE_PREFIX_PATH)
  _kestoval_cached_raylib(_kestoval_prefix)
  if(NOT _kestoval_prefix)
    _kestoval_no_raylib("The packages' raylib was not found.")
  endif()
endif()
if(NOT "${CMAKE_PREFIX_PATH};${_kestoval_prefix}" STREQUAL "${_KESTOVAL_RAYLIB_PREFIX}")
  unset(__pkg_config_checked_RAYLIB CACHE)
  set(_KESTOVAL_RAYLIB_PREFIX "${CMAKE_PREFIX_PATH};${_kestoval_prefix}" CACHE INTERNAL
    "The places raylib was looked for in")
endif()
list(APPEND CMAKE_PREFIX_PATH ${_kestoval_prefix})

pkg_check_modules(RAYLIB QUIET IMPORTED_TARGET raylib>=${KESTOVAL_RAYLIB_MIN_VERSION})
if(NOT RAYLIB_FOUND)
  _kestoval_no_raylib("raylib ${KESTOVAL_RAYLIB_MIN_VERSION} or newer was not found.")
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
  # A shared raylib links GLFW for itself; the game's entry calls GLFW too (for the mouse
  # button's events), so it links it by name.
  pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
  target_link_libraries(kestoval_raylib INTERFACE PkgConfig::RAYLIB PkgConfig::GLFW)
  set(_kestoval_raylib_how "shared")
endif()
message(STATUS "raylib ${RAYLIB_VERSION}: pkg-config, ${RAYLIB_PREFIX} (${_kestoval_raylib_how})")
