// combat_interface: the combat screen: placing the enemy panels, building and drawing them.
#pragma once

#include "directions.h"
#include "ennemy.h"
#include "player.h"
#include "ui_elements.h"

#include <vector>

// Centres of n enemy panels as fractions of the window, from the middle towards the right edge.
[[nodiscard]] std::vector<std::vector<float>> generate_enemies_positions(int n);
// Builds the panels of a fight: the player's over player_stats, one per enemy appended.
void create_combat_interface(const Player& player, const std::vector<Ennemy>& ennemies,
                             const std::vector<float>& screen,
                             std::vector<Ennemy_stats>& ennemies_stats, Player_stats& player_stats);
// Draws one whole frame of the combat screen; enemy i is drawn with panel i.
void display_combat_interface(const Player& player, Player_stats& player_stats,
                              const std::vector<Ennemy>& ennemies,
                              std::vector<Ennemy_stats>& ennemies_stats);
