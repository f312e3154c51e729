# End-to-end tests: the built game under an X server of each test's own, driven through the X
# harness (harness.h).
add_executable(kestoval_e2e_tests
  e2e_main.cpp
  e2e_menu_test.cpp
  e2e_fight_test.cpp
  e2e_requests_test.cpp
)
target_link_libraries(kestoval_e2e_tests PRIVATE kestoval_harness kestoval_warnings GTest::gtest)
target_compile_definitions(kestoval_e2e_tests PRIVATE
  KESTOVAL_GAME_PATH="$<TARGET_FILE:kestoval_game>"
  KESTOVAL_WINDOW_ICON_PNG="${KESTOVAL_WINDOW_ICON_PNG}"
  KESTOVAL_DESKTOP_ENTRY="${PROJECT_SOURCE_DIR}/packaging/${KESTOVAL_APP_ID}.desktop")
add_dependencies(kestoval_e2e_tests kestoval_game)
# Each test starts its own X server, so they run side by side and need no display of their own.
gtest_discover_tests(kestoval_e2e_tests
  PROPERTIES LABELS end_to_end TIMEOUT 120
  DISCOVERY_TIMEOUT 60)

# scripts/screenshots.sh takes the README's pictures with this driver; the test runs the same
# route into the build folder, so that it cannot rot.
add_executable(kestoval_screenshots screenshots_main.cpp)
target_link_libraries(kestoval_screenshots PRIVATE kestoval_harness kestoval_warnings)
add_dependencies(kestoval_screenshots kestoval_game)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
add_test(NAME Screenshots.MenuAndFightOfTheReadme
  COMMAND kestoval_screenshots $<TARGET_FILE:kestoval_game>
    ${CMAKE_CURRENT_BINARY_DIR}/screenshots/menu.png
    ${CMAKE_CURRENT_BINARY_DIR}/screenshots/fight.png)
set_tests_properties(Screenshots.MenuAndFightOfTheReadme PROPERTIES LABELS end_to_end TIMEOUT 120)
