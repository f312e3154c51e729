// interfaces: the console screens of a fight (menu, turns, targets) and reading a number.
#pragma once

#include "directions.h"
#include "ennemy.h"
#include "player.h"

#include <optional>
#include <vector>

void display_combat_menu(const Player& player, const std::vector<Ennemy>& ennemies);
void display_ennemi_turn(const Ennemy& ennemy);
void display_ennemies(const std::vector<Ennemy>& ennemies);

// Reads one int from standard input. A token that is not an int (a word, or a number past the
// range of int) is thrown away with the rest of its line, "Type a number" is printed and the read
// starts again. Empty once the input has ended.
[[nodiscard]] std::optional<int> read_number();
// At the start and the end of a fight and when the game ends, when standard input is a
// terminal: forgets its end, so that the next read waits for the player again, and drops what
// was typed and never read. A pipe or a file is left as it is: an ended one stays ended, and
// every byte of it is read.
void reset_terminal_input();
