# The combat-screen frame benchmark: one frame of a fresh fight against the same picture drawn
# straight with raylib, in a real window (run it under Xvfb when there is no display). It prints
# figures only.
add_executable(frame_bench ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp)
target_include_directories(frame_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(frame_bench PRIVATE kestoval kestoval_warnings benchmark::benchmark)
