// main: the entry, the frame loop of the main menu, and the menu's buttons and clicks.
#include "main.h"

#include "combat.h"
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
        if (init_combat(player, roster, screen)) {
            running = false;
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

namespace {

// The GLFW error codes that tell why a window could not be opened.
constexpr int GLFW_API_UNAVAILABLE = 0x00010006;
constexpr int GLFW_VERSION_UNAVAILABLE = 0x00010007;
constexpr int GLFW_PLATFORM_UNAVAILABLE = 0x0001000E;

// The last GLFW error that raylib logged while the window was being opened, 0 for none.
// NOTE: raylib's log callback takes no context of its own, so the code lives here; it is
// written only while InitWindow runs.
int window_error = 0;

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
    }
    constexpr std::array<const char*, 7> LEVELS = {
        "", "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
    const bool known = level >= 0 && level < static_cast<int>(LEVELS.size());
    std::cout << (known ? LEVELS[static_cast<std::size_t>(level)] : "") << message << std::endl;
}

// Why the window could not be opened, from the GLFW error met on the way.
std::string window_failure(int error) {
    if (error == GLFW_PLATFORM_UNAVAILABLE) {
        return "cannot open a window: no display (DISPLAY is not set, or no X server answers "
               "there)";
    }
    if (error == GLFW_VERSION_UNAVAILABLE || error == GLFW_API_UNAVAILABLE) {
        return "cannot open a window: the display offers no OpenGL 3.3, which the game needs";
    }
    if (error != 0) {
        return "cannot open a window (GLFW error " + std::to_string(error) + ")";
    }
    return "cannot open a window";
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

int main() {
    prepare_console();
    SetTraceLogCallback(watch_window_log);
    InitWindow(1200, 600, "Combat Kestoval");
    SetTraceLogCallback(nullptr);
    // NOTE: a check of our own: a window that could not be opened cannot be drawn in or closed,
    // so the game leaves at once with the reason and status 1.
    if (!IsWindowReady()) {
        std::cerr << window_failure(window_error) << std::endl;
        return 1;
    }
    set_window_icon();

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
    // NOTE: in a web page the browser paces the frames: raylib's WindowShouldClose gives it 12 ms
    // of every frame there. raylib's own frame wait would spin on the page's only thread for the
    // rest of each frame, and a wait that slept instead would lose clicks, which raylib reads
    // only after it.
#ifndef __EMSCRIPTEN__
    SetTargetFPS(60);
#endif
    std::vector<Button> buttons;
    create_menu(buttons, screen);
    bool running = true;

    while (running && !WindowShouldClose()) {
        handle_menu(buttons, player, roster, running, screen);
        BeginDrawing();
        ClearBackground(BLACK);
        draw_buttons(buttons);
        EndDrawing();
    }

    CloseWindow();
    return 0;
}
#endif
