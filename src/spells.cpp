// spells: the spell catalogue and its listing, casting by combination and what a spell does.
#include "spells.h"

#include "ennemy.h"
#include "interfaces.h"
#include "player.h"
#include "utilities.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>
#include <utility>

namespace {

const std::vector<std::string> elements = {"Fire", "Air", "Water", "Earth", "Eather"};
const std::vector<std::string> arrows = {"\u2191", "\u2192", "\u2193", "\u2190"};
const std::string UNKNOWN_NAME = "?";

// Looks a name up by index; "?" for an index outside the table.
const std::string& name_at(const std::vector<std::string>& table, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size()) {
        return table[static_cast<std::size_t>(index)];
    }
    return UNKNOWN_NAME;
}

// How much a hit of d takes from a shield s and a health h.
struct Damage_split {
    float health; // signed change of health
    float shield; // signed change of shield
};

// NOTE: the shield absorbs first; a lethal hit leaves health at exactly 0, which is what the
// death check looks for.
Damage_split split_damage(float shield, float health, float damage) {
    if (shield >= damage) {
        return {0.0f, -damage};
    }
    if (shield > 0.0f) {
        const float rest = damage - shield;
        return {health >= rest ? -rest : -health, -shield};
    }
    return {health >= damage ? -damage : -health, 0.0f};
}

} // namespace

void init_spell(Spell& spell, const std::string& name, int damage, int mana_cost, float precision,
                bool zone, std::vector<Elements> elements_of_spell, std::vector<int> combinaison) {
    spell.name = name;
    spell.damage = damage;
    spell.mana_cost = mana_cost;
    spell.health_cost = 0;
    spell.precision = precision;
    spell.zone = zone;
    spell.element_list = std::move(elements_of_spell);
    spell.combinaison = std::move(combinaison);
}

void init_spells(std::vector<Spell>& book) {
    Spell spell;
    init_spell(spell, "Fire Ball", 10, 5, 0.8f, true, {FIRE}, {UP, RIGHT, UP});
    book.push_back(spell);
    init_spell(spell, "Tsunami", 15, 8, 1.0f, true, {WATER}, {UP, DOWN, RIGHT});
    book.push_back(spell);
    init_spell(spell, "Tailwind CSS", 8, 4, 0.8f, false, {AIR}, {UP, UP, UP});
    book.push_back(spell);
    init_spell(spell, "Rolling Rock", 15, 13, 0.7f, false, {EARTH}, {DOWN, UP, LEFT});
    book.push_back(spell);
    init_spell(spell, "Lightning", 20, 10, 0.8f, false, {AIR, FIRE}, {DOWN, UP, LEFT, UP});
    book.push_back(spell);
    init_spell(spell, "Bubble", 5, 2, 1.0f, false, {AIR, WATER}, {UP, UP, UP, UP});
    book.push_back(spell);
}

void print_spell(const Spell& spell) {
    std::cout << spell.name << std::endl;
    std::cout << "Damage : " << spell.damage << std::endl;
    std::cout << "Mana cost : " << spell.mana_cost << std::endl;
    if (spell.health_cost > 0) {
        std::cout << "Health cost : " << spell.health_cost << std::endl;
    }
    std::cout << "Precision : " << spell.precision << std::endl;
    std::cout << "Elements : ";
    for (Elements element : spell.element_list) {
        std::cout << name_at(elements, element) << " ";
    }
    std::cout << std::endl;
    if (spell.zone) {
        std::cout << "Zone" << std::endl;
    }
    std::cout << "Combinaison : ";
    for (int code : spell.combinaison) {
        std::cout << name_at(arrows, code) << " ";
    }
    std::cout << std::endl;
    std::cout << std::endl;
}

void print_spell_book(const std::vector<Spell>& book) {
    for (const Spell& spell : book) {
        print_spell(spell);
    }
}

int possible_spell(const std::vector<Spell>& book, const std::vector<int>& sequence) {
    int count = 0;
    for (const Spell& spell : book) {
        const std::vector<int>& codes = spell.combinaison;
        if (codes.size() >= sequence.size() &&
            std::equal(sequence.begin(), sequence.end(), codes.begin())) {
            ++count;
        }
    }
    return count;
}

