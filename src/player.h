// player: the Player record and its classes, the default mage, stat changes, status block.
#pragma once

#include "directions.h"
#include "spells.h"

#include <cstdint>
#include <string>
#include <vector>

enum Classes : std::uint32_t {
    MAGE = 0,
    ALCHIMIST = 1,
    WARRIOR = 2,
    ENGINEER = 3,
    ARCHER = 4,
    TAMER = 5,
};

// Display name of a class, "?" for a value outside the table.
[[nodiscard]] const std::string& class_name(Classes player_class);

struct Player {
    std::string name;
    Classes player_class{}; // only a MAGE can cast
    int xp{};
    float health{}; // the fight ends when it is exactly 0
    float shield{}; // absorbs damage before health
    float speed{};  // turn countdown: the player acts when it reaches exactly 0
    float mana{};
    float energy{};
    float max_health{};
    float max_shield{};
    float max_speed{};
    float max_mana{};
    float max_energy{};
    float escape{}; // 0..1, multiplies the chance of a successful escape
    float menace{}; // 0..1
    std::vector<Spell> spells;
};

void init_default_mage(Player& player);
void init_speed(Player& player);
void init_stats(Player& player);
void inc_health(Player& player, float amount);
void inc_shield(Player& player, float amount);
void inc_speed(Player& player, float amount);
void inc_mana(Player& player, float amount);
void inc_energy(Player& player, float amount);
void level_up(Player& player, int amount);
void print_player(const Player& player);
