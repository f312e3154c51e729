// frames (desktop): the menu's frames, the window's answers while the console waits, and the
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
// key, which asks the window to close as its close control does; a release goes on to the
// callback set before the wait (raylib's), so that a key held down before the wait is seen let
// go.
GLFWkeyfun usual_key = nullptr;

void hold_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (action == GLFW_RELEASE && usual_key != nullptr) {
        usual_key(window, key, scancode, action, mods);
    } else if (action == GLFW_PRESS && key == GLFW_KEY_ESCAPE) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

// The same for the mouse's buttons: a press acts on nothing, during the fight or in the menu
// that comes back after it; a release goes on (the click on "Play" ends in the first wait), to
// the menu's click latch, which hands it to raylib.
GLFWmousebuttonfun usual_button = nullptr;

void hold_button(GLFWwindow* window, int button, int action, int mods) {
    if (action == GLFW_RELEASE && usual_button != nullptr) {
        usual_button(window, button, action, mods);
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
    usual_key = glfwSetKeyCallback(window, hold_key);
    usual_button = glfwSetMouseButtonCallback(window, hold_button);
    GLFWcharfun usual_char = glfwSetCharCallback(window, nullptr);
    GLFWscrollfun usual_scroll = glfwSetScrollCallback(window, nullptr);
    glfwPollEvents();
    glfwSetScrollCallback(window, usual_scroll);
    glfwSetCharCallback(window, usual_char);
    glfwSetMouseButtonCallback(window, usual_button);
    glfwSetKeyCallback(window, usual_key);
}

bool menu_should_close() {
    return WindowShouldClose();
}

void close_game_window() {
    CloseWindow();
}
