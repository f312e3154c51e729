// The turns of a fight and the console screens around them.

#include "combat.h"
#include "console_support.h"
#include "ennemy.h"
#include "guard.h"
#include "interfaces.h"
#include "player.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Turns = Console;

TEST_F(Turns, EachActionDoesItsOwnThing) {
    struct Row {
        const char* what;
        int action;
        Classes player_class;
        float escape; // the player's factor; no enemies are there for an escape
        std::string printed;
        bool running;
        float mana;
        std::vector<float> shields;
        const char* unread;
    };
    const Spell fire_ball = catalogue_spell("Fire Ball");
    const std::vector<Row> rows = {
        {"1 lists the book and reads nothing", 1, MAGE, 1.0f, book_listing(), true, 50,
         roster_shields, "0 1 0\n"},
        {"2 casts", 2, MAGE, 1.0f, "Tobrik le dieu casts Fire Ball\n", true,
         50.0f - static_cast<float>(fire_ball.mana_cost), roster_shields_after(fire_ball, 0), "\n"},
        {"2 of an alchimist does nothing", 2, ALCHIMIST, 1.0f, "", true, 50, roster_shields,
         "0 1 0\n"},
        {"2 of a warrior", 2, WARRIOR, 1.0f, "", true, 50, roster_shields, "0 1 0\n"},
        {"2 of an engineer", 2, ENGINEER, 1.0f, "", true, 50, roster_shields, "0 1 0\n"},
        {"2 of an archer", 2, ARCHER, 1.0f, "", true, 50, roster_shields, "0 1 0\n"},
        {"2 of a tamer", 2, TAMER, 1.0f, "", true, 50, roster_shields, "0 1 0\n"},
        {"3 at chance 1 leaves", 3, MAGE, 1.0f, "Escape succesfully\n", false, 50, {}, "0 1 0\n"},
        {"3 at chance 0 stays", 3, MAGE, 0.0f, "Escape not succesfully\n", true, 50, {}, "0 1 0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        forget_printed();
        Turn start;
        start.player.player_class = row.player_class;
        start.player.escape = row.escape;
        if (row.action == 3) {
            start.ennemies.clear();
        }
        const Turn turn = action_turn(row.action, "0 1 0\n", start);
        EXPECT_EQ(printed(), row.printed);
        EXPECT_EQ(turn.running, row.running);
        EXPECT_EQ(turn.player.mana, row.mana);
        EXPECT_EQ(shields_of(turn.ennemies), row.shields);
        EXPECT_EQ(unread(), row.unread);
    }
}

TEST_F(Turns, UnlistedActionsEndTheFightSilently) {
    for (const int action : {0, 4, -1, 9, 1000}) {
        SCOPED_TRACE(action);
        forget_printed();
        const Turn turn = whole_turn(std::to_string(action) + "\n2\n");
        EXPECT_EQ(turn.action, action);
        EXPECT_FALSE(turn.running);
        EXPECT_EQ(printed(), fresh_menu());
        EXPECT_EQ(unread(), "\n2\n");
    }
}

// Counts the successes of many escapes.
int escapes(const Player& player, const std::vector<Ennemy>& ennemies, int draws) {
    int successes = 0;
    for (int i = 0; i < draws; ++i) {
        successes += escape(player, ennemies) ? 1 : 0;
    }
    return successes;
}

TEST(Escape, ChanceIsFactorTimesLowestMenaceCappedAtOne) {
    guard::start_step(guard::SLOW_TEST_LIMIT, "10000 draws a row");
    // Every row has a chance of 0.5. 10000 draws at 0.5: sigma 50, so 6 sigma is 300.
    struct Row {
        const char* what;
        float factor;
        std::vector<Ennemy> ennemies;
    };
    Ennemy above_one = test_ennemy("Big", 1, 1);
    above_one.menace = 1.5f;
    const std::vector<Row> rows = {
        // The lowest menace (0.5) counts, not the first (0.6) or the last (0.8).
        {"the roster", 1.0f, roster()},
        {"menace above 1 counts as 1", 0.5f, {above_one}},
        {"empty list counts as 1", 0.5f, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Player player = default_mage();
        player.escape = row.factor;
        const int successes = escapes(player, row.ennemies, 10000);
        EXPECT_GE(successes, 5000 - 300);
        EXPECT_LE(successes, 5000 + 300);
    }
}

TEST(Escape, SureAndImpossibleChances) {
    Player player = default_mage();
    struct Row {
        const char* what;
        float factor;
        std::vector<float> menaces;
        int expected; // successes out of 2000
    };
    const std::vector<Row> rows = {
        {"empty list counts as 1", 1.0f, {}, 2000},
        {"menace above 1 is capped", 1.0f, {1.5f}, 2000},
        {"menace exactly 1", 1.0f, {1.0f, 3.0f}, 2000},
        {"factor 0 against the roster", 0.0f, {0.6f, 0.5f, 0.8f}, 0},
        {"factor 0 alone", 0.0f, {}, 0},
        {"a menace of 0", 1.0f, {2.0f, 0.0f}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        player.escape = row.factor;
        std::vector<Ennemy> ennemies;
        for (const float menace : row.menaces) {
            Ennemy e = test_ennemy("E", 1, 1);
            e.menace = menace;
            ennemies.push_back(e);
        }
        EXPECT_EQ(escapes(player, ennemies, 2000), row.expected);
    }
}

// Every enemy's turn: its banner alone, then one spell of its own book cast or failed.
TEST_F(Turns, EnemyTurnBannerThenOneSpellOfItsBook) {
    struct Row {
        std::size_t index;
        const char* banner;
        std::vector<std::string> casts; // every line the spell may print
        std::optional<float> shield;    // the player's after the turn, when the spell is sure
    };
    const std::vector<Row> rows = {
        {0,
         "Emplialin's turn",
         {"Emplialin casts Fire Ball", "Emplialin fails Fire Ball", "Emplialin casts Tailwind CSS",
          "Emplialin fails Tailwind CSS", "Emplialin casts Lightning", "Emplialin fails Lightning"},
         std::nullopt},
        {1,
         "Arzkalin's turn",
         {"Arzkalin casts Tsunami", "Arzkalin fails Tsunami", "Arzkalin casts Rolling Rock",
          "Arzkalin fails Rolling Rock", "Arzkalin casts Lightning", "Arzkalin fails Lightning"},
         std::nullopt},
        // Bubble, its one spell, has a precision of 1; the player's shield takes it.
        {2,
         "Coindithaï's turn",
         {"Coindithaï casts Bubble"},
         20.0f - static_cast<float>(catalogue_spell("Bubble").damage)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.banner);
        const Ennemy fresh = roster()[row.index];
        forget_printed();
        display_ennemi_turn(fresh);
        EXPECT_EQ(printed(), std::string(row.banner) + "\n");
        for (int i = 0; i < 200; ++i) {
            forget_printed();
            Player player = default_mage();
            Ennemy ennemy = fresh;
            ennemy_turn(player, ennemy);
            const std::vector<std::string> lines = lines_of(printed());
            ASSERT_EQ(lines.size(), 2u) << "turn " << i;
            ASSERT_EQ(lines[0], row.banner) << "turn " << i;
            ASSERT_NE(std::ranges::find(row.casts, lines[1]), row.casts.end()) << lines[1];
            if (row.shield) {
                ASSERT_EQ(player.shield, *row.shield) << "turn " << i;
            }
        }
    }
}

TEST(ChooseSpell, EveryBookSpellEquallyLikely) {
    // 3000 draws among three spells: 1000 each, sigma about 26, so 6 sigma is 155.
    const Ennemy emplialin = roster()[0];
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i) {
        ++counts[choose_spell(emplialin).name];
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const char* name : {"Fire Ball", "Tailwind CSS", "Lightning"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(counts[name], 1000 - 155);
        EXPECT_LE(counts[name], 1000 + 155);
    }
    const Ennemy coindithai = roster()[2];
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(choose_spell(coindithai).name, "Bubble");
    }
}

// The console screens.

TEST_F(Turns, CombatMenuWithNoEnemies) {
    display_combat_menu(default_mage(), {});
    EXPECT_EQ(printed(), "\n" + text_of(mage_block) + text_of(action_lines));
}

TEST_F(Turns, CombatMenuShowsEveryBlockInOrder) {
    display_combat_menu(default_mage(), roster());
    EXPECT_EQ(printed(), fresh_menu());
}

TEST_F(Turns, EnemyListNumberedFromZero) {
    std::vector<Ennemy> ennemies = roster();
    display_ennemies(ennemies);
    EXPECT_EQ(printed(), "0, Emplialin\n1, Arzkalin\n2, Coindithaï\n\n");

    forget_printed();
    ennemies.erase(ennemies.begin());
    display_ennemies(ennemies);
    EXPECT_EQ(printed(), "0, Arzkalin\n1, Coindithaï\n\n");

    forget_printed();
    display_ennemies({});
    EXPECT_EQ(printed(), "\n");
}

// One whole player turn per action, as the player reads it.

TEST_F(Turns, SessionSpellBook) {
    const Turn turn = whole_turn("1\n");
    EXPECT_EQ(printed(), fresh_menu() + book_listing());
    EXPECT_TRUE(turn.running);
    EXPECT_EQ(turn.action, 1);
}

TEST_F(Turns, SessionLeave) {
    const Turn turn = whole_turn("0\n");
    EXPECT_EQ(printed(), "\n"
                         "Tobrik le dieu\nMage\nXp: 0\nHealth: 50/50\nShield: 20/20\nMana: 50/50\n"
                         "Energy: 0/0\nSpeed: 10/10\nEscape: 100%\nMenace: 70%\n\n"
                         "Emplialin\nXp: 60\nHealth: 40/40\nShield: 50/50\nSpeed: 20/20\n"
                         "Tame: 50/50\nEscape: 80%\nMenace: 60%\n"
                         "Spells: Fire Ball, Tailwind CSS, Lightning, \n\n"
                         "Arzkalin\nXp: 60\nHealth: 70/70\nShield: 60/60\nSpeed: 10/10\n"
                         "Tame: 100/100\nEscape: 100%\nMenace: 50%\n"
                         "Spells: Tsunami, Rolling Rock, Lightning, \n\n"
                         "Coindithaï\nXp: 32\nHealth: 30/30\nShield: 15/15\nSpeed: 20/20\n"
                         "Tame: 10/10\nEscape: 90%\nMenace: 80%\nSpells: Bubble, \n\n"
                         "1. Spell book\n2. Cast spell\n3. Escape\n\n");
    EXPECT_FALSE(turn.running);
    EXPECT_EQ(turn.action, 0);
}

TEST_F(Turns, SessionCastLightningOnTheSecondEnemy) {
    const Turn turn = whole_turn("2\n2\n0\n3\n0\n1\n");
    EXPECT_TRUE(
        has_lines_in_order(printed(), {"Tobrik le dieu", "Emplialin", "Arzkalin", "Coindithaï",
                                       "3. Escape", "0, Emplialin", "1, Arzkalin", "2, Coindithaï",
                                       "Tobrik le dieu casts Lightning"}));
    EXPECT_TRUE(printed().ends_with("\n\nTobrik le dieu casts Lightning\n"));
    EXPECT_TRUE(turn.running);
    EXPECT_EQ(turn.action, 2);
    const Spell lightning = catalogue_spell("Lightning");
    EXPECT_EQ(turn.player.mana, 50.0f - static_cast<float>(lightning.mana_cost));
    EXPECT_EQ(shields_of(turn.ennemies), roster_shields_after(lightning, 1));
    EXPECT_EQ(unread(), "\n");
}

TEST_F(Turns, SessionEscapeBothWays) {
    // The roster gives a chance of 0.5: within 200 tries each outcome comes up (a miss has odds
    // of 2^-200).
    bool escaped = false;
    bool stayed = false;
    for (int i = 0; i < 200 && !(escaped && stayed); ++i) {
        forget_printed();
        const bool running = whole_turn("3\n").running;
        const std::string success = running ? "Escape not succesfully" : "Escape succesfully";
        ASSERT_TRUE(has_lines_in_order(printed(), {"Tobrik le dieu", "Coindithaï", "1. Spell book",
                                                   "2. Cast spell", "3. Escape", success}));
        ASSERT_TRUE(printed().ends_with("3. Escape\n\n" + success + "\n"));
        (running ? stayed : escaped) = true;
    }
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(stayed);
}

} // namespace
