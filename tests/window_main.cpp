// The one window of the window-test binary, open for every test.

#include "window_support.h"

#include <iostream>

#include <gtest/gtest.h>

#include <raylib.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(window::width, window::height, "Combat Kestoval");
    if (!IsWindowReady()) {
        std::cerr << "no window could be opened: no display?\n";
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    CloseWindow();
    return result;
}
