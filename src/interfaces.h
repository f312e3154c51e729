// interfaces: the console screens of a fight (menu, turns, targets) and reading a number.
#pragma once

#include "directions.h"
#include "ennemy.h"
#include "player.h"
// reset_terminal_input, which a fight calls before its first read, is the terminal's.
#include "terminal.h"

#include <optional>
#include <vector>

void display_combat_menu(const Player& player, const std::vector<Ennemy>& ennemies);
void display_ennemi_turn(const Ennemy& ennemy);
void display_ennemies(const std::vector<Ennemy>& ennemies);

// Reads one int from standard input. A token that is not an int (a word, or a number past the
// range of int) is thrown away with the rest of its line, "Type a number" is printed and the read
// starts again. Empty once the input has ended.
[[nodiscard]] std::optional<int> read_number();
