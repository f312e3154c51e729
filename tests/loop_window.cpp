// The window of a combat-loop test binary, and the frame counter: the link wraps EndDrawing
// (-Wl,--wrap=EndDrawing), so every frame the game draws passes through here.

#include "loop_support.h"

#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include <raylib.h>

extern "C" void __real_EndDrawing();

namespace loop {

int frames = 0;
std::function<void()> after_frame;
std::ostringstream* frame_sink = nullptr;
std::vector<std::streamoff> frame_offsets;

} // namespace loop

extern "C" void __wrap_EndDrawing() {
    __real_EndDrawing();
    ++loop::frames;
    if (loop::frame_sink != nullptr) {
        loop::frame_offsets.push_back(loop::frame_sink->tellp());
        // No scripted fight is anywhere near this long: one that is will never end.
        if (loop::frame_offsets.size() > 5000) {
            std::cerr << "a scripted fight did not end after 5000 turns\n";
            std::abort();
        }
    }
    if (loop::after_frame) {
        loop::after_frame();
    }
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(1200, 600, "Combat Kestoval");
    if (!IsWindowReady()) {
        std::cerr << "no window could be opened\n";
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    CloseWindow();
    return result;
}
