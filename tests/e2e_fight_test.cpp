// Whole fights of the running game: "Play" clicked in the window, the actions typed on its
// standard input, the transcript and the window checked.

#include "e2e_support.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>

#include <sys/wait.h>

namespace {

using E2eFight = e2e::Session;

using e2e::play_x;
using e2e::play_y;
using e2e::quit_x;
using e2e::quit_y;

const std::vector<std::string> fresh_player = {
    "Tobrik le dieu", "Mage",        "Xp: 0",       "Health: 50/50", "Shield: 20/20",
    "Mana: 50/50",    "Energy: 0/0", "Speed: 0/10", "Escape: 100%",  "Menace: 70%"};

// The enemies as the player's first turn of a fight shows them: nine rounds into the fight.
const std::vector<std::vector<std::string>> fresh_enemies = {
    {"Emplialin", "Xp: 60", "Health: 40/40", "Shield: 50/50", "Speed: 11/20", "Tame: 50/50",
     "Escape: 80%", "Menace: 60%", "Spells: Fire Ball, Tailwind CSS, Lightning, "},
    {"Arzkalin", "Xp: 60", "Health: 70/70", "Shield: 60/60", "Speed: 1/10", "Tame: 100/100",
     "Escape: 100%", "Menace: 50%", "Spells: Tsunami, Rolling Rock, Lightning, "},
    {"Coindithaï", "Xp: 32", "Health: 30/30", "Shield: 15/15", "Speed: 11/20", "Tame: 10/10",
     "Escape: 90%", "Menace: 80%", "Spells: Bubble, "},
};

// The damage of every spell of the book, in the order the book lists them.
const std::vector<std::pair<std::string, int>> book = {{"Fire Ball", 10},   {"Tsunami", 15},
                                                       {"Tailwind CSS", 8}, {"Rolling Rock", 15},
                                                       {"Lightning", 20},   {"Bubble", 5}};

const std::map<std::string, std::vector<std::string>> enemy_books = {
    {"Emplialin", {"Fire Ball", "Tailwind CSS", "Lightning"}},
    {"Arzkalin", {"Tsunami", "Rolling Rock", "Lightning"}},
    {"Coindithaï", {"Bubble"}},
};

std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t from,
                               std::size_t to) {
    to = std::min(to, lines.size());
    from = std::min(from, to);
    return {lines.begin() + static_cast<std::ptrdiff_t>(from),
            lines.begin() + static_cast<std::ptrdiff_t>(to)};
}

// One combat menu of the transcript: lines [first, last) of the game's lines.
struct Menu_screen {
    std::size_t first = 0;
    std::size_t last = 0;
    std::vector<std::string> player;
    std::vector<std::vector<std::string>> enemies;
};

// Every combat menu: an empty line, the player's block, the enemies' blocks, the three actions
// and an empty line. A menu that does not keep that shape is a failure.
std::vector<Menu_screen> combat_menus(const std::vector<std::string>& lines) {
    std::vector<Menu_screen> menus;
    const auto line = [&lines](std::size_t i) { return i < lines.size() ? lines[i] : ""; };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] != "Tobrik le dieu" || lines[i - 1] != "") {
            continue;
        }
        Menu_screen menu;
        menu.first = i - 1;
        menu.player = slice(lines, i, i + 10);
        std::size_t at = i + 10;
        EXPECT_EQ(line(at), "") << "no empty line after the player's block at line " << at;
        ++at;
        while (at < lines.size() && line(at) != "1. Spell book") {
            const std::size_t end = std::min(at + 9, lines.size());
            menu.enemies.push_back(slice(lines, at, end));
            EXPECT_EQ(line(end), "") << "no empty line after an enemy's block at line " << end;
            at = end + 1;
        }
        EXPECT_EQ(line(at), "1. Spell book");
        EXPECT_EQ(line(at + 1), "2. Cast spell");
        EXPECT_EQ(line(at + 2), "3. Escape");
        EXPECT_EQ(line(at + 3), "");
        menu.last = at + 4;
        menus.push_back(menu);
        i = menu.last - 1;
    }
    return menus;
}

std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The player's health and shield, as its block shows them.
struct Vitals {
    float health = 0;
    float shield = 0;
};

