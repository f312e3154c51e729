// frames (web): the menu's frames, paced by the browser, and the end of the game in a page.
#include "pointer.h"
#include "window.h"

#include <emscripten.h>

#include <raylib.h>

namespace {

// The macro's body is JavaScript, which clang-format would break.
// clang-format off
EM_ASYNC_JS(void, page_next_frame, (), {
    await new Promise((resolve) => requestAnimationFrame(resolve));
});
// clang-format on

} // namespace

// NOTE: the browser paces the frames (menu_should_close): raylib's own frame wait would spin on
// the page's only thread. The window is open by now: from here on the pointer reaches the game in
// its own pixels, whatever the size the page draws the window at.
void pace_menu_frames() {
    keep_pointer_in_game_pixels();
}

// NOTE: a read in a page sleeps, handing the browser back its thread, which handles the
// window's events meanwhile.
void answer_window() {}

// The menu draws one frame for each frame the display shows, and none while the page is hidden;
// a page's window never closes.
bool menu_should_close() {
    page_next_frame();
    return false;
}

void close_game_window() {
    CloseWindow();
    // NOTE: the runtime ends by itself only when main returns after a timer's wake-up, not after
    // a promise's (an animation frame, a typed line): this short sleep makes the last wake-up a
    // timer's, and the exit then runs inside it, where its unwinding is caught. The page hears
    // of the end (Module.onExit).
    emscripten_sleep(0);
    emscripten_force_exit(0);
}
