// The console of the tests: a scripted standard input and a captured standard output, as an
// object of one scope or as the fixture of a test, and the status blocks as the player reads
// them.
#pragma once

#include "combat.h"
#include "ennemy.h"
#include "player.h"
#include "records.h"
#include "spells.h"

#include <cstddef>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// For as long as it lives, standard input reads the script and standard output is captured.
class Scripted_console {
  public:
    explicit Scripted_console(const std::string& script = "") : input_(script) {
        std::cin.clear();
        saved_in_ = std::cin.rdbuf(input_.rdbuf());
        saved_out_ = std::cout.rdbuf(output_.rdbuf());
    }
    ~Scripted_console() {
        std::cin.rdbuf(saved_in_);
        std::cout.rdbuf(saved_out_);
        std::cin.clear();
    }
    Scripted_console(const Scripted_console&) = delete;
    Scripted_console& operator=(const Scripted_console&) = delete;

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
        std::stringbuf& buffer = *input_.rdbuf();
        const std::streamoff at = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
        return input_.str().substr(static_cast<std::size_t>(at));
    }

  private:
    std::istringstream input_;
    std::ostringstream output_;
    std::streambuf* saved_in_ = nullptr;
    std::streambuf* saved_out_ = nullptr;
};

// The combatants of a player's turn and what the turn left of them.
struct Turn {
    Player player = default_mage();
    std::vector<Ennemy> ennemies = roster();
    bool running = true;
    int action = -77; // the action read by a whole turn
};

// Every test starts with empty input and empty output, and gives the real streams back after.
class Console : public ::testing::Test {
  protected:
    void type(const std::string& text) {
        console_.type(text);
    }
    [[nodiscard]] std::string printed() const {
        return console_.printed();
    }
    void forget_printed() {
        console_.forget_printed();
    }
    [[nodiscard]] std::string unread() {
        return console_.unread();
    }

    // A whole player turn on the typed input: the combat menu, the action read, what it does.
    Turn whole_turn(const std::string& typed, Turn turn = {}) {
        type(typed);
        player_turn(turn.player, turn.ennemies, turn.running, turn.action);
        return turn;
    }

    // The given action alone, on the typed input.
    Turn action_turn(int action, const std::string& typed, Turn turn = {}) {
        type(typed);
        select_combat_action(action, turn.player, turn.running, turn.ennemies);
        return turn;
    }

  private:
    Scripted_console console_;
};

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

inline const std::vector<std::string> action_lines = {"1. Spell book", "2. Cast spell", "3. Escape",
                                                      ""};

// The enemies' shields and healths in list order, and the roster's before any fight.
inline std::vector<float> shields_of(const std::vector<Ennemy>& ennemies) {
    std::vector<float> shields;
    for (const Ennemy& ennemy : ennemies) {
        shields.push_back(ennemy.shield);
    }
    return shields;
}
inline std::vector<float> healths_of(const std::vector<Ennemy>& ennemies) {
    std::vector<float> healths;
    for (const Ennemy& ennemy : ennemies) {
        healths.push_back(ennemy.health);
    }
    return healths;
}
inline const std::vector<float> roster_shields = {50, 60, 15};
inline const std::vector<float> roster_healths = {40, 70, 30};

// The roster's shields after the spell hit the enemy at `target`, or every enemy for a zone
// spell. Every shield of the roster is above every catalogue spell's damage, and takes it all.
inline std::vector<float> roster_shields_after(const Spell& spell, std::size_t target) {
    std::vector<float> shields = roster_shields;
    for (std::size_t i = 0; i < shields.size(); ++i) {
        if (spell.zone || i == target) {
            shields[i] -= static_cast<float>(spell.damage);
        }
    }
    return shields;
}

// The roster as a target list, numbered from 0.
inline const std::string roster_list = "0, Emplialin\n1, Arzkalin\n2, Coindithaï\n\n";

// The whole spell book of the default mage, as action 1 prints it. The listing's lines are
// tested on spells of the tests' own (console_blocks_test), the figures of the catalogue by its
// one table there: this is print_spell_book's own text, so that no figure is copied here.
inline std::string book_listing() {
    return printed_by([] { print_spell_book(catalogue()); });
}

// The combat menu of a fresh fight: the default mage against the roster.
inline std::string fresh_menu() {
    return "\n" + text_of(mage_block) + text_of(emplialin_block) + text_of(arzkalin_block) +
           text_of(coindithai_block) + text_of(action_lines);
}
