// Who acts in which round, and the one redraw before every turn.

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

// An enemy whose casts always miss, so the player's state never depends on the draws.
Ennemy harmless_ennemy(const std::string& name, float speed, float max_speed) {
    Ennemy ennemy;
    init_ennemy(ennemy, name, 1, 10, 0, 1, 1, 0.5f, 0.5f, {test_spell("Miss", 10, 0, 0.0f, false)});
    ennemy.speed = speed;
    ennemy.max_speed = max_speed;
    return ennemy;
}

TEST(CombatSchedule, RoundsTenAndTwentyGiveTheirTurnsInOrderEachAfterOneRedraw) {
    Player player = default_mage();
    std::vector<Ennemy> party = roster();

    // Round 10: the book; round 20: the book; round 30: an unlisted action leaves.
    loop::Fight_console console("1\n1\n0\n");
    const int before = loop::frames;
    init_combat(player, party, window::screen);

    const Events expected = {
        "frame", "menu",              // round 10
        "frame", "Arzkalin's turn",   //
        "frame", "menu",              // round 20
        "frame", "Emplialin's turn",  //
        "frame", "Arzkalin's turn",   //
        "frame", "Coindithaï's turn", //
        "frame", "menu",              // round 30: the player leaves,
        "frame", "Arzkalin's turn",   // and the round is played out
    };
    EXPECT_EQ(console.events(), expected);
    EXPECT_EQ(loop::frames - before, 8);
    // The caller's roster is untouched: the fight had its own copy.
    ASSERT_EQ(party.size(), 3u);
    EXPECT_EQ(party[1].speed, 10.0f);
}

TEST(CombatSchedule, OnlyACountdownThatReachesExactlyZeroGivesATurn) {
    Player player = default_mage();
    player.speed = 2.0f;
    player.max_speed = 2.0f;
    // 0.5 steps over 0 and -1 moves away from it: neither ever acts. 3 acts in round 3.
    std::vector<Ennemy> ennemies = {harmless_ennemy("Half", 0.5f, 0.5f),
                                    harmless_ennemy("Below", -1.0f, 5.0f),
                                    harmless_ennemy("Third", 3.0f, 3.0f)};

    loop::Fight_console console("1\n1\n0\n");
    init_combat(player, ennemies, window::screen);

    const Events expected = {
        "frame", "menu",         // round 2
        "frame", "Third's turn", // round 3
        "frame", "menu",         // round 4
        "frame", "menu",         // round 6: the player leaves
        "frame", "Third's turn", // round 6
    };
    EXPECT_EQ(console.events(), expected);
}

TEST(CombatSchedule, APlayerWhoseCountdownMissesZeroNeverActs) {
    for (const float speed : {0.5f, -1.0f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        Player player = default_mage();
        player.speed = speed;
        player.health = 0.0f; // so that the enemy's turn in round 3 ends the fight
        std::vector<Ennemy> ennemies = {harmless_ennemy("Third", 3.0f, 3.0f)};

        loop::Fight_console console("1\n1\n0\n");
        init_combat(player, ennemies, window::screen);

        EXPECT_EQ(console.events(), (Events{"frame", "Third's turn"}));
        EXPECT_EQ(player.speed, speed - 3.0f);
    }
}

} // namespace
