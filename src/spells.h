// spells: the Spell record and its catalogue; casting by combination and what a spell does.
#pragma once

#include "directions.h"

#include <string>
#include <vector>

struct Player;
struct Ennemy;

// ---------------------------------------------------------------------------------------------
// The record and the catalogue
// ---------------------------------------------------------------------------------------------

enum Elements : int { FIRE = 0, AIR = 1, WATER = 2, EARTH = 3, EATHER = 4 };

struct Spell {
    std::string name;
    int damage = 0;      // dealt to every combatant the spell hits
    int health_cost = 0; // lost by the caster on casting
    int mana_cost = 0;   // paid by the player; enemies have no mana
    float precision = 0; // 0..1, chance that an enemy's cast hits
    bool zone = false;   // a player's zone spell hits every enemy
    std::vector<Elements> element_list;
    std::vector<int> combinaison; // direction codes 0..3, in typing order
};

// Fills a spell in place; the health cost is always reset to 0.
void init_spell(Spell& spell, const std::string& name, int damage, int mana_cost, float precision,
                bool zone, std::vector<Elements> elements, std::vector<int> combinaison);
// Appends the catalogue spells, in catalogue order, after what the book holds.
void init_spells(std::vector<Spell>& book);

void print_spell(const Spell& spell);
void print_spell_book(const std::vector<Spell>& book);

// ---------------------------------------------------------------------------------------------
// Casting and effects
// ---------------------------------------------------------------------------------------------

// Number of spells whose combination begins with the sequence.
[[nodiscard]] int possible_spell(const std::vector<Spell>& book, const std::vector<int>& sequence);
// The first spell whose combination is exactly the sequence, else the book's first spell.
[[nodiscard]] Spell find_spell_by_combinaison(const std::vector<Spell>& book,
                                              const std::vector<int>& sequence);
// Takes one typed code; true when another code must be read.
bool cast_spell(Player& player, std::vector<int>& sequence, int code,
                std::vector<Ennemy>& ennemies);
// Runs one whole casting from standard input.
void casting_spell(Player& player, std::vector<Ennemy>& ennemies);

// The player's cast: with mana enough, hits one chosen enemy or, for a zone spell, every one,
// and pays. A cast whose target prompt meets the end of input does nothing at all.
void use_spell(const Spell& spell, Player& player, std::vector<Ennemy>& ennemies);
// The damage rule on an enemy: the shield takes the damage first, health the rest.
void spell_damage(Ennemy& ennemy, const Spell& spell);
// The enemy the player picks from the numbered list, or nullptr when nobody can be hit
// (an empty list, or the end of standard input).
// NOTE: a pointer rather than a reference, so that "nobody" can be said.
Ennemy* choose_target(std::vector<Ennemy>& ennemies);
// An enemy's cast at the player: it pays the health cost, then hits with its precision.
void ennemy_use_spell(const Spell& spell, Player& player, Ennemy& ennemy);