Vitals vitals_of(const std::vector<std::string>& player) {
    Vitals vitals;
    if (player.size() == fresh_player.size()) {
        vitals.health = std::stof(player[3].substr(std::string("Health: ").size()));
        vitals.shield = std::stof(player[4].substr(std::string("Shield: ").size()));
    }
    return vitals;
}

// The block the player should show with these vitals and everything else as at the start.
std::vector<std::string> player_block(Vitals vitals) {
    std::vector<std::string> block = fresh_player;
    block[3] = "Health: " + number(vitals.health) + "/50";
    block[4] = "Shield: " + number(vitals.shield) + "/20";
    return block;
}

// What the enemies' turns printed in these lines leave of the player: the shield takes a hit
// first and health the rest, never below 0.
Vitals after_hits(Vitals vitals, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        for (const auto& [enemy, spells] : enemy_books) {
            for (const auto& [spell, damage] : book) {
                if (line != enemy + " casts " + spell) {
                    continue;
                }
                const float d = static_cast<float>(damage);
                if (vitals.shield >= d) {
                    vitals.shield -= d;
                } else {
                    const float rest = d - std::max(vitals.shield, 0.0f);
                    vitals.health = vitals.health >= rest ? vitals.health - rest : 0.0f;
                    vitals.shield = std::min(vitals.shield, 0.0f);
                }
            }
        }
    }
    return vitals;
}

// The two lines of an enemy's turn: its banner, then one of its own spells cast or failed.
void expect_enemy_turn(const std::vector<std::string>& lines, std::size_t at,
                       const std::string& enemy) {
    SCOPED_TRACE(enemy + "'s turn at line " + std::to_string(at));
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at], enemy + "'s turn");
    bool known = false;
    for (const std::string& spell : enemy_books.at(enemy)) {
        known = known || lines[at + 1] == enemy + " casts " + spell ||
                lines[at + 1] == enemy + " fails " + spell;
    }
    EXPECT_TRUE(known) << lines[at + 1];
}

std::size_t cast_lines(const std::string& transcript, const std::string& enemy) {
    return e2e::count_of(transcript, enemy + " casts ") +
           e2e::count_of(transcript, enemy + " fails ");
}

