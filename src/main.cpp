// main: the entry and the frame loop of the main menu.
#include "command_line.h"
#include "menu.h"
#include "terminal.h"
#include "window.h"

#include <string>
#include <vector>

#include <raylib.h>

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
