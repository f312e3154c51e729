// The frame counter of the combat-loop binaries: the link wraps EndDrawing
// (-Wl,--wrap=EndDrawing), so every frame the game draws passes through here. A frame comes
// before every turn, so it tells the guard that the rules made progress.

#include "guard.h"
#include "loop_support.h"

#include <iostream>

extern "C" void __real_EndDrawing();

namespace loop {

int frames = 0;
std::function<void()> after_frame;
std::vector<std::streamoff>* frame_offsets = nullptr;

} // namespace loop

extern "C" void __wrap_EndDrawing() {
    __real_EndDrawing();
    ++loop::frames;
    guard::turn_done();
    if (loop::frame_offsets != nullptr) {
        loop::frame_offsets->push_back(std::cout.tellp());
    }
    if (loop::after_frame) {
        loop::after_frame();
    }
}
