# The menu-loop benchmark: the game idling on its main menu against a bare raylib program
# that draws the same frame. Run menu_bench (or scripts/bench.sh); it prints figures only.

# The same window and the same three buttons, drawn straight with raylib.
add_executable(menu_minimal ${CMAKE_CURRENT_LIST_DIR}/menu_minimal.cpp)
target_link_libraries(menu_minimal PRIVATE kestoval_raylib kestoval_warnings)

# Starts both programs in turn through the X harness, stops each after a fixed time and reads
# its processor time and peak memory when it is reaped.
add_executable(menu_bench ${CMAKE_CURRENT_LIST_DIR}/menu_driver.cpp)
target_link_libraries(menu_bench PRIVATE kestoval_harness kestoval_warnings)
target_compile_definitions(menu_bench PRIVATE
  KESTOVAL_GAME_BIN="$<TARGET_FILE:kestoval_game>"
  KESTOVAL_MINIMAL_BIN="$<TARGET_FILE:menu_minimal>")
add_dependencies(menu_bench kestoval_game menu_minimal)