TEST_F(E2eFight, AWholeFightWithRealInputThenASecondOneAgainstFreshEnemies) {
    ASSERT_NO_FATAL_FAILURE(launch());

    // First fight. Round 10: the player lists the spell book, then Arzkalin acts.
    click(play_x, play_y);
    ASSERT_TRUE(wait_for_output("3. Escape\n\n", 1)) << "no combat menu was printed";
    // The game now waits for the first action; the window shows the combat screen.
    EXPECT_EQ(wait_for_screen(e2e::check_combat_screen), "");
    ASSERT_TRUE(e2e::send(*game_, "1\n"));

    // Round 20: the player leaves, and all three enemies still take their turns.
    ASSERT_TRUE(wait_for_output("3. Escape\n\n", 2)) << "no second player turn";
    EXPECT_EQ(wait_for_screen(e2e::check_combat_screen), "") << "after Arzkalin's turn";
    ASSERT_TRUE(e2e::send(*game_, "0\n"));
    ASSERT_TRUE(e2e::wait_until([this] { return cast_lines(transcript(), "Coindithaï") == 1; }));
    EXPECT_EQ(wait_for_screen(e2e::check_menu), "") << "the menu did not come back";

    // Second fight, left at once: round 10 gives the player's turn and Arzkalin's.
    click(play_x, play_y);
    ASSERT_TRUE(wait_for_output("3. Escape\n\n", 3)) << "no second fight";
    EXPECT_EQ(wait_for_screen(e2e::check_combat_screen), "") << "in the second fight";
    ASSERT_TRUE(e2e::send(*game_, "0\n"));
    ASSERT_TRUE(e2e::wait_until([this] { return cast_lines(transcript(), "Arzkalin") == 3; }));
    EXPECT_EQ(wait_for_screen(e2e::check_menu), "") << "the menu did not come back";

    click(quit_x, quit_y);
    const std::optional<int> status = e2e::wait_exit(game_->process);
    ASSERT_TRUE(status.has_value()) << "the game did not end after \"Quit\"";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;

    const std::vector<std::string> lines = e2e::game_lines(transcript());
    const std::vector<Menu_screen> menus = combat_menus(lines);
    ASSERT_EQ(menus.size(), 3u);

    EXPECT_EQ(menus[0].player, fresh_player);
    EXPECT_EQ(menus[0].enemies, fresh_enemies);

    // Action 1 lists the whole book, each spell with its damage; Arzkalin's turn follows.
    ASSERT_LT(menus[0].last, lines.size());
    EXPECT_EQ(lines[menus[0].last], "Fire Ball") << "the listing does not follow the menu";
    std::size_t at = menus[0].last;
    for (const auto& [spell, damage] : book) {
        SCOPED_TRACE(spell);
        while (at < menus[1].first && lines[at] != spell) {
            ++at;
        }
        ASSERT_LT(at + 1, menus[1].first) << "the spell book does not list it";
        EXPECT_EQ(lines[at + 1], "Damage : " + std::to_string(damage));
    }
    const std::vector<std::string> round_10 = slice(lines, menus[1].first - 2, menus[1].first);
    ASSERT_NO_FATAL_FAILURE(expect_enemy_turn(lines, menus[1].first - 2, "Arzkalin"));

    // Round 20: the enemies act in list order, and nothing else is printed up to the next
    // fight.
    const std::vector<std::string> round_20 = slice(lines, menus[1].last, menus[2].first);
    ASSERT_EQ(round_20.size(), 6u);
    ASSERT_NO_FATAL_FAILURE(expect_enemy_turn(round_20, 0, "Emplialin"));
    ASSERT_NO_FATAL_FAILURE(expect_enemy_turn(round_20, 2, "Arzkalin"));
    ASSERT_NO_FATAL_FAILURE(expect_enemy_turn(round_20, 4, "Coindithaï"));
    EXPECT_EQ(round_20[5], "Coindithaï casts Bubble") << "Bubble never misses";

    // The second player turn shows what Arzkalin's spell did; the enemies count down on.
    const Vitals after_round_10 = after_hits(vitals_of(menus[0].player), round_10);
    EXPECT_EQ(menus[1].player, player_block(after_round_10));
    ASSERT_EQ(menus[1].enemies.size(), 3u);
    EXPECT_EQ(menus[1].enemies[0][4], "Speed: 1/20");
    EXPECT_EQ(menus[1].enemies[1][4], "Speed: 1/10");
    EXPECT_EQ(menus[1].enemies[2][4], "Speed: 1/20");

    // The second fight: fresh enemies, and the player as the first fight left it. Bubble hits
    // every time, so the player has lost something.
    const Vitals after_fight = after_hits(after_round_10, round_20);
    EXPECT_EQ(menus[2].player, player_block(after_fight));
    EXPECT_NE(menus[2].player, fresh_player);
    EXPECT_EQ(menus[2].enemies, fresh_enemies);

    // The second fight ends after its first round: Arzkalin's turn is the last thing printed.
    const std::vector<std::string> tail = slice(lines, menus[2].last, lines.size());
    ASSERT_EQ(tail.size(), 2u);
    expect_enemy_turn(tail, 0, "Arzkalin");
}

TEST_F(E2eFight, ClosingStandardInputEndsTheFightAndTheMenuStillAnswers) {
    ASSERT_NO_FATAL_FAILURE(launch());

    click(play_x, play_y);
    ASSERT_TRUE(wait_for_output("3. Escape\n\n", 1)) << "no combat menu was printed";
    e2e::close_input(*game_);

    // The round is played to its end, then the fight returns to the menu.
    ASSERT_TRUE(e2e::wait_until([this] { return cast_lines(transcript(), "Arzkalin") == 1; }));
    EXPECT_EQ(wait_for_screen(e2e::check_menu), "") << "the menu did not come back";
    EXPECT_TRUE(e2e::is_running(game_->process));

    click(quit_x, quit_y);
    const std::optional<int> status = e2e::wait_exit(game_->process);
    ASSERT_TRUE(status.has_value()) << "the game did not end after \"Quit\"";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;

    const std::vector<std::string> lines = e2e::game_lines(transcript());
    const std::vector<Menu_screen> menus = combat_menus(lines);
    ASSERT_EQ(menus.size(), 1u);
    const std::vector<std::string> tail = slice(lines, menus[0].last, lines.size());
    ASSERT_EQ(tail.size(), 2u) << "more than the end of round 10 was printed";
    expect_enemy_turn(tail, 0, "Arzkalin");
}

} // namespace
