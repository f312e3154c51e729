# Window tests: buttons, panels, bars and the combat screen, in a real window.
kestoval_test(kestoval_window_tests WINDOW
  SOURCES window_buttons.cpp window_layout.cpp window_bars.cpp window_picture.cpp
  LIBS kestoval_menu)

# Counts heap allocations (it replaces the global operator new) and calls of MeasureText while
# the combat screen is redrawn.
kestoval_test(kestoval_window_alloc WINDOW SOURCES window_alloc.cpp)
target_link_options(kestoval_window_alloc PRIVATE -Wl,--wrap=MeasureText)
