# Checks of the sources that build nothing, each a ctest test: formatting (clang-format, label
# format), static analysis (clang-tidy with the repository's .clang-tidy files, label tidy, one
# test per source file) and the shell scripts (shellcheck, label shellcheck); all carry the label
# checks. With CI set in the environment every tool must be there, so that no check can drop out
# unseen; elsewhere a missing tool leaves its check out, with a message.
include_guard(GLOBAL)

set(_kestoval_ci OFF)
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" MATCHES "^(|0|[Ff]alse|FALSE|[Nn]o|NO|[Oo]ff|OFF)$")
  set(_kestoval_ci ON)
endif()
option(KESTOVAL_REQUIRE_CHECKS
  "Fail to configure when clang-format, clang-tidy or shellcheck is missing (on when CI is set)"
  ${_kestoval_ci})

# Finds a check's tool into VAR; without it, configuring fails when the checks are required.
function(_kestoval_check_tool var tool)
  find_program(${var} ${tool})
  if(NOT ${var})
    if(KESTOVAL_REQUIRE_CHECKS)
      message(FATAL_ERROR "${tool} was not found and the source checks are required (CI is "
        "set, or KESTOVAL_REQUIRE_CHECKS is on). scripts/deps.sh --test installs it.")
    endif()
    message(STATUS "${tool} not found: its check is left out")
  endif()
endfunction()

set(_kestoval_code_dirs src tests bench fuzz)
set(_kestoval_code_files "")
foreach(dir IN LISTS _kestoval_code_dirs)
  file(GLOB files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND _kestoval_code_files ${files})
endforeach()

_kestoval_check_tool(CLANG_FORMAT clang-format)
if(CLANG_FORMAT)
  add_test(NAME format COMMAND ${CLANG_FORMAT} --dry-run -Werror ${_kestoval_code_files})
  set_tests_properties(format PROPERTIES LABELS "checks;format")
endif()

# clang-tidy reads the compile commands of this build, so it sees the files this build compiles:
# the game, the tests and, when they are built, the benchmarks. tests/ has its own .clang-tidy.
# The GCC-only warning flags of the commands mean nothing to clang-tidy. A first test keeps one
# command per file (tidy_database.cmake), so that no file is checked twice.
_kestoval_check_tool(CLANG_TIDY clang-tidy)
if(CLANG_TIDY)
  set(_kestoval_tidy_db ${PROJECT_BINARY_DIR}/tidy)
  add_test(NAME tidy_database
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_BINARY_DIR}/compile_commands.json
      -DOUT=${_kestoval_tidy_db} -P ${CMAKE_CURRENT_LIST_DIR}/tidy_database.cmake)
  set_tests_properties(tidy_database PROPERTIES LABELS "checks;tidy" FIXTURES_SETUP tidy_database)
  set(_kestoval_tidy_dirs src tests)
  if(KESTOVAL_BENCHMARKS)
    list(APPEND _kestoval_tidy_dirs bench)
  endif()
  foreach(dir IN LISTS _kestoval_tidy_dirs)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(file IN LISTS files)
      get_filename_component(name ${file} NAME)
      add_test(NAME tidy:${dir}/${name}
        COMMAND ${CLANG_TIDY} -p ${_kestoval_tidy_db} --quiet
          --extra-arg=-Wno-unknown-warning-option ${file})
      set_tests_properties(tidy:${dir}/${name} PROPERTIES
        LABELS "checks;tidy" FIXTURES_REQUIRED tidy_database)
    endforeach()
  endforeach()
endif()

_kestoval_check_tool(SHELLCHECK shellcheck)
if(SHELLCHECK)
  file(GLOB _kestoval_scripts CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/scripts/*.sh ${PROJECT_SOURCE_DIR}/tests/*.sh)
  add_test(NAME shellcheck
    COMMAND ${SHELLCHECK} ${_kestoval_scripts} ${PROJECT_SOURCE_DIR}/.ci/run)
  set_tests_properties(shellcheck PROPERTIES LABELS "checks;shellcheck")
endif()
