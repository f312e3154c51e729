// page_frames (web): the menu's frames, paced by the browser, and the end of the game in a page.
#include "page_frames.h"

#include <emscripten.h>

namespace {

// The macro's body is JavaScript, which clang-format would break.
// clang-format off
EM_ASYNC_JS(void, page_next_frame, (), {
    await new Promise((resolve) => requestAnimationFrame(resolve));
});
// clang-format on

} // namespace

void wait_for_page_frame() {
    page_next_frame();
}

void end_page_game(int status) {
    // NOTE: the runtime ends by itself only when main returns after a timer's wake-up, not after
    // a promise's (an animation frame, a typed line): this short sleep makes the last wake-up a
    // timer's, and the exit then runs inside it, where its unwinding is caught.
    emscripten_sleep(0);
    emscripten_force_exit(status);
}
