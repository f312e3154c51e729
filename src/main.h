// main: the main menu, its three buttons and its reaction to a click.
#pragma once

#include "directions.h"
#include "ennemy.h"
#include "player.h"
#include "ui_elements.h"

#include <vector>

// Appends the three menu buttons: "Play", "Options", "Quit".
void create_menu(std::vector<Button>& buttons, const std::vector<float>& screen);
// Reacts to a left click of this frame; a click on "Play" runs a whole fight before it returns.
void handle_menu(std::vector<Button>& buttons, Player& player, std::vector<Ennemy>& roster,
                 bool& running, const std::vector<float>& screen);
