// Casting by combination, the damage rule and the enemies' casts.

#include "console_support.h"
#include "ennemy.h"
#include "player.h"
#include "spells.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Casting = Console;

TEST_F(Casting, WalkThroughCodeByCode) {
    // A single-target spell reads its target, 1 (Arzkalin); the roster's shields take the hits.
    const std::string none;
    const std::string no_spell = "Spell doesn't exist\n";
    const std::string at_arzkalin = roster_list + "Tobrik le dieu casts ";
    struct Row {
        std::vector<int> typed;
        bool more; // what the last call returns
        std::vector<int> sequence_after;
        std::string printed;
        const char* cast; // the spell paid for and landed, if any
        const char* unread;
    };
    const std::vector<Row> rows = {
        {{0}, true, {0}, none, nullptr, "1"},
        {{0, 1}, true, {0, 1}, none, nullptr, "1"},
        {{0, 1, 0}, false, {}, "Tobrik le dieu casts Fire Ball\n", "Fire Ball", "1"},
        {{2, 0, 3}, true, {2, 0, 3}, none, nullptr, "1"},
        {{2, 0, 3, 9}, false, {2, 0, 3}, at_arzkalin + "Rolling Rock\n", "Rolling Rock", ""},
        {{2, 0, 3, 0}, false, {}, at_arzkalin + "Lightning\n", "Lightning", ""},
        {{0, 0, 0, 9}, false, {0, 0, 0}, at_arzkalin + "Tailwind CSS\n", "Tailwind CSS", ""},
        {{0, 0, 0, 0}, false, {}, at_arzkalin + "Bubble\n", "Bubble", ""},
        {{1}, false, {}, no_spell, nullptr, "1"},
        {{0, 3}, false, {}, no_spell, nullptr, "1"},
        {{9}, false, {}, none, nullptr, "1"},
        {{0, 1, 9}, false, {0, 1}, none, nullptr, "1"},
        {{5}, false, {}, no_spell, nullptr, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.typed));
        forget_printed();
        type("1");
        Player player = default_mage();
        std::vector<Ennemy> ennemies = roster();
        std::vector<int> sequence;
        for (std::size_t i = 0; i < row.typed.size(); ++i) {
            const bool more = cast_spell(player, sequence, row.typed[i], ennemies);
            EXPECT_EQ(more, i + 1 < row.typed.size() ? true : row.more) << "after code " << i;
        }
        EXPECT_EQ(sequence, row.sequence_after);
        EXPECT_EQ(printed(), row.printed);
        if (row.cast == nullptr) {
            EXPECT_EQ(player.mana, 50.0f);
            EXPECT_EQ(shields_of(ennemies), roster_shields);
        } else {
            const Spell spell = catalogue_spell(row.cast);
            EXPECT_EQ(player.mana, 50.0f - static_cast<float>(spell.mana_cost));
            EXPECT_EQ(shields_of(ennemies), roster_shields_after(spell, 1));
        }
        EXPECT_EQ(player.health, 50.0f);
        EXPECT_EQ(healths_of(ennemies), roster_healths);
        EXPECT_EQ(unread(), row.unread);
    }
}

// The catalogue's first six spells, which the rows below were written for: a spell appended to
// the catalogue after them changes no row.
std::vector<Spell> first_six() {
    std::vector<Spell> book = catalogue();
    book.resize(6);
    return book;
}

TEST(Combinations, PossibleSpellCountsEveryBeginning) {
    struct Row {
        std::vector<int> sequence;
        int count;
    };
    const std::vector<Row> rows = {
        {{}, 6},        {{0}, 4},          {{0, 0, 0}, 2},    {{2}, 2}, {{3}, 0},
        {{0, 1, 0}, 1}, {{0, 1, 0, 0}, 0}, {{2, 0, 3, 0}, 1}, {{9}, 0},
    };
    const std::vector<Spell> book = first_six();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.sequence));
        EXPECT_EQ(possible_spell(book, row.sequence), row.count);
    }
    EXPECT_EQ(possible_spell({}, {0}), 0);
}

