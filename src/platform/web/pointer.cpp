// pointer (web): the pointer in the game's own pixels, whatever the drawing buffer's size.
#include "pointer.h"

#include <emscripten/html5.h>

#include <raylib.h>

// GLFW is the window library under raylib: its pointer callback is the one place the position
// passes through.
#define GLFW_INCLUDE_NONE // NOLINT(cppcoreguidelines-macro-usage): GLFW's own switch
#include <GLFW/glfw3.h>

namespace {

// raylib's own callback, which keeps the pointer's position.
// NOTE: GLFW's callbacks take no context of their own, so it lives here; it is set once, when
// the window is open, on the one thread.
GLFWcursorposfun raylib_cursor = nullptr;

// The position, from the drawing buffer's pixels into the screen's the game measured.
void cursor_in_screen_pixels(GLFWwindow* window, double x, double y) {
    int width = 0;
    int height = 0;
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        width > 0 && height > 0) {
        x *= static_cast<double>(GetScreenWidth()) / width;
        y *= static_cast<double>(GetScreenHeight()) / height;
    }
    if (raylib_cursor != nullptr) {
        raylib_cursor(window, x, y);
    }
}

} // namespace

void keep_pointer_in_game_pixels() {
    raylib_cursor = glfwSetCursorPosCallback(glfwGetCurrentContext(), cursor_in_screen_pixels);
}
