// frames_desktop: the menu's frames, the window's answers while the console waits, and the
// window's end on Linux and Windows, where raylib paces the frames and hears the window's close
// control.
#include "window.h"

#include <raylib.h>
// GLFW is the window library under raylib: the window's events are handled through it while a
// fight waits, when raylib is not asked for a frame.
#define GLFW_INCLUDE_NONE // NOLINT(cppcoreguidelines-macro-usage): GLFW's own switch
#include <GLFW/glfw3.h>

namespace {

// While the console waits, a key pressed in the window acts on nothing, but Escape, the exit
// key, which asks the window to close as its close control does; a release goes on to raylib,
// so that a key held down before the wait is seen let go.
GLFWkeyfun raylib_key = nullptr;

void hold_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (action == GLFW_RELEASE && raylib_key != nullptr) {
        raylib_key(window, key, scancode, action, mods);
    } else if (action == GLFW_PRESS && key == GLFW_KEY_ESCAPE) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

// The same for the mouse's buttons: a press acts on nothing, during the fight or in the menu
// that comes back after it; a release goes on (the click on "Play" ends in the first wait).
GLFWmousebuttonfun raylib_button = nullptr;

void hold_button(GLFWwindow* window, int button, int action, int mods) {
    if (action == GLFW_RELEASE && raylib_button != nullptr) {
        raylib_button(window, button, action, mods);
    }
}

} // namespace

void pace_menu_frames() {
    SetTargetFPS(60);
}

void answer_window() {
    GLFWwindow* window = glfwGetCurrentContext();
    if (window == nullptr) {
        return;
    }
    // NOTE: GLFW answers the window manager's ping and keeps a close request (the close control,
    // Escape) until raylib's next frame reads it, whether in the fight or in the menu after it.
    raylib_key = glfwSetKeyCallback(window, hold_key);
    raylib_button = glfwSetMouseButtonCallback(window, hold_button);
    GLFWcharfun raylib_char = glfwSetCharCallback(window, nullptr);
    GLFWscrollfun raylib_scroll = glfwSetScrollCallback(window, nullptr);
    glfwPollEvents();
    glfwSetScrollCallback(window, raylib_scroll);
    glfwSetCharCallback(window, raylib_char);
    glfwSetMouseButtonCallback(window, raylib_button);
    glfwSetKeyCallback(window, raylib_key);
}

bool menu_should_close() {
    return WindowShouldClose();
}

void close_game_window() {
    CloseWindow();
}
