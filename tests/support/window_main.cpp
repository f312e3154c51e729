// The one window of a window-test binary, open for every test it runs. ctest runs each test in
// a process of its own; listing the tests opens no window, so it needs no display.

#include "guard.h"
#include "window_support.h"
#include "x_answer.h"

#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include <raylib.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(window::WIDTH, window::HEIGHT, "Combat Kestoval");
    if (!IsWindowReady()) {
        std::cerr << "no window could be opened: " << x_answer::describe(std::getenv("DISPLAY"))
                  << "\n";
        return 1;
    }
    guard::install(guard::TEST_LIMIT);
    const int result = RUN_ALL_TESTS();
    CloseWindow();
    return result;
}
