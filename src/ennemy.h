// ennemy: the Ennemy record, stat changes, the roster of three enemies, status block.
#pragma once

#include "directions.h"
#include "spells.h"

#include <string>
#include <vector>

struct Ennemy {
    std::string name;
    int xp{};
    float health{}; // the enemy leaves the fight when it is exactly 0
    float shield{}; // absorbs damage before health
    float speed{};  // turn countdown: the enemy acts when it reaches exactly 0
    float tame{};
    float max_health{};
    float max_shield{};
    float max_speed{};
    float max_tame{};
    float escape{}; // 0..1
    float menace{}; // 0..1; the lowest menace of a fight scales the player's escape chance
    std::vector<Spell> spells; // cast at random, never empty
};

void init_ennemy(Ennemy& ennemy, std::string name, int xp, int max_health, int max_shield,
                 int max_speed, int max_tame, float escape, float menace,
                 std::vector<Spell> spells);
void init_speed(Ennemy& ennemy);
void init_stats(Ennemy& ennemy);
void inc_health(Ennemy& ennemy, float amount);
void inc_shield(Ennemy& ennemy, float amount);
void inc_speed(Ennemy& ennemy, float amount);
// True when the enemy's health is exactly 0: it then leaves the fight. Below or above 0, it
// fights on.
[[nodiscard]] bool is_dead(const Ennemy& ennemy);
// Appends the three enemies of the roster after what the list holds.
void create_ennemies(std::vector<Ennemy>& ennemies);
void print_ennemy(const Ennemy& ennemy);
