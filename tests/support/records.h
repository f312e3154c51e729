// The records every test and benchmark builds on: fresh game records, spells and enemies made
// for a test, the panels of a fight, names and lines of a list, and colours as the player sees
// them. Nothing here needs GoogleTest, so the benchmarks use it too, and the X harness compares
// the window's pixels with its colours.
#pragma once

#include "combat_interface.h"
#include "directions.h"
#include "ennemy.h"
#include "player.h"
#include "spells.h"
#include "ui_elements.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <raylib.h>

inline Player default_mage() {
    Player player;
    init_default_mage(player);
    return player;
}

inline std::vector<Ennemy> roster() {
    std::vector<Ennemy> ennemies;
    create_ennemies(ennemies);
    return ennemies;
}

inline std::vector<Spell> catalogue() {
    std::vector<Spell> book;
    init_spells(book);
    return book;
}

// What the call writes to standard output.
template <typename Call>
std::string printed_by(Call call) {
    std::ostringstream text;
    std::streambuf* const saved = std::cout.rdbuf(text.rdbuf());
    call();
    std::cout.rdbuf(saved);
    return text.str();
}

// The catalogue spell of that name (the catalogue holds it).
inline Spell catalogue_spell(const std::string& name) {
    const std::vector<Spell> book = catalogue();
    return *std::ranges::find_if(book, [&](const Spell& s) { return s.name == name; });
}

// A spell made for a test. init_spell always clears the health cost, so it is set afterwards.
inline Spell test_spell(const std::string& name, int damage, int mana_cost, float precision,
                        bool zone, int health_cost = 0,
                        std::vector<int> combinaison = {LEFT, LEFT}) {
    Spell spell;
    init_spell(spell, name, damage, mana_cost, precision, zone, {EARTH}, std::move(combinaison));
    spell.health_cost = health_cost;
    return spell;
}

// An enemy with the given shield and health (as maxima and current values) and one sure spell.
inline Ennemy test_ennemy(const std::string& name, int shield, int health) {
    Ennemy ennemy;
    init_ennemy(ennemy, name, 1, health, shield, 5, 5, 0.5f, 1.0f,
                {test_spell("Scratch", 1, 0, 1.0f, false)});
    return ennemy;
}

// The combatants and panels of one fight, as the combat entry holds them.
struct Fight {
    Player player;
    std::vector<Ennemy> ennemies;
    Player_stats player_stats;
    std::vector<Ennemy_stats> ennemies_stats;
};

// A fight between these combatants, its panels built for the screen.
inline Fight fight_between(Player player, std::vector<Ennemy> ennemies,
                           const std::vector<float>& screen) {
    Fight fight{std::move(player), std::move(ennemies), {}, {}};
    create_combat_interface(fight.player, fight.ennemies, screen, fight.ennemies_stats,
                            fight.player_stats);
    return fight;
}

// One whole frame of the fight's combat screen.
inline void draw_fight(Fight& fight) {
    display_combat_interface(fight.player, fight.player_stats, fight.ennemies,
                             fight.ennemies_stats);
}

// The name of a spell, of an enemy or of an enemy's panel.
inline const std::string& name_of(const Spell& spell) {
    return spell.name;
}
inline const std::string& name_of(const Ennemy& ennemy) {
    return ennemy.name;
}
inline const std::string& name_of(const Ennemy_stats& panel) {
    return panel.name.text;
}

// The names of a list, in list order.
template <typename Item>
std::vector<std::string> names_of(const std::vector<Item>& items) {
    std::vector<std::string> names;
    for (const Item& item : items) {
        names.push_back(name_of(item));
    }
    return names;
}

// The text of the given lines, each ended by a newline.
inline std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The text cut into lines; a last piece without its newline is kept as a line too.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(text);
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

inline bool same_color(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Written through a stream: g++ 12 at -O3 sees an overlap that cannot happen in a chain of
// string additions (-Wrestrict).
inline std::string describe(Color c) {
    std::ostringstream text;
    text << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ')';
    return text.str();
}
