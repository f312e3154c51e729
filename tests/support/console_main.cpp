// The main of every console test: GoogleTest's, with the guard that gives each test its limit.

#include "guard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    guard::install(guard::TEST_LIMIT);
    return RUN_ALL_TESTS();
}
