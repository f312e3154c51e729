# The frame counter of the loop binaries, compiled once for both.
add_library(kestoval_loop_frames OBJECT loop_frames.cpp)
target_link_libraries(kestoval_loop_frames PRIVATE kestoval kestoval_warnings)

# The combat loop: turn order, redraws, deaths, escapes and empty fights, in a real window.
kestoval_test(kestoval_loop_tests WINDOW
  SOURCES loop_schedule_test.cpp loop_deaths_test.cpp loop_empty_test.cpp
  LIBS kestoval_loop_frames)
# Every frame is counted: EndDrawing goes through the wrap in loop_frames.cpp.
target_link_options(kestoval_loop_tests PRIVATE -Wl,--wrap=EndDrawing)