Spell find_spell_by_combinaison(const std::vector<Spell>& book, const std::vector<int>& sequence) {
    for (const Spell& spell : book) {
        if (spell.combinaison == sequence) {
            return spell;
        }
    }
    if (book.empty()) {
        return Spell{};
    }
    return book.front();
}

bool cast_spell(Player& player, std::vector<int>& sequence, int code,
                std::vector<Ennemy>& ennemies) {
    // NOTE: the lookups search a copy of the player's book, taken on every call, so nothing a
    // cast does to the player can reach the book being searched.
    const std::vector<Spell> book = player.spells;
    if (code == END_SPELL) {
        // NOTE: closing a combination casts only a complete one; the sequence is left as it is.
        const Spell found = find_spell_by_combinaison(book, sequence);
        if (sequence.size() == found.combinaison.size()) {
            use_spell(found, player, ennemies);
        }
        return false;
    }
    sequence.push_back(code);
    const int candidates = possible_spell(book, sequence);
    if (candidates > 1) {
        return true;
    }
    if (candidates == 1) {
        const Spell found = find_spell_by_combinaison(book, sequence);
        if (sequence.size() == found.combinaison.size()) {
            use_spell(found, player, ennemies);
            sequence.clear();
            return false;
        }
        return true;
    }
    std::cout << "Spell doesn't exist" << std::endl;
    sequence.clear();
    return false;
}

void casting_spell(Player& player, std::vector<Ennemy>& ennemies) {
    std::vector<int> sequence;
    int code = 0;
    do {
        const std::optional<int> typed = read_number();
        if (!typed) {
            return; // the input has ended: nothing is cast
        }
        code = *typed;
    } while (cast_spell(player, sequence, code, ennemies));
}

void use_spell(const Spell& spell, Player& player, std::vector<Ennemy>& ennemies) {
    if (player.mana - static_cast<float>(spell.mana_cost) < 0.0f) {
        std::cout << "Not enough mana" << std::endl;
        return;
    }
    // NOTE: the target is chosen before the costs are paid: input that ended at the target
    // prompt chose no target, and such a cast is neither paid for nor announced.
    Ennemy* target = nullptr;
    if (!spell.zone && !ennemies.empty()) {
        target = choose_target(ennemies);
        if (target == nullptr) {
            return;
        }
    }
    inc_health(player, -static_cast<float>(spell.health_cost));
    inc_mana(player, -static_cast<float>(spell.mana_cost));
    if (spell.zone) {
        for (Ennemy& ennemy : ennemies) {
            spell_damage(ennemy, spell);
        }
    } else if (target != nullptr) {
        spell_damage(*target, spell);
    }
    std::cout << player.name << " casts " << spell.name << std::endl;
}

void spell_damage(Ennemy& ennemy, const Spell& spell) {
    const Damage_split split =
        split_damage(ennemy.shield, ennemy.health, static_cast<float>(spell.damage));
    inc_health(ennemy, split.health);
    inc_shield(ennemy, split.shield);
}

Ennemy* choose_target(std::vector<Ennemy>& ennemies) {
    if (ennemies.empty()) {
        return nullptr;
    }
    for (;;) {
        display_ennemies(ennemies);
        const std::optional<int> typed = read_number();
        if (!typed) {
            return nullptr;
        }
        if (*typed >= 0 && static_cast<std::size_t>(*typed) < ennemies.size()) {
            return &ennemies[static_cast<std::size_t>(*typed)];
        }
        std::cout << "No such target" << std::endl;
    }
}

void ennemy_use_spell(const Spell& spell, Player& player, Ennemy& ennemy) {
    inc_health(ennemy, -static_cast<float>(spell.health_cost));
    if (random_success(spell.precision)) {
        const Damage_split split =
            split_damage(player.shield, player.health, static_cast<float>(spell.damage));
        inc_health(player, split.health);
        inc_shield(player, split.shield);
        std::cout << ennemy.name << " casts " << spell.name << std::endl;
    } else {
        std::cout << ennemy.name << " fails " << spell.name << std::endl;
    }
}
