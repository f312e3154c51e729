# Thousands of whole fights driven by random input, in a real window.
kestoval_test(kestoval_soak WINDOW SOURCES loop_frames.cpp soak_test.cpp TIMEOUT 900)
target_link_options(kestoval_soak PRIVATE -Wl,--wrap=EndDrawing)
