# The toolchain of the wasm preset: emscripten's own toolchain file, from the emscripten that
# em-config names (Debian's emscripten package puts it in its share folder), or from the folder
# in KESTOVAL_EMSCRIPTEN when that is set.
if(NOT "$ENV{KESTOVAL_EMSCRIPTEN}" STREQUAL "")
  set(_kestoval_emscripten "$ENV{KESTOVAL_EMSCRIPTEN}")
else()
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _kestoval_emscripten
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _kestoval_em_config)
  if(NOT _kestoval_em_config EQUAL 0)
    message(FATAL_ERROR "emscripten was not found (no em-config): scripts/deps.sh --web installs it.")
  endif()
endif()
include("${_kestoval_emscripten}/cmake/Modules/Platform/Emscripten.cmake")
