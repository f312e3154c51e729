# Finds raylib 5.5 or newer and defines the INTERFACE target kestoval_raylib,
# which carries everything needed to compile against and link with it.
#
# Looks first for raylib's CMake package, then for its pkg-config file. The
# raylib that scripts/deps.sh builds is found through the prefix the script
# prints, given to CMake as -DCMAKE_PREFIX_PATH=<prefix>; an installed raylib
# in the standard places is found without it.
include_guard(GLOBAL)

set(KESTOVAL_RAYLIB_MIN_VERSION 5.5)
set(KESTOVAL_GLFW_MIN_VERSION 3.4)
set(_kestoval_raylib_hint
  "Run scripts/deps.sh (it installs what is missing and prints a prefix), then configure with -DCMAKE_PREFIX_PATH=<that prefix>; or install raylib ${KESTOVAL_RAYLIB_MIN_VERSION} or newer with its development files.")

add_library(kestoval_raylib INTERFACE)

# The file of an imported library target, whatever configurations it has.
function(_kestoval_imported_location target out)
  set(loc "")
  get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
  if(configs)
    foreach(config IN LISTS configs)
      get_target_property(loc ${target} IMPORTED_LOCATION_${config})
      if(loc)
        break()
      endif()
    endforeach()
  endif()
  if(NOT loc)
    get_target_property(loc ${target} IMPORTED_LOCATION)
  endif()
  set(${out} "${loc}" PARENT_SCOPE)
endfunction()

# TRUE when the static archive FILE defines glfwInit (raylib's bundled GLFW).
function(_kestoval_archive_has_glfw file out)
  set(result FALSE)
  if(CMAKE_NM AND EXISTS "${file}")
    execute_process(COMMAND "${CMAKE_NM}" -g --defined-only "${file}"
      OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND symbols MATCHES "[ \t][TtDd] glfwInit\n")
      set(result TRUE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A build folder remembers where it found raylib and GLFW; when the prefix changes (another
# raylib from scripts/deps.sh, or none), they are looked for anew.
if(NOT "${CMAKE_PREFIX_PATH}" STREQUAL "${_KESTOVAL_RAYLIB_PREFIX}")
  unset(raylib_DIR CACHE)
  unset(glfw3_DIR CACHE)
  unset(RAYLIB_FOUND CACHE)
  set(_KESTOVAL_RAYLIB_PREFIX "${CMAKE_PREFIX_PATH}" CACHE INTERNAL "The prefix raylib was found with")
endif()

find_package(Threads REQUIRED)

find_package(raylib ${KESTOVAL_RAYLIB_MIN_VERSION} CONFIG QUIET)
if(raylib_FOUND AND TARGET raylib)
  get_target_property(_kestoval_raylib_type raylib TYPE)
  if(_kestoval_raylib_type STREQUAL "STATIC_LIBRARY")
    _kestoval_imported_location(raylib _kestoval_raylib_file)
    _kestoval_archive_has_glfw("${_kestoval_raylib_file}" _kestoval_raylib_has_glfw)
    if(_kestoval_raylib_has_glfw)
      target_link_libraries(kestoval_raylib INTERFACE raylib)
      set(_kestoval_raylib_how "static, bundled GLFW")
    else()
      # raylib's CMake package does not carry the GLFW a static raylib needs;
      # raylib must come before glfw on the link line.
      if(NOT TARGET glfw)
        find_package(glfw3 ${KESTOVAL_GLFW_MIN_VERSION} CONFIG QUIET)
        if(NOT glfw3_FOUND OR NOT TARGET glfw)
          message(FATAL_ERROR
            "raylib ${raylib_VERSION} (${raylib_DIR}) is a static library built against an "
            "external GLFW, but no GLFW ${KESTOVAL_GLFW_MIN_VERSION} or newer CMake package "
            "(glfw3Config.cmake) was found. ${_kestoval_raylib_hint}")
        endif()
      endif()
      target_link_libraries(kestoval_raylib INTERFACE raylib glfw)
      set(_kestoval_raylib_how "static, GLFW ${glfw3_VERSION}")
    endif()
    # What a static raylib needs from the system: its audio backend loads
    # libraries and runs a thread; GLFW opens libGL itself at run time.
    target_link_libraries(kestoval_raylib INTERFACE Threads::Threads ${CMAKE_DL_LIBS} m)
  else()
    target_link_libraries(kestoval_raylib INTERFACE raylib)
    set(_kestoval_raylib_how "shared")
  endif()
  message(STATUS "raylib ${raylib_VERSION}: CMake package in ${raylib_DIR} (${_kestoval_raylib_how})")
else()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(RAYLIB QUIET IMPORTED_TARGET raylib>=${KESTOVAL_RAYLIB_MIN_VERSION})
  endif()
  if(NOT RAYLIB_FOUND)
    message(FATAL_ERROR
      "raylib ${KESTOVAL_RAYLIB_MIN_VERSION} or newer was not found, neither as a CMake "
      "package (raylib-config.cmake) nor through pkg-config (raylib.pc). ${_kestoval_raylib_hint}")
  endif()
  target_link_libraries(kestoval_raylib INTERFACE PkgConfig::RAYLIB)
  set(_kestoval_raylib_how "shared")
  # A static raylib through pkg-config: link what its .pc file lists for
  # static linking, plus what raylib itself calls of X11 and the system.
  if(RAYLIB_LINK_LIBRARIES MATCHES "\\.a(;|$)")
    find_package(X11 QUIET)
    target_link_libraries(kestoval_raylib INTERFACE ${RAYLIB_STATIC_LDFLAGS})
    if(TARGET X11::X11)
      target_link_libraries(kestoval_raylib INTERFACE X11::X11)
    endif()
    target_link_libraries(kestoval_raylib INTERFACE Threads::Threads ${CMAKE_DL_LIBS} m)
    set(_kestoval_raylib_how "static")
  endif()
  message(STATUS "raylib ${RAYLIB_VERSION}: pkg-config (${_kestoval_raylib_how})")
endif()
