// The death check: dead enemies leave with their panels, the walk of the enemies goes on, and
// the player's death or escape ends the fight only once the round is over.

#include "combat.h"
#include "combat_interface.h"
#include "ennemy.h"
#include "loop_support.h"
#include "player.h"
#include "window_support.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

const Spell miss = test_spell("Miss", 10, 0, 0.0f, false);

// The roster, with casts that always miss.
std::vector<Ennemy> harmless_roster() {
    std::vector<Ennemy> party = roster();
    for (Ennemy& ennemy : party) {
        ennemy.spells = {miss};
    }
    return party;
}

TEST(CheckDeads, RemovesExactlyTheEnemiesAtZeroHealthTogetherWithTheirPanels) {
    struct Case {
        const char* label;
        std::vector<float> healths;
        Names survivors;
    };
    const std::vector<Case> cases = {
        {"first two", {0.0f, 0.0f, 30.0f}, {"Coindithaï"}},
        {"last two", {40.0f, 0.0f, 0.0f}, {"Emplialin"}},
        {"first and last", {0.0f, 70.0f, 0.0f}, {"Arzkalin"}},
        {"all", {0.0f, 0.0f, 0.0f}, {}},
        {"none at exactly 0", {0.5f, -1.0f, 30.0f}, {"Emplialin", "Arzkalin", "Coindithaï"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fight fight = fight_between(default_mage(), roster(), window::screen);
        for (std::size_t i = 0; i < fight.ennemies.size(); ++i) {
            fight.ennemies[i].health = c.healths[i];
        }

        bool running = true;
        check_deads(fight.player, fight.ennemies, fight.ennemies_stats, running);

        EXPECT_EQ(names_of(fight.ennemies), c.survivors);
        EXPECT_EQ(names_of(fight.ennemies_stats), c.survivors);
        EXPECT_TRUE(running);
    }
}

// Two enemies brought to exactly 0 by one zone spell; the next frame shows the survivor with
// its own panel, where it was placed at the start.
TEST(CheckDeads, AZoneSpellKillsTwoAndTheSurvivorKeepsItsOwnPanel) {
    Player player = default_mage();
    player.speed = 1.0f; // the player opens round 1
    const auto hit = static_cast<float>(catalogue_spell("Fire Ball").damage);
    std::vector<Ennemy> ennemies = harmless_roster();
    for (std::size_t i = 0; i < 2; ++i) {
        ennemies[i].health = hit;
        ennemies[i].shield = 0.0f;
    }
    ennemies[2].health = hit + 5.0f; // of 30: the hit leaves it at 5
    ennemies[2].shield = 0.0f;
    Fight fight = fight_between(player, ennemies, window::screen);
    const Rectangle survivor_frame = fight.ennemies_stats[2].frame;

    // Round 1: Fire Ball (its damage to everyone); round 11: the input has ended, the player
    // leaves.
    Image second_frame{};
    const int first = loop::frames;
    loop::Frame_hook hook([&] {
        if (loop::frames == first + 2) {
            second_frame = LoadImageFromScreen();
        }
    });
    loop::Fight_console console("2\n0\n1\n0\n");
    loop::run_combat(fight);

    const std::vector<Ennemy_stats>& panels = fight.ennemies_stats;
    EXPECT_EQ(names_of(fight.ennemies), Names{"Coindithaï"});
    EXPECT_EQ(names_of(panels), Names{"Coindithaï"});
    ASSERT_NE(second_frame.data, nullptr);
    EXPECT_EQ(panels[0].health.value, 5.0f);
    EXPECT_EQ(panels[0].frame.x, survivor_frame.x);
    EXPECT_EQ(panels[0].frame.y, survivor_frame.y);

    // The panels of the two dead are gone; the survivor's frame and its health bar (5 of 30: a
    // sixth filled) are drawn where they always were.
    struct Probe {
        const char* what;
        int x;
        int y;
        Color expected;
    };
    const auto sx = static_cast<int>(survivor_frame.x);
    const auto sy = static_cast<int>(survivor_frame.y);
    const std::vector<Probe> probes = {
        {"first dead panel", 545, 300, BLACK},
        {"second dead panel", 745, 150, BLACK},
        {"survivor frame", sx + 2, sy + 45, PURPLE},
        {"survivor health fill", sx + 10, sy + 27, RED},
        {"survivor health background", sx + 100, sy + 27, WHITE},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        const Color seen = GetImageColor(second_frame, probe.x, probe.y);
        EXPECT_TRUE(window::color_is(probe.expected, seen));
    }
    UnloadImage(second_frame);
}

// An enemy killed by its own spell's health cost leaves at once; the walk goes on with the enemy
// that followed it, which still has its countdown lowered and acts in the same round.
TEST(CombatLoop, TheWalkOfTheEnemiesGoesOnAfterARemoval) {
    struct Case {
        const char* label;
        std::vector<bool> suicidal; // the enemy's only spell costs all its health
        std::vector<float> healths; // before the fight
        Names survivors;
        Events banners = {"Emplialin's turn", "Arzkalin's turn", "Coindithaï's turn"}; // round 1
        std::vector<float> speeds = {1, 1, 1}; // before the fight
    };
    const std::vector<Case> cases = {
        {"the first dies", {true, false, false}, {5, 70, 30}, {"Arzkalin", "Coindithaï"}},
        {"the second dies", {false, true, false}, {40, 5, 30}, {"Emplialin", "Coindithaï"}},
        {"the last dies", {false, false, true}, {40, 70, 5}, {"Emplialin", "Arzkalin"}},
        {"two neighbours die", {true, true, false}, {5, 5, 30}, {"Coindithaï"}},
        // Already dead in front of the actor: it leaves at the actor's death check.
        {"a dead one in front",
         {false, false, false},
         {0, 70, 30},
         {"Arzkalin", "Coindithaï"},
         {"Arzkalin's turn", "Coindithaï's turn"},
         {5, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Player player = default_mage();
        player.speed = 2.0f; // the player first acts in round 2
        std::vector<Ennemy> ennemies = harmless_roster();
        for (std::size_t i = 0; i < ennemies.size(); ++i) {
            ennemies[i].health = c.healths[i];
            ennemies[i].speed = c.speeds[i];
            if (c.suicidal[i]) {
                ennemies[i].spells = {test_spell("Sacrifice", 10, 0, 0.0f, false, 5)};
            }
        }
        Fight fight = fight_between(player, ennemies, window::screen);

        loop::Fight_console console(""); // round 2: the input has ended, the player leaves
        loop::run_combat(fight);

        Events expected;
        for (const std::string& banner : c.banners) {
            expected.emplace_back("frame");
            expected.push_back(banner);
        }
        expected.emplace_back("frame");
        expected.emplace_back("menu");
        EXPECT_EQ(console.events(), expected);
        EXPECT_EQ(names_of(fight.ennemies), c.survivors);
        EXPECT_EQ(names_of(fight.ennemies_stats), c.survivors);
        for (const Ennemy& ennemy : fight.ennemies) {
            SCOPED_TRACE(ennemy.name);
            // Acted in round 1, restored, then lowered once in round 2.
            EXPECT_EQ(ennemy.speed, ennemy.max_speed - 1.0f);
        }
    }
}

// The player's own spell costs 5 health; at exactly 0 the fight ends when the round does, after
// the enemy has acted; 0.5 and -1 are not death.
TEST(CombatLoop, OnlyAPlayerAtExactlyZeroEndsTheFightAtTheEndOfTheRound) {
    struct Case {
        float health;
        float after;
        int rounds;
    };
    const std::vector<Case> cases = {{5.0f, 0.0f, 1}, {5.5f, 0.5f, 3}, {4.0f, -1.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        Player player = default_mage();
        player.health = c.health;
        player.speed = 1.0f;
        player.max_speed = 1.0f; // a turn every round
        player.spells = {test_spell("Sacrifice", 0, 0, 1.0f, true, 5, {UP})};
        std::vector<Ennemy> ennemies = harmless_roster();
        ennemies.resize(1);
        ennemies[0].speed = 1.0f;
        ennemies[0].max_speed = 1.0f;

        // Round 1: the spell; round 2: the book; round 3: an unlisted action leaves.
        loop::Fight_console console("2\n0\n1\n0\n");
        init_combat(player, ennemies, window::screen);

        Events expected;
        for (int round = 0; round < c.rounds; ++round) {
            expected.insert(expected.end(), {"frame", "menu", "frame", "Emplialin's turn"});
        }
        EXPECT_EQ(console.events(), expected);
        EXPECT_EQ(player.health, c.after);
    }
}

// An escape that cannot fail, in round 20: the three enemies still act in that round, then the
// fight is over.
TEST(CombatLoop, EnemiesStillActInTheRoundOfASuccessfulEscape) {
    Player player = default_mage();
    std::vector<Ennemy> party = roster();
    for (Ennemy& ennemy : party) {
        ennemy.menace = 1.0f;
    }

    loop::Fight_console console("1\n3\n1\n1\n");
    init_combat(player, party, window::screen);

    const Events expected = {
        "frame",
        "menu", // round 10
        "frame",
        "Arzkalin's turn", //
        "frame",
        "menu",
        "Escape succesfully", // round 20
        "frame",
        "Emplialin's turn", //
        "frame",
        "Arzkalin's turn", //
        "frame",
        "Coindithaï's turn", //
    };
    EXPECT_EQ(console.events(), expected);
}

// A player already at 0 (from a lost fight) ends the next fight at the end of the first round in
// which anyone acts, whoever that is.
TEST(CombatLoop, APlayerWhoStartsAtZeroEndsTheFightAfterTheFirstRoundWithATurn) {
    struct Case {
        const char* label;
        float coindithai_speed;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"the player first, in round 10", 20.0f, {"frame", "menu", "frame", "Arzkalin's turn"}},
        {"an enemy first, in round 3", 3.0f, {"frame", "Coindithaï's turn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Player player = default_mage();
        player.health = 0.0f;
        std::vector<Ennemy> party = roster();
        party[2].speed = c.coindithai_speed;

        loop::Fight_console console("1\n1\n1\n");
        init_combat(player, party, window::screen);

        EXPECT_EQ(console.events(), c.expected);
    }
}

} // namespace
