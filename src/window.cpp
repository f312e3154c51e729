// window: the window's opening and its diagnosis, its icon, and the click latch of the menu.
#include "window.h"

#include "terminal.h"

#ifdef KESTOVAL_WINDOW_ICON
#include "window_icon.h"
#endif

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <raylib.h>
// GLFW is the window library under raylib; the game asks it for the mouse button events only.
#define GLFW_INCLUDE_NONE // NOLINT(cppcoreguidelines-macro-usage): GLFW's own switch
#include <GLFW/glfw3.h>

namespace {

// The GLFW error codes that tell why a window could not be opened (the names GLFW gives them
// are its header's macros, and older headers lack the last).
constexpr int ERROR_OUT_OF_MEMORY = 0x00010005;
constexpr int ERROR_API_UNAVAILABLE = 0x00010006;
constexpr int ERROR_VERSION_UNAVAILABLE = 0x00010007;
constexpr int ERROR_PLATFORM_ERROR = 0x00010008;
constexpr int ERROR_FORMAT_UNAVAILABLE = 0x00010009;
constexpr int ERROR_PLATFORM_UNAVAILABLE = 0x0001000E;

// The last GLFW error that raylib logged while the window was being opened: its code, 0 for
// none, and its description.
// NOTE: raylib's log callback takes no context of its own, so the error lives here; it is
// written only while InitWindow runs.
int window_error = 0;
std::string window_error_description;

// Prints raylib's log as raylib itself does, and keeps the code and the description of every
// GLFW error it reports ("GLFW: Error: CODE Description: TEXT").
__attribute__((format(printf, 2, 0))) void watch_window_log(int level, const char* text,
                                                            va_list args) {
    std::array<char, 1024> line{};
    std::vsnprintf(line.data(), line.size(), text, args);
    const std::string_view message(line.data());
    constexpr std::string_view GLFW_ERROR = "GLFW: Error: ";
    constexpr std::string_view DESCRIPTION = "Description: ";
    if (message.starts_with(GLFW_ERROR)) {
        window_error = std::atoi(line.data() + GLFW_ERROR.size());
        const std::size_t description = message.find(DESCRIPTION);
        window_error_description = description == std::string_view::npos
                                       ? message
                                       : message.substr(description + DESCRIPTION.size());
    }
    constexpr std::array<const char*, 7> LEVELS = {
        "", "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
    const bool known = level >= 0 && level < static_cast<int>(LEVELS.size());
    std::cout << (known ? LEVELS[static_cast<std::size_t>(level)] : "") << message << std::endl;
}

// A click whose press and release come in one poll of the window's events (a tap on a touchpad
// or a touch screen, a click sent by a program) would leave the button up again before the menu
// looks at it, and be lost. Such a release is held back until the menu has had one look.
// NOTE: GLFW's callbacks take no context of their own, so the latch lives here; it is touched
// only between two frames of the menu, on the one thread.
struct Click_latch {
    GLFWmousebuttonfun raylib_callback = nullptr; // raylib's own, which keeps the button state
    bool press_unseen = false;                    // a left press came since the menu's last look
    bool release_held = false;                    // and its release waits for that look
    int release_mods = 0;                         // the release's modifier keys
};
Click_latch click_latch;

void latch_mouse_button(GLFWwindow* window, int button, int action, int mods) {
    if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_PRESS) {
        click_latch.press_unseen = true;
    } else if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_RELEASE &&
               click_latch.press_unseen) {
        click_latch.release_held = true;
        click_latch.release_mods = mods;
        return;
    }
    if (click_latch.raylib_callback != nullptr) {
        click_latch.raylib_callback(window, button, action, mods);
    }
}

// Puts the latch between GLFW and raylib, once the window is open.
void latch_short_clicks() {
    click_latch.raylib_callback =
        glfwSetMouseButtonCallback(glfwGetCurrentContext(), latch_mouse_button);
}

// Puts the game's icon on its window, for the window manager, the task bar and the dock.
void set_window_icon() {
#ifdef KESTOVAL_WINDOW_ICON
    const Image icon = LoadImageFromMemory(".png", WINDOW_ICON_PNG, sizeof WINDOW_ICON_PNG);
    SetWindowIcon(icon);
    UnloadImage(icon);
#endif
}

} // namespace

bool open_window() {
    SetTraceLogCallback(watch_window_log);
    InitWindow(1200, 600, "Combat Kestoval");
    SetTraceLogCallback(nullptr);
    if (!IsWindowReady()) {
        report_start_failure(window_failure(window_error, window_error_description));
        return false;
    }
    set_window_icon();
    latch_short_clicks();
    return true;
}

// NOTE: GLFW gives one code to an OpenGL library that cannot be loaded and to a display without
// the OpenGL asked for; its description tells them apart ("GLX: Failed to load GLX", "EGL:
// Library not found").
std::string window_failure(int error, std::string_view description) {
    if (error == ERROR_PLATFORM_UNAVAILABLE) {
        return "cannot open a window: no display (DISPLAY is not set, or no X server answers "
               "there)";
    }
    if (error == ERROR_API_UNAVAILABLE &&
        (description.find("Failed to load GLX") != std::string_view::npos ||
         description.find("EGL: Library not found") != std::string_view::npos)) {
        return "cannot open a window: no OpenGL library (libGL.so.1) could be loaded";
    }
    if (error == ERROR_VERSION_UNAVAILABLE || error == ERROR_API_UNAVAILABLE) {
        return "cannot open a window: the display offers no OpenGL 3.3, which the game needs";
    }
    if (error == ERROR_FORMAT_UNAVAILABLE) {
        return "cannot open a window: the display offers no pixel format that the game can draw "
               "in";
    }
    if (error == ERROR_OUT_OF_MEMORY) {
        return "cannot open a window: the system ran out of memory";
    }
    // The window system's own words, which name what it refused.
    const std::string words = description.empty() ? "" : ": " + std::string(description);
    if (error == ERROR_PLATFORM_ERROR) {
        return "cannot open a window: the window system refused it" + words;
    }
    if (error != 0) {
        return "cannot open a window (GLFW error " + std::to_string(error) + ")" + words;
    }
    return "cannot open a window";
}

void release_held_click() {
    click_latch.press_unseen = false;
    if (click_latch.release_held) {
        click_latch.release_held = false;
        if (click_latch.raylib_callback != nullptr) {
            click_latch.raylib_callback(glfwGetCurrentContext(), GLFW_MOUSE_BUTTON_LEFT,
                                        GLFW_RELEASE, click_latch.release_mods);
        }
    }
}
