// Fights with no enemy left, the ways a player's turn ends a fight, and what the player carries
// from one fight to the next.

#include "combat.h"
#include "ennemy.h"
#include "loop_support.h"
#include "player.h"
#include "window_support.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

Events player_turns(int count) {
    Events events;
    for (int i = 0; i < count; ++i) {
        events.emplace_back("frame");
        events.emplace_back("menu");
    }
    return events;
}

TEST(EmptyFight, OnlyThePlayerActsUntilItLeaves) {
    Player player = default_mage();

    loop::Fight_console console("1\n1\n0\n");
    const int before = loop::frames;
    init_combat(player, {}, window::screen);

    EXPECT_EQ(console.events(), player_turns(3));
    EXPECT_EQ(loop::frames - before, 3);
}

TEST(EmptyFight, AnEscapeDependsOnThePlayersFactorAlone) {
    // Factor 1: certain, every time.
    for (int fight = 0; fight < 20; ++fight) {
        SCOPED_TRACE("fight " + std::to_string(fight));
        Player player = default_mage();
        player.escape = 1.0f;
        loop::Fight_console console("3\n1\n");
        init_combat(player, {}, window::screen);
        EXPECT_EQ(console.events(), (Events{"frame", "menu", "Escape succesfully"}));
    }
    // Factor 0: never; each failure spends the turn and the fight goes on.
    Player player = default_mage();
    player.escape = 0.0f;
    loop::Fight_console console("3\n3\n0\n");
    init_combat(player, {}, window::screen);
    const Events expected = {"frame", "menu", "Escape not succesfully",
                             "frame", "menu", "Escape not succesfully",
                             "frame", "menu"};
    EXPECT_EQ(console.events(), expected);
}

TEST(EmptyFight, AnUnlistedActionEndsTheFightSilently) {
    for (const char* action : {"0", "4", "-1", "1000", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(action);
        Player player = default_mage();
        loop::Fight_console console(std::string(action) + "\n1\n1\n");
        init_combat(player, {}, window::screen);
        EXPECT_EQ(console.events(), player_turns(1));
        EXPECT_TRUE(console.printed().ends_with("3. Escape\n\n"));
    }
}

TEST(EmptyFight, TheEndOfInputLeavesAtTheNextPlayersTurn) {
    struct Case {
        const char* script;
        int turns;
    };
    const std::vector<Case> cases = {
        {"", 1},          {"1\n", 2}, {"1", 2}, // no newline at the end
        {"1\n1 1\n", 4},                        // several numbers on a line
        {"abc\n1\n", 2},  // a word is thrown away with its line and the read goes on
        {"2\n0\n0\n", 2}, // a casting cut short by the end of input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("script \"") + c.script + "\"");
        Player player = default_mage();
        loop::Fight_console console(c.script);
        init_combat(player, {}, window::screen);
        EXPECT_EQ(console.events(), player_turns(c.turns));
    }
}

TEST(FightAftermath, ThePlayerKeepsHealthShieldAndManaAsTheFightLeftThem) {
    Player player = default_mage();
    player.health = 33.0f;
    player.shield = 4.0f;
    player.mana = 17.0f;

    // Fire Ball (a zone spell: no target to choose), then leave.
    loop::Fight_console console("2\n0\n1\n0\n0\n");
    init_combat(player, {}, window::screen);

    EXPECT_EQ(console.events(), player_turns(2));
    EXPECT_EQ(player.health, 33.0f);
    EXPECT_EQ(player.shield, 4.0f);
    EXPECT_EQ(player.mana, 17.0f - static_cast<float>(catalogue_spell("Fire Ball").mana_cost));
    EXPECT_EQ(player.speed, player.max_speed); // restored after its last turn
}

TEST(FightAftermath, ThePlayersCountdownGoesOnInTheNextFight) {
    Player player = default_mage();
    player.health = 0.0f;
    std::vector<Ennemy> party = roster();
    {
        // Coindithaï acts in round 3 and the dead player's fight ends there: 7 rounds to go.
        std::vector<Ennemy> quick = party;
        quick[2].speed = 3.0f;
        loop::Fight_console console("1\n");
        init_combat(player, quick, window::screen);
        EXPECT_EQ(console.events(), (Events{"frame", "Coindithaï's turn"}));
        EXPECT_EQ(player.speed, 7.0f);
    }

    player.health = player.max_health;
    loop::Fight_console console("1\n0\n");
    init_combat(player, party, window::screen);
    const Events expected = {
        "frame", "menu",            // round 7
        "frame", "Arzkalin's turn", // round 10
        "frame", "menu",            // round 17: the player leaves
    };
    EXPECT_EQ(console.events(), expected);
}

} // namespace
