// combat_interface: the combat screen: where the enemy panels go, building and drawing them.
#include "combat_interface.h"

#include <cstddef>

#include <raylib.h>

std::vector<std::vector<float>> generate_enemies_positions(int n) {
    std::vector<std::vector<float>> positions;
    if (n <= 0) {
        return positions;
    }
    const float step = 0.5f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float y = i % 2 == 0 ? 0.5f : 0.25f;
        positions.push_back({0.5f + static_cast<float>(i) * step, y});
    }
    return positions;
}

void create_combat_interface(const Player& player, const std::vector<Ennemy>& ennemies,
                             const std::vector<float>& screen,
                             std::vector<Ennemy_stats>& ennemies_stats,
                             Player_stats& player_stats) {
    player_stats = create_player_stats(player, screen);
    const std::vector<std::vector<float>> positions =
        generate_enemies_positions(static_cast<int>(ennemies.size()));
    for (std::size_t i = 0; i < ennemies.size(); ++i) {
        ennemies_stats.push_back(create_ennemy_stats(ennemies[i], positions[i], screen));
    }
}

void display_combat_interface(const Player& player, Player_stats& player_stats,
                              const std::vector<Ennemy>& ennemies,
                              std::vector<Ennemy_stats>& ennemies_stats) {
    BeginDrawing();
    ClearBackground(BLACK);
    for (std::size_t i = 0; i < ennemies.size() && i < ennemies_stats.size(); ++i) {
        draw_ennemy_stats(ennemies_stats[i], ennemies[i]);
    }
    // The player's panel comes last, on top of any enemy panel that overlaps it.
    draw_player_stats(player_stats, player);
    EndDrawing();
}