TEST(Combinations, FindExactMatchElseTheFirstSpell) {
    struct Row {
        std::vector<int> sequence;
        const char* found;
    };
    const std::vector<Row> rows = {
        {{2, 0, 3}, "Rolling Rock"}, {{2, 0, 3, 0}, "Lightning"}, {{0, 0, 0}, "Tailwind CSS"},
        {{0, 0, 0, 0}, "Bubble"},    {{0, 1}, "Fire Ball"},       {{}, "Fire Ball"},
    };
    const std::vector<Spell> book = first_six();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.sequence));
        EXPECT_EQ(find_spell_by_combinaison(book, row.sequence).name, row.found);
    }
    // The fallback is the book's first spell, whichever it is.
    std::vector<Spell> reversed(book.rbegin(), book.rend());
    EXPECT_EQ(find_spell_by_combinaison(reversed, {0, 1}).name, "Bubble");
}

TEST_F(Casting, FallbackSpellOfTheTypedLengthIsCast) {
    // No exact match, but the book's first spell has as many codes as the sequence.
    Player player = default_mage();
    player.spells = {catalogue_spell("Fire Ball"), catalogue_spell("Tailwind CSS")};
    std::vector<Ennemy> ennemies = roster();
    std::vector<int> sequence = {3, 3, 3};
    EXPECT_FALSE(cast_spell(player, sequence, END_SPELL, ennemies));
    EXPECT_EQ(printed(), "Tobrik le dieu casts Fire Ball\n");
    EXPECT_EQ(player.mana, 45.0f);
}

// The damage rule: shield first, then health, which never drops below 0.

struct Damage_row {
    float shield;
    float health;
    int damage;
    float shield_after;
    float health_after;
};

const std::vector<Damage_row> damage_rows = {
    {10, 50, 10, 0, 50},      // shield equal to the damage takes it all
    {10, -3, 10, 0, -3},      // ... and leaves health alone, even below 0
    {11, 50, 10, 1, 50},      // shield above the damage
    {3, 50, 10, 0, 43},       // the rest goes to health
    {3, 7, 10, 0, 0},         // health equal to the rest
    {3, 5, 10, 0, 0},         // health below the rest: floored
    {0.5f, 50, 10, 0, 40.5f}, // a fraction of shield still counts
    {0, 10, 10, 0, 0},        // no shield, health equal to the damage
    {0, 11, 10, 0, 1},        // no shield, health above the damage
    {0, 4, 10, 0, 0},         // no shield, floored
    {-2, 20, 10, -2, 10},     // a negative shield is left alone
    {0, -3, 10, 0, 0},        // health already below 0 is brought up to 0
};

TEST_F(Casting, DamageRuleOnEnemiesAndOnThePlayer) {
    for (const Damage_row& row : damage_rows) {
        SCOPED_TRACE(::testing::Message() << "shield " << row.shield << ", health " << row.health
                                          << ", damage " << row.damage);
        const Spell spell = test_spell("Hit", row.damage, 0, 1.0f, false);

        Ennemy target = test_ennemy("Target", 0, 0);
        target.shield = row.shield;
        target.health = row.health;
        spell_damage(target, spell);
        EXPECT_EQ(target.shield, row.shield_after) << "enemy";
        EXPECT_EQ(target.health, row.health_after) << "enemy";

        forget_printed();
        Player player = default_mage();
        player.shield = row.shield;
        player.health = row.health;
        Ennemy caster = test_ennemy("Caster", 5, 5);
        ennemy_use_spell(spell, player, caster);
        EXPECT_EQ(player.shield, row.shield_after) << "player";
        EXPECT_EQ(player.health, row.health_after) << "player";
        EXPECT_EQ(player.mana, 50.0f);
        EXPECT_EQ(printed(), "Caster casts Hit\n");
    }
}

TEST_F(Casting, ZoneSpellHitsEachEnemyOnItsOwnShield) {
    Player player = default_mage();
    std::vector<Ennemy> ennemies = {test_ennemy("A", 20, 30), test_ennemy("B", 4, 30),
                                    test_ennemy("C", 0, 30)};
    type("0\n");
    use_spell(test_spell("Quake", 10, 6, 0.0f, true), player, ennemies);
    EXPECT_EQ(shields_of(ennemies), (std::vector<float>{10, 0, 0}));
    EXPECT_EQ(healths_of(ennemies), (std::vector<float>{30, 24, 20}));
    EXPECT_EQ(player.mana, 44.0f);
    EXPECT_EQ(printed(), "Tobrik le dieu casts Quake\n");
    EXPECT_EQ(unread(), "0\n"); // no target is asked for
}

TEST_F(Casting, ZoneSpellOnEmptyListStillPaysAndAnnounces) {
    Player player = default_mage();
    std::vector<Ennemy> none;
    use_spell(test_spell("Quake", 10, 6, 1.0f, true, 3), player, none);
    EXPECT_EQ(player.mana, 44.0f);
    EXPECT_EQ(player.health, 47.0f);
    EXPECT_EQ(printed(), "Tobrik le dieu casts Quake\n");
}

