// Whole fights of the running game: "Play" clicked in the window, the actions typed on its
// standard input, the transcript and the window checked.

#include "e2e_support.h"
#include "ennemy.h"
#include "records.h"
#include "spells.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>

#include <sys/wait.h>

namespace {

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

// What each line an enemy's spell may print takes from the player: its damage when cast, nothing
// when it fails.
const std::map<std::string, int>& damage_of_line() {
    static const std::map<std::string, int> damage = [] {
        std::map<std::string, int> lines;
        for (const Ennemy& ennemy : roster()) {
            for (const Spell& spell : ennemy.spells) {
                lines[ennemy.name + " casts " + spell.name] = spell.damage;
                lines[ennemy.name + " fails " + spell.name] = 0;
            }
        }
        return lines;
    }();
    return damage;
}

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
        if (lines[i] != "Tobrik le dieu" || !lines[i - 1].empty()) {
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

// The damage the enemies' turns printed in these lines deal, together.
int damage_in(const std::vector<std::string>& lines) {
    int damage = 0;
    for (const std::string& line : lines) {
        const auto found = damage_of_line().find(line);
        damage += found != damage_of_line().end() ? found->second : 0;
    }
    return damage;
}

// The fresh player's block after the given damage. The fights below deal 65 at the most, less
// than shield and health together (70): the shield takes the first 20 and health the rest.
std::vector<std::string> player_after(int damage) {
    const int shield = damage < 20 ? 20 - damage : 0;
    const int health = damage < 20 ? 50 : 70 - damage;
    std::vector<std::string> block = fresh_player;
    block[3] = "Health: " + std::to_string(health) + "/50";
    block[4] = "Shield: " + std::to_string(shield) + "/20";
    return block;
}

// The two lines of an enemy's turn: its banner, then one of its own spells cast or failed.
void expect_enemy_turn(const std::vector<std::string>& lines, std::size_t at,
                       const std::string& enemy) {
    SCOPED_TRACE(enemy + "'s turn at line " + std::to_string(at));
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at], enemy + "'s turn");
    EXPECT_TRUE(damage_of_line().contains(lines[at + 1]) && lines[at + 1].starts_with(enemy + " "))
        << lines[at + 1];
}

class E2eFight : public e2e::Session {
  protected:
    // Once the given number of combat menus has been printed and the window shows the combat
    // screen, types the action.
    void act(std::size_t menus, const std::string& action) {
        SCOPED_TRACE("combat menu " + std::to_string(menus));
        ASSERT_TRUE(wait_for_output(e2e::MENU_END, menus)) << "no combat menu was printed";
        EXPECT_EQ(wait_for_screen(harness::check_combat_screen), "");
        ASSERT_TRUE(harness::send(game(), action));
    }
};

TEST_F(E2eFight, AWholeFightWithRealInputThenASecondOneAgainstFreshEnemies) {
    ASSERT_NO_FATAL_FAILURE(launch());

    // First fight. Round 10: the player lists the spell book, then Arzkalin acts. Round 20: the
    // player leaves, and all three enemies still take their turns.
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_NO_FATAL_FAILURE(act(1, "1\n"));
    ASSERT_NO_FATAL_FAILURE(act(2, "0\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Coindithaï", 1));

    // Second fight, left at once: round 10 gives the player's turn and Arzkalin's.
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_NO_FATAL_FAILURE(act(3, "0\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 3));

    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";

    const std::vector<std::string> lines = harness::game_lines(transcript());
    const std::vector<Menu_screen> menus = combat_menus(lines);
    ASSERT_EQ(menus.size(), 3u);

    EXPECT_EQ(menus[0].player, fresh_player);
    EXPECT_EQ(menus[0].enemies, fresh_enemies);

    // Action 1 lists the whole book, each spell with its damage; Arzkalin's turn follows.
    ASSERT_LT(menus[0].last, lines.size());
    const std::vector<Spell> book = catalogue();
    EXPECT_EQ(lines[menus[0].last], book[0].name) << "the listing does not follow the menu";
    std::size_t at = menus[0].last;
    for (const Spell& spell : book) {
        SCOPED_TRACE(spell.name);
        while (at < menus[1].first && lines[at] != spell.name) {
            ++at;
        }
        ASSERT_LT(at + 1, menus[1].first) << "the spell book does not list it";
        EXPECT_EQ(lines[at + 1], "Damage : " + std::to_string(spell.damage));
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
    const int round_10_damage = damage_in(round_10);
    EXPECT_EQ(menus[1].player, player_after(round_10_damage));
    ASSERT_EQ(menus[1].enemies.size(), 3u);
    EXPECT_EQ(menus[1].enemies[0][4], "Speed: 1/20");
    EXPECT_EQ(menus[1].enemies[1][4], "Speed: 1/10");
    EXPECT_EQ(menus[1].enemies[2][4], "Speed: 1/20");

    // The second fight: fresh enemies, and the player as the first fight left it. Bubble hits
    // every time, so the player has lost something.
    EXPECT_EQ(menus[2].player, player_after(round_10_damage + damage_in(round_20)));
    EXPECT_NE(menus[2].player, fresh_player);
    EXPECT_EQ(menus[2].enemies, fresh_enemies);

    // The second fight ends after its first round: Arzkalin's turn is the last thing printed.
    const std::vector<std::string> tail = slice(lines, menus[2].last, lines.size());
    ASSERT_EQ(tail.size(), 2u);
    expect_enemy_turn(tail, 0, "Arzkalin");
}

TEST_F(E2eFight, ClosingStandardInputEndsTheFightAndTheMenuStillAnswers) {
    ASSERT_NO_FATAL_FAILURE(launch());

    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
    harness::close_input(game());

    // The round is played to its end, then the fight returns to the menu.
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 1));
    EXPECT_TRUE(harness::is_running(game().process));

    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";

    const std::vector<std::string> lines = harness::game_lines(transcript());
    const std::vector<Menu_screen> menus = combat_menus(lines);
    ASSERT_EQ(menus.size(), 1u);
    const std::vector<std::string> tail = slice(lines, menus[0].last, lines.size());
    ASSERT_EQ(tail.size(), 2u) << "more than the end of round 10 was printed";
    expect_enemy_turn(tail, 0, "Arzkalin");
}

} // namespace
