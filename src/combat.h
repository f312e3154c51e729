// combat: the combat entry, the round loop, the death check and the turns of a fight.
#pragma once

#include "directions.h"
#include "ennemy.h"
#include "player.h"
#include "spells.h"
#include "ui_elements.h"

#include <vector>

// Runs one whole fight against the given enemies (the fight's own copy). True when the window
// was asked to close during the fight.
bool init_combat(Player& player, std::vector<Ennemy> ennemies, const std::vector<float>& screen);
// The round loop; true when the window was asked to close at any of its redraws.
bool combat(Player& player, Player_stats& player_stats, std::vector<Ennemy>& ennemies,
            std::vector<Ennemy_stats>& ennemies_stats);
// Removes every dead enemy with its panel; clears running when the player is dead.
void check_deads(Player& player, std::vector<Ennemy>& ennemies,
                 std::vector<Ennemy_stats>& ennemies_stats, bool& running);

void player_turn(Player& player, std::vector<Ennemy>& ennemies, bool& running, int& action);
void select_combat_action(int action, Player& player, bool& running, std::vector<Ennemy>& ennemies);
void attack(Player& player, std::vector<Ennemy>& ennemies);
[[nodiscard]] bool escape(const Player& player, const std::vector<Ennemy>& ennemies);
void ennemy_turn(Player& player, Ennemy& ennemy);
[[nodiscard]] Spell choose_spell(const Ennemy& ennemy);