TEST_F(Casting, ManaExactlyEnoughCastsAndOneBelowRefuses) {
    const Spell rock = catalogue_spell("Rolling Rock"); // a single target
    const auto cost = static_cast<float>(rock.mana_cost);
    {
        SCOPED_TRACE("mana equal to the cost");
        Player player = default_mage();
        player.mana = cost;
        std::vector<Ennemy> ennemies = roster();
        type("0\n");
        use_spell(rock, player, ennemies);
        EXPECT_EQ(player.mana, 0.0f);
        EXPECT_EQ(shields_of(ennemies), roster_shields_after(rock, 0));
        EXPECT_EQ(printed(), roster_list + "Tobrik le dieu casts Rolling Rock\n");
    }
    {
        SCOPED_TRACE("mana one below the cost");
        forget_printed();
        Player player = default_mage();
        player.mana = cost - 1.0f;
        std::vector<Ennemy> ennemies = roster();
        type("0\n");
        Spell costly = rock;
        costly.health_cost = 5;
        use_spell(costly, player, ennemies);
        EXPECT_EQ(printed(), "Not enough mana\n");
        EXPECT_EQ(player.mana, cost - 1.0f);
        EXPECT_EQ(player.health, 50.0f);
        EXPECT_EQ(shields_of(ennemies), roster_shields);
        EXPECT_EQ(healths_of(ennemies), roster_healths);
        EXPECT_EQ(unread(), "0\n");
    }
}

TEST_F(Casting, NotEnoughManaEndsTheCasting) {
    Player player = default_mage();
    player.mana = 3.0f;
    std::vector<Ennemy> ennemies = roster();
    std::vector<int> sequence;
    EXPECT_TRUE(cast_spell(player, sequence, 2, ennemies));
    EXPECT_TRUE(cast_spell(player, sequence, 0, ennemies));
    EXPECT_TRUE(cast_spell(player, sequence, 3, ennemies));
    EXPECT_FALSE(cast_spell(player, sequence, 0, ennemies));
    EXPECT_EQ(printed(), "Not enough mana\n");
    EXPECT_EQ(player.mana, 3.0f);
}

// The enemies' casts.

bool same_stats(const Player& a, const Player& b) {
    return a.health == b.health && a.shield == b.shield && a.mana == b.mana && a.speed == b.speed &&
           a.energy == b.energy;
}

TEST_F(Casting, EnemyPaysHealthCostHitOrMiss) {
    struct Row {
        float precision;
        const char* line;
        float player_shield;
    };
    for (const Row row :
         {Row{1.0f, "Caster casts Drain\n", 13.0f}, Row{0.0f, "Caster fails Drain\n", 20.0f}}) {
        SCOPED_TRACE(row.line);
        forget_printed();
        Player player = default_mage();
        Ennemy caster = test_ennemy("Caster", 5, 30);
        ennemy_use_spell(test_spell("Drain", 7, 9, row.precision, false, 4), player, caster);
        EXPECT_EQ(caster.health, 26.0f);
        EXPECT_EQ(caster.shield, 5.0f);
        EXPECT_EQ(player.shield, row.player_shield);
        EXPECT_EQ(player.health, 50.0f);
        EXPECT_EQ(player.mana, 50.0f); // enemies pay no mana, and take none
        EXPECT_EQ(printed(), row.line);
    }
}

TEST_F(Casting, PrecisionOneAlwaysHitsAndZeroAlwaysMisses) {
    const Player fresh = default_mage();
    Ennemy caster = test_ennemy("Caster", 5, 30);
    const Spell sure = test_spell("Sure", 3, 0, 1.0f, true);
    const Spell never = test_spell("Never", 3, 0, 0.0f, true);
    for (int i = 0; i < 2000; ++i) {
        Player player = fresh;
        forget_printed();
        ennemy_use_spell(sure, player, caster);
        ASSERT_EQ(printed(), "Caster casts Sure\n") << "draw " << i;
        ASSERT_EQ(player.shield, 17.0f) << "draw " << i; // a zone spell hits the player once

        player = fresh;
        forget_printed();
        ennemy_use_spell(never, player, caster);
        ASSERT_EQ(printed(), "Caster fails Never\n") << "draw " << i;
        ASSERT_TRUE(same_stats(player, fresh)) << "draw " << i;
    }
}

} // namespace
