// player: the player record, the default mage, its stat changes and its status block.
#include "player.h"

#include <iostream>

namespace {

// Indexed by the numeric value of Classes, so the order must match the enum: MAGE (0) gives
// "Mage", TAMER (5) gives "Tamer".
const std::vector<std::string> class_names = {"Mage",     "Alchimist", "Warrior",
                                              "Engineer", "Archer",    "Tamer"};
// Lives at namespace scope because class_name returns a reference, which would dangle if it named
// a local string.
const std::string UNKNOWN_CLASS = "?";

} // namespace

const std::string& class_name(Classes player_class) {
    // Classes is unsigned, so this one upper bound is enough: 6 and above fall through to "?".
    if (player_class < class_names.size()) {
        return class_names[player_class];
    }
    return UNKNOWN_CLASS;
}

void init_default_mage(Player& player) {
    player.name = "Tobrik le dieu";
    player.player_class = MAGE;
    player.xp = 0;
    player.max_health = 50;
    player.max_shield = 20;
    player.max_speed = 10;
    player.max_mana = 50;
    player.max_energy = 0;
    // Copies the maxima into the current values, so it must run after they are set.
    init_stats(player);
    // Appends to the book, so preparing the same player twice would list each spell twice.
    init_spells(player.spells);
    player.escape = 1.0f;
    player.menace = 0.7f;
}

void init_speed(Player& player) {
    player.speed = player.max_speed;
}

void init_stats(Player& player) {
    player.health = player.max_health;
    player.shield = player.max_shield;
    player.speed = player.max_speed;
    player.mana = player.max_mana;
    player.energy = player.max_energy;
}

// Adds a signed amount without clamping. Spell hits arrive already limited: 15 damage on 5 shield
// and 8 health comes as -5 and -8, leaving exactly 0.
void inc_health(Player& player, float amount) {
    player.health += amount;
}

void inc_shield(Player& player, float amount) {
    player.shield += amount;
}

void inc_speed(Player& player, float amount) {
    player.speed += amount;
}

void inc_mana(Player& player, float amount) {
    player.mana += amount;
}

void inc_energy(Player& player, float amount) {
    player.energy += amount;
}

// Only xp grows; maxima and current stats stay unchanged.
void level_up(Player& player, int amount) {
    player.xp += amount;
}

void print_player(const Player& player) {
    std::cout << player.name << std::endl;
    std::cout << class_name(player.player_class) << std::endl;
    std::cout << "Xp: " << player.xp << std::endl;
    std::cout << "Health: " << player.health << "/" << player.max_health << std::endl;
    std::cout << "Shield: " << player.shield << "/" << player.max_shield << std::endl;
    std::cout << "Mana: " << player.mana << "/" << player.max_mana << std::endl;
    std::cout << "Energy: " << player.energy << "/" << player.max_energy << std::endl;
    std::cout << "Speed: " << player.speed << "/" << player.max_speed << std::endl;
    // Stored as a fraction, shown as a percentage: 1.0 prints 100%.
    std::cout << "Escape: " << player.escape * 100.0f << "%" << std::endl;
    std::cout << "Menace: " << player.menace * 100.0f << "%" << std::endl;
    std::cout << std::endl;
}
