# Thousands of whole fights driven by random input, in a real window.
kestoval_test(kestoval_soak WINDOW SOURCES soak_test.cpp LIBS kestoval_loop_frames TIMEOUT 900)
target_link_options(kestoval_soak PRIVATE -Wl,--wrap=EndDrawing)
