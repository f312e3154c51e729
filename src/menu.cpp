// menu: the main menu's buttons, and what a click on each does.
#include "menu.h"

#include "combat.h"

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
