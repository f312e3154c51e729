// main: the entry, the frame loop of the main menu, and the menu's buttons and clicks.
#include "main.h"

#include "combat.h"
#include "command_line.h"
#include "terminal.h"
#include "window.h"

#include <string>
#include <vector>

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
    // "Options" has no screen yet: a click on it is not acted on.
    if (CheckCollisionPointRec(GetMousePosition(), buttons[2].rect)) {
        running = false;
    }
}

// NOTE: the tests link the menu without the entry, which their own main replaces.
#ifndef KESTOVAL_NO_ENTRY

int main(int argc, char** argv) {
    prepare_console();
    // NOTE: --help and --version are answered before any window opens.
    const Command_line command_line =
        handle_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!command_line.start) {
        return command_line.status;
    }
    // NOTE: a check of our own: a window that could not be opened cannot be drawn in or closed,
    // so the game leaves at once, with the reason and status 1.
    if (!open_window()) {
        return 1;
    }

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
    pace_menu_frames();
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
    close_game_window();
    return 0;
}
#endif
