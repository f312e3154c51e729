# The documents that list the spells, their tables made at the build from the catalogue
# (cmake/spell_table.cmake reads init_spells in src/spells.cpp):
#   packaging/combat-kestoval.6     the manual page (packaging.cmake compresses and installs it)
#   packaging/windows/README.txt    the Windows zip's README (scripts/package.sh takes it from
#                                   the windows-release build)
#   packaging/readme-spells.md      the README's table, which README.md keeps a copy of between
#                                   its markers for its readers
# each in the build folder. `cmake --build --preset test --target kestoval_readme_spells` writes
# the README's copy anew; console_docs_test fails while it is stale, and checks every table made
# here against the catalogue that the game links.
include_guard(GLOBAL)

set(_spells_script ${PROJECT_SOURCE_DIR}/cmake/spell_table.cmake)
set(_spells_catalogue ${PROJECT_SOURCE_DIR}/src/spells.cpp)
set(_spells_inputs ${_spells_script} ${_spells_catalogue} ${PROJECT_SOURCE_DIR}/src/directions.h)
set(_spells_out ${PROJECT_BINARY_DIR}/packaging)

set(KESTOVAL_MAN_PAGE ${_spells_out}/combat-kestoval.6)
set(KESTOVAL_WINDOWS_README ${_spells_out}/windows/README.txt)
set(KESTOVAL_README_SPELLS ${_spells_out}/readme-spells.md)

add_custom_command(OUTPUT ${KESTOVAL_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -DCATALOGUE=${_spells_catalogue} -DSTYLE=tbl
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/combat-kestoval.6.in -DOUT=${KESTOVAL_MAN_PAGE}
          -DCONFIGURE=ON -DPROJECT_VERSION=${PROJECT_VERSION} -P ${_spells_script}
  DEPENDS ${_spells_inputs} ${PROJECT_SOURCE_DIR}/packaging/combat-kestoval.6.in
  COMMENT "Writing the manual page's spells" VERBATIM)
add_custom_command(OUTPUT ${KESTOVAL_WINDOWS_README}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_spells_out}/windows
  COMMAND ${CMAKE_COMMAND} -DCATALOGUE=${_spells_catalogue} -DSTYLE=text
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
          -DOUT=${KESTOVAL_WINDOWS_README} -P ${_spells_script}
  DEPENDS ${_spells_inputs} ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
  COMMENT "Writing the Windows README's spells" VERBATIM)
add_custom_command(OUTPUT ${KESTOVAL_README_SPELLS}
  COMMAND ${CMAKE_COMMAND} -DCATALOGUE=${_spells_catalogue} -DSTYLE=markdown
          -DOUT=${KESTOVAL_README_SPELLS} -P ${_spells_script}
  DEPENDS ${_spells_inputs}
  COMMENT "Writing the README's spells" VERBATIM)
add_custom_target(kestoval_spell_documents ALL
  DEPENDS ${KESTOVAL_MAN_PAGE} ${KESTOVAL_WINDOWS_README} ${KESTOVAL_README_SPELLS})

# The one command that writes README.md's table anew, in the clone.
add_custom_target(kestoval_readme_spells
  COMMAND ${CMAKE_COMMAND} -DCATALOGUE=${_spells_catalogue} -DSTYLE=markdown
          -DREADME=${PROJECT_SOURCE_DIR}/README.md -P ${_spells_script}
  COMMENT "Writing README.md's spells' table from the catalogue" VERBATIM)
