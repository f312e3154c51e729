// ennemy: the enemy record's operations, the roster of three enemies and their status block.
#include "ennemy.h"

#include <cstddef>
#include <iostream>
#include <utility>

void init_ennemy(Ennemy& ennemy, std::string name, int xp, int max_health, int max_shield,
                 int max_speed, int max_tame, float escape, float menace,
                 std::vector<Spell> spells) {
    ennemy.name = std::move(name);
    ennemy.xp = xp;
    ennemy.max_health = static_cast<float>(max_health);
    ennemy.max_shield = static_cast<float>(max_shield);
    ennemy.max_speed = static_cast<float>(max_speed);
    ennemy.max_tame = static_cast<float>(max_tame);
    init_stats(ennemy);
    ennemy.escape = escape;
    ennemy.menace = menace;
    ennemy.spells = std::move(spells);
}

void init_speed(Ennemy& ennemy) {
    ennemy.speed = ennemy.max_speed;
}

void init_stats(Ennemy& ennemy) {
    ennemy.health = ennemy.max_health;
    ennemy.shield = ennemy.max_shield;
    ennemy.speed = ennemy.max_speed;
    ennemy.tame = ennemy.max_tame;
}

void inc_health(Ennemy& ennemy, float amount) {
    ennemy.health += amount;
}

void inc_shield(Ennemy& ennemy, float amount) {
    ennemy.shield += amount;
}

void inc_speed(Ennemy& ennemy, float amount) {
    ennemy.speed += amount;
}

bool is_dead(const Ennemy& ennemy) {
    return ennemy.health == 0.0f;
}

namespace {

struct Roster_row {
    const char* name;
    int xp;
    int max_health;
    int max_shield;
    int max_speed;
    int max_tame;
    float escape;
    float menace;
    std::vector<std::size_t> spells; // indices into the catalogue
};

} // namespace

void create_ennemies(std::vector<Ennemy>& ennemies) {
    std::vector<Spell> catalogue;
    init_spells(catalogue);

    const std::vector<Roster_row> roster = {
        {"Emplialin", 60, 40, 50, 20, 50, 0.8f, 0.6f, {0, 2, 4}},
        {"Arzkalin", 60, 70, 60, 10, 100, 1.0f, 0.5f, {1, 3, 4}},
        {"Coindithaï", 32, 30, 15, 20, 10, 0.9f, 0.8f, {5}},
    };
    for (const Roster_row& row : roster) {
        std::vector<Spell> book;
        book.reserve(row.spells.size());
        for (std::size_t index : row.spells) {
            book.push_back(catalogue[index]);
        }
        Ennemy ennemy;
        init_ennemy(ennemy, row.name, row.xp, row.max_health, row.max_shield, row.max_speed,
                    row.max_tame, row.escape, row.menace, std::move(book));
        ennemies.push_back(ennemy);
    }
}

void print_ennemy(const Ennemy& ennemy) {
    std::cout << ennemy.name << std::endl;
    std::cout << "Xp: " << ennemy.xp << std::endl;
    std::cout << "Health: " << ennemy.health << "/" << ennemy.max_health << std::endl;
    std::cout << "Shield: " << ennemy.shield << "/" << ennemy.max_shield << std::endl;
    std::cout << "Speed: " << ennemy.speed << "/" << ennemy.max_speed << std::endl;
    std::cout << "Tame: " << ennemy.tame << "/" << ennemy.max_tame << std::endl;
    std::cout << "Escape: " << ennemy.escape * 100.0f << "%" << std::endl;
    std::cout << "Menace: " << ennemy.menace * 100.0f << "%" << std::endl;
    std::cout << "Spells: ";
    for (const Spell& spell : ennemy.spells) {
        std::cout << spell.name << ", ";
    }
    std::cout << std::endl;
    std::cout << std::endl;
}
