# clang-tidy inside the build: every C++ file is checked as it is compiled, with the
# repository's .clang-tidy files (tests/ has its own), so a build checks again only what it
# compiles again. A finding fails that file's compilation. scripts/lint.sh makes this build.
include_guard(GLOBAL)

find_program(KESTOVAL_CLANG_TIDY clang-tidy)
if(NOT KESTOVAL_CLANG_TIDY)
  message(FATAL_ERROR "clang-tidy was not found: scripts/deps.sh --lint installs it.")
endif()
# The GCC-only warning flags of the compile commands mean nothing to clang. tidy-cache.sh runs
# clang-tidy only on what has not passed already, whatever the build folder (its header).
set(CMAKE_CXX_CLANG_TIDY ${CMAKE_CURRENT_LIST_DIR}/tidy-cache.sh ${KESTOVAL_CLANG_TIDY} --quiet
  --extra-arg=-Wno-unknown-warning-option)

# A change of the checks compiles, and so checks, everything again: their digest is part of
# every compile command.
set(_kestoval_tidy_configs ${PROJECT_SOURCE_DIR}/.clang-tidy ${PROJECT_SOURCE_DIR}/tests/.clang-tidy)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kestoval_tidy_configs})
set(_kestoval_tidy_text "")
foreach(config IN LISTS _kestoval_tidy_configs)
  file(READ ${config} text)
  string(APPEND _kestoval_tidy_text "${text}")
endforeach()
string(SHA256 _kestoval_tidy_digest "${_kestoval_tidy_text}")
string(SUBSTRING ${_kestoval_tidy_digest} 0 16 _kestoval_tidy_digest)
add_compile_definitions(KESTOVAL_TIDY_CHECKS=${_kestoval_tidy_digest})
