// The end-to-end tests run the game as a child process; this binary opens no window itself.

#include <csignal>

#include <gtest/gtest.h>

#include <raylib.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Writing to the input of a game that has already ended must fail, not end the tests.
    std::signal(SIGPIPE, SIG_IGN);
    // Loading screenshots would log every file.
    SetTraceLogLevel(LOG_WARNING);
    return RUN_ALL_TESTS();
}
