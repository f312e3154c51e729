// main: the entry, the frame loop of the main menu, and the menu's buttons and clicks.
#include "main.h"

#include "combat.h"
#include "options.h"
#include "terminal.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <raylib.h>

void create_menu(std::vector<Button>& buttons, const std::vector<float>& screen) {
    buttons.push_back(create_button(BUTTON_BLUE, LARGE, {0.5f, 0.5f}, "Play", screen));
    buttons.push_back(create_button(BUTTON_GRAY, MEDIUM, {0.5f, 0.6f}, "Options", screen));
    buttons.push_back(create_button(BUTTON_RED, MEDIUM, {0.5f, 0.7f}, "Quit", screen));
}

void handle_menu(std::vector<Button>& buttons, Player& player, std::vector<Ennemy>& roster,
                 bool& running, const std::vector<float>& screen) {
    if (!IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
        return;
    }
    if (CheckCollisionPointRec(GetMousePosition(), buttons[0].rect)) {
        buttons.clear();
        // The fight gets its own copy of the roster, so every fight starts against fresh enemies.
        // NOTE: a close request made during the fight would be gone by now, so the fight hands
        // it back and the game ends as after "Quit": this frame is drawn, then the window closes.
        // On Windows the fight is played in the console, brought in front of the window for it.
        const bool console_in_front = bring_console_forward();
        if (init_combat(player, roster, screen)) {
            running = false;
        }
        if (console_in_front) {
            give_window_back(GetWindowHandle());
        }
        create_menu(buttons, screen);
        return;
    }
    // "Options" is never tested: a click on it does nothing.
    if (CheckCollisionPointRec(GetMousePosition(), buttons[2].rect)) {
        running = false;
    }
}

#ifndef KESTOVAL_NO_ENTRY
#ifdef KESTOVAL_WINDOW_ICON
#include "window_icon.h"
#endif
#ifdef __EMSCRIPTEN__
#include "page_frames.h"
#endif

// GLFW is the window library under raylib; the entry asks it for the mouse button events only.
#define GLFW_INCLUDE_NONE // NOLINT(cppcoreguidelines-macro-usage): GLFW's own switch
#include <GLFW/glfw3.h>

namespace {

// The GLFW error codes that tell why a window could not be opened (the names GLFW gives them
// are its header's macros, and older headers lack the last).
constexpr int ERROR_API_UNAVAILABLE = 0x00010006;
constexpr int ERROR_VERSION_UNAVAILABLE = 0x00010007;
constexpr int ERROR_PLATFORM_UNAVAILABLE = 0x0001000E;

// The last GLFW error that raylib logged while the window was being opened: its code, 0 for
// none, and its description.
// NOTE: raylib's log callback takes no context of its own, so the error lives here; it is
// written only while InitWindow runs.
int window_error = 0;
std::string window_error_text;

// Prints raylib's log as raylib itself does, and keeps the code of every GLFW error it reports
// ("GLFW: Error: CODE Description: ...").
__attribute__((format(printf, 2, 0))) void watch_window_log(int level, const char* text,
                                                            va_list args) {
    std::array<char, 1024> line{};
    std::vsnprintf(line.data(), line.size(), text, args);
    const std::string_view message(line.data());
    constexpr std::string_view GLFW_ERROR = "GLFW: Error: ";
    if (message.starts_with(GLFW_ERROR)) {
        window_error = std::atoi(line.data() + GLFW_ERROR.size());
        window_error_text = message;
    }
    constexpr std::array<const char*, 7> LEVELS = {
        "", "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
    const bool known = level >= 0 && level < static_cast<int>(LEVELS.size());
    std::cout << (known ? LEVELS[static_cast<std::size_t>(level)] : "") << message << std::endl;
}

// Why the window could not be opened, from the GLFW error met on the way.
// NOTE: GLFW gives one code to an OpenGL library that cannot be loaded and to a display without
// the OpenGL asked for; its description tells them apart ("GLX: Failed to load GLX", "EGL:
// Library not found").
std::string window_failure(int error, std::string_view text) {
    if (error == ERROR_PLATFORM_UNAVAILABLE) {
        return "cannot open a window: no display (DISPLAY is not set, or no X server answers "
               "there)";
    }
    if (error == ERROR_API_UNAVAILABLE &&
        (text.find("Failed to load GLX") != std::string::npos ||
         text.find("EGL: Library not found") != std::string::npos)) {
        return "cannot open a window: no OpenGL library (libGL.so.1) could be loaded";
    }
    if (error == ERROR_VERSION_UNAVAILABLE || error == ERROR_API_UNAVAILABLE) {
        return "cannot open a window: the display offers no OpenGL 3.3, which the game needs";
    }
    if (error != 0) {
        return "cannot open a window (GLFW error " + std::to_string(error) + ")";
    }
    return "cannot open a window";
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

// The menu has looked at the button: a release held back for it goes on to raylib now.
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

// Whether the frame loop should end. On the desktop raylib paces the frames (60 a second) and
// hears the window's close control; in a web page the browser paces them, one for each frame
// of the display, and a page's window never closes.
bool menu_should_close() {
#ifdef __EMSCRIPTEN__
    wait_for_page_frame();
    return false;
#else
    return WindowShouldClose();
#endif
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

int main(int argc, char** argv) {
    prepare_console();
    // NOTE: --help and --version are answered before any window opens.
    const Command_line command_line =
        handle_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!command_line.start) {
        return command_line.status;
    }
    SetTraceLogCallback(watch_window_log);
    InitWindow(1200, 600, "Combat Kestoval");
    SetTraceLogCallback(nullptr);
    // NOTE: a check of our own: a window that could not be opened cannot be drawn in or closed,
    // so the game leaves at once with the reason and status 1.
    if (!IsWindowReady()) {
        report_start_failure(window_failure(window_error, window_error_text));
        return 1;
    }
    set_window_icon();
    latch_short_clicks();

    std::vector<float> screen;
    if (IsWindowFullscreen()) {
        const int monitor = GetCurrentMonitor();
        screen = {static_cast<float>(GetMonitorWidth(monitor)),
                  static_cast<float>(GetMonitorHeight(monitor))};
    } else {
        screen = {static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())};
    }

    Player player;
    init_default_mage(player);
    std::vector<Ennemy> roster;
    create_ennemies(roster);
    // NOTE: in a web page the browser paces the frames (menu_should_close): raylib's own frame
    // wait would spin on the page's only thread.
#ifndef __EMSCRIPTEN__
    SetTargetFPS(60);
#endif
    std::vector<Button> buttons;
    create_menu(buttons, screen);
    bool running = true;

    while (running && !menu_should_close()) {
        handle_menu(buttons, player, roster, running, screen);
        release_held_click();
        BeginDrawing();
        ClearBackground(BLACK);
        draw_buttons(buttons);
        EndDrawing();
    }

    // What was typed at the menu was never meant for the shell that gets the terminal back.
    reset_terminal_input();
    CloseWindow();
#ifdef __EMSCRIPTEN__
    end_page_game(0);
#endif
    return 0;
}
#endif
