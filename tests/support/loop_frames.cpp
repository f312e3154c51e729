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
        // No scripted fight is anywhere near this long: one that is will never end.
        if (loop::frame_offsets->size() > 5000) {
            guard::fail("a scripted fight did not end after 5000 turns");
        }
    }
    if (loop::after_frame) {
        loop::after_frame();
    }
}
