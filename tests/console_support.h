#pragma once

// Shared helpers of the console tests: a fixture that scripts standard input and captures
// standard output, fresh game records, and the status blocks and listings as the player reads them.

#include "ennemy.h"
#include "player.h"
#include "spells.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Every test starts with empty input and empty output, and gives the real streams back after.
class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_in_ = std::cin.rdbuf(input_.rdbuf());
        saved_out_ = std::cout.rdbuf(output_.rdbuf());
        std::cin.clear();
    }

    void TearDown() override {
        std::cin.rdbuf(saved_in_);
        std::cout.rdbuf(saved_out_);
        std::cin.clear();
    }

    // Replaces what standard input holds; the end of the text is the end of the input.
    void type(const std::string& text) {
        input_.str(text);
        std::cin.clear();
    }

    [[nodiscard]] std::string printed() const {
        return output_.str();
    }

    void forget_printed() {
        output_.str("");
    }

    // What the game has not read yet (reading it here uses it up).
    [[nodiscard]] std::string unread() {
        std::ostringstream rest;
        rest << input_.rdbuf();
        return rest.str();
    }

  private:
    std::istringstream input_;
    std::ostringstream output_;
    std::streambuf* saved_in_ = nullptr;
    std::streambuf* saved_out_ = nullptr;
};

// The text of the given lines, each ended by a newline.
inline std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The printed text cut into lines; a last piece without its newline is kept as a line too.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(text);
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

// True when every key appears as a whole line, in this order (other lines may come between).
inline ::testing::AssertionResult has_lines_in_order(const std::string& text,
                                                     const std::vector<std::string>& keys) {
    const std::vector<std::string> lines = lines_of(text);
    std::size_t at = 0;
    for (const std::string& key : keys) {
        while (at < lines.size() && lines[at] != key) {
            ++at;
        }
        if (at == lines.size()) {
            return ::testing::AssertionFailure()
                   << "line \"" << key << "\" missing or out of order in:\n"
                   << text;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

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

// A spell made for a test, with a health cost set by hand when one is wanted.
inline Spell test_spell(const std::string& name, int damage, int mana_cost, float precision,
                        bool zone, int health_cost = 0) {
    Spell spell;
    init_spell(spell, name, damage, mana_cost, precision, zone, {EARTH}, {LEFT, LEFT});
    spell.health_cost = health_cost;
    return spell;
}

// An enemy with the given shield and health (as maxima and current values) and one spell.
inline Ennemy test_ennemy(const std::string& name, int shield, int health) {
    Ennemy ennemy;
    init_ennemy(ennemy, name, 1, health, shield, 5, 5, 0.5f, 1.0f,
                {test_spell("Scratch", 1, 0, 1.0f, false)});
    return ennemy;
}

// The blocks and listings as they appear on the console.

inline const std::vector<std::string> mage_block = {
    "Tobrik le dieu",
    "Mage",
    "Xp: 0",
    "Health: 50/50",
    "Shield: 20/20",
    "Mana: 50/50",
    "Energy: 0/0",
    "Speed: 10/10",
    "Escape: 100%",
    "Menace: 70%",
    "",
};

inline const std::vector<std::string> emplialin_block = {
    "Emplialin",
    "Xp: 60",
    "Health: 40/40",
    "Shield: 50/50",
    "Speed: 20/20",
    "Tame: 50/50",
    "Escape: 80%",
    "Menace: 60%",
    "Spells: Fire Ball, Tailwind CSS, Lightning, ",
    "",
};

inline const std::vector<std::string> arzkalin_block = {
    "Arzkalin",
    "Xp: 60",
    "Health: 70/70",
    "Shield: 60/60",
    "Speed: 10/10",
    "Tame: 100/100",
    "Escape: 100%",
    "Menace: 50%",
    "Spells: Tsunami, Rolling Rock, Lightning, ",
    "",
};

inline const std::vector<std::string> coindithai_block = {
    "Coindithaï",  "Xp: 32",      "Health: 30/30", "Shield: 15/15",    "Speed: 20/20",
    "Tame: 10/10", "Escape: 90%", "Menace: 80%",   "Spells: Bubble, ", "",
};

inline const std::vector<std::string> fire_ball_listing = {
    "Fire Ball",
    "Damage : 10",
    "Mana cost : 5",
    "Precision : 0.8",
    "Elements : Fire ",
    "Zone",
    "Combinaison : \u2191 \u2192 \u2191 ",
    "",
};
inline const std::vector<std::string> tsunami_listing = {
    "Tsunami",
    "Damage : 15",
    "Mana cost : 8",
    "Precision : 1",
    "Elements : Water ",
    "Zone",
    "Combinaison : \u2191 \u2193 \u2192 ",
    "",
};
inline const std::vector<std::string> tailwind_listing = {
    "Tailwind CSS",
    "Damage : 8",
    "Mana cost : 4",
    "Precision : 0.8",
    "Elements : Air ",
    "Combinaison : \u2191 \u2191 \u2191 ",
    "",
};
inline const std::vector<std::string> rolling_rock_listing = {
    "Rolling Rock",
    "Damage : 15",
    "Mana cost : 13",
    "Precision : 0.7",
    "Elements : Earth ",
    "Combinaison : \u2193 \u2191 \u2190 ",
    "",
};
inline const std::vector<std::string> lightning_listing = {
    "Lightning",
    "Damage : 20",
    "Mana cost : 10",
    "Precision : 0.8",
    "Elements : Air Fire ",
    "Combinaison : \u2193 \u2191 \u2190 \u2191 ",
    "",
};
inline const std::vector<std::string> bubble_listing = {
    "Bubble",
    "Damage : 5",
    "Mana cost : 2",
    "Precision : 1",
    "Elements : Air Water ",
    "Combinaison : \u2191 \u2191 \u2191 \u2191 ",
    "",
};

inline const std::vector<std::string> action_lines = {"1. Spell book", "2. Cast spell", "3. Escape",
                                                      ""};

// The whole spell book of the default mage, as action 1 prints it.
inline std::string book_listing() {
    return text_of(fire_ball_listing) + text_of(tsunami_listing) + text_of(tailwind_listing) +
           text_of(rolling_rock_listing) + text_of(lightning_listing) + text_of(bubble_listing);
}

// The combat menu of a fresh fight: the default mage against the roster.
inline std::string fresh_menu() {
    return "\n" + text_of(mage_block) + text_of(emplialin_block) + text_of(arzkalin_block) +
           text_of(coindithai_block) + text_of(action_lines);
}
