// Status blocks, spell listings, the catalogue and the roster.

#include "console_support.h"
#include "ennemy.h"
#include "player.h"
#include "spells.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Blocks = Console;

// Spells of the tests' own, one for each way a listing's line may go, and their listings. The
// catalogue's figures are stated once, in Catalogue.HoldsTheIntendedSpellsInOrder's table.
Spell made_spell(const std::string& name, int damage, int mana_cost, float precision, bool zone,
                 std::vector<Elements> elements, std::vector<int> combinaison) {
    // The spell is filled in place by init_spell, so this wrapper is what lets the constants below
    // be built in one expression. init_spell takes no health cost and leaves it at 0, so none of
    // these spells prints a health cost line unless a test sets one.
    Spell spell;
    init_spell(spell, name, damage, mana_cost, precision, zone, std::move(elements),
               std::move(combinaison));
    return spell;
}
// The zone spell of the three: its "Zone" line stands between the elements and the combinaison.
// Each element and each arrow is followed by a space, the last one too, so those expected lines
// end in a space that must be kept.
const Spell spark = made_spell("Spark", 3, 1, 0.8f, true, {FIRE}, {UP, RIGHT, UP});
const std::vector<std::string> spark_listing = {
    "Spark",
    "Damage : 3",
    "Mana cost : 1",
    "Precision : 0.8",
    "Elements : Fire ",
    "Zone",
    "Combinaison : \u2191 \u2192 \u2191 ",
    "",
};
// A precision of 1 prints no decimal point; elements and codes print in stored order.
const Spell wave =
    made_spell("Wave", 12, 13, 1.0f, false, {AIR, WATER, EATHER}, {DOWN, LEFT, UP, RIGHT});
// With zone false there is no line at all in place of "Zone". The four different codes also pin
// the arrow of each direction: DOWN, LEFT, UP, RIGHT give ↓ ← ↑ →.
const std::vector<std::string> wave_listing = {
    "Wave",
    "Damage : 12",
    "Mana cost : 13",
    "Precision : 1",
    "Elements : Air Water Eather ",
    "Combinaison : \u2193 \u2190 \u2191 \u2192 ",
    "",
};
// A mana cost of 0 still gets its line, unlike a health cost of 0. HealthCostLineOnlyWhenAboveZero
// copies this spell and its listing as its starting point.
const Spell pebble = made_spell("Pebble", 15, 0, 0.7f, false, {EARTH}, {DOWN, UP, LEFT});
const std::vector<std::string> pebble_listing = {
    "Pebble",
    "Damage : 15",
    "Mana cost : 0",
    "Precision : 0.7",
    "Elements : Earth ",
    "Combinaison : \u2193 \u2191 \u2190 ",
    "",
};

TEST_F(Blocks, StatusBlocksAndListingsLineByLine) {
    const Player mage = default_mage();
    const std::vector<Ennemy> ennemies = roster();
    struct Row {
        const char* what;
        std::function<void()> print;
        // The callable lets printers that take a player, an enemy or a spell share one loop. It
        // runs only when the loop calls it, not when the table is built.
        std::vector<std::string> lines;
    };
    // The lambdas hold mage and ennemies by reference, so both must be declared before the table
    // and live as long as it does. The spells are at namespace scope and need no capture.
    const std::vector<Row> rows = {
        {"default mage", [&] { print_player(mage); }, mage_block},
        {"Emplialin", [&] { print_ennemy(ennemies[0]); }, emplialin_block},
        {"Arzkalin", [&] { print_ennemy(ennemies[1]); }, arzkalin_block},
        {"Coindithai", [&] { print_ennemy(ennemies[2]); }, coindithai_block},
        {"a zone spell", [&] { print_spell(spark); }, spark_listing},
        {"precision 1, three elements, four codes", [&] { print_spell(wave); }, wave_listing},
        {"precision 0.7", [&] { print_spell(pebble); }, pebble_listing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The comparison below is with the whole printed text, so the output of the row before has
        // to be dropped first.
        forget_printed();
        row.print();
        EXPECT_EQ(printed(), text_of(row.lines));
    }
}

TEST_F(Blocks, CurrentValuesAndFractionsPrintInDefaultFormat) {
    Player player = default_mage();
    // Only current values change; the maxima stay the mage's 50, 20 and 10, which gives "37.5/50".
    // The negative shield and the zero speed check that a value is printed as it is, neither
    // clamped nor given a decimal point.
    player.health = 37.5f;
    player.shield = -2.0f;
    player.speed = 0.0f;
    // The two fractions are shown as percentages. 0.25 has an exact float form, so 25% comes out
    // without any rounding.
    player.escape = 0.25f;
    player.menace = 0.0f;
    print_player(player);
    const std::vector<std::string> lines = lines_of(printed());
    // ASSERT stops the test here when the count is wrong; the checks below index up to lines[9]
    // and would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "Health: 37.5/50");
    EXPECT_EQ(lines[4], "Shield: -2/20");
    EXPECT_EQ(lines[7], "Speed: 0/10");
    EXPECT_EQ(lines[8], "Escape: 25%");
    EXPECT_EQ(lines[9], "Menace: 0%");
}

TEST_F(Blocks, ClassOutsideTheTablePrintsQuestionMark) {
    struct Row {
        unsigned value;
        const char* shown;
    };
    // 5 is the last value with a name and 6 the first past it. 4000000000 does not fit a signed
    // 32-bit int, where it would turn negative, so it also checks that a huge value is not taken
    // for a small index.
    const std::vector<Row> rows = {{1, "Alchimist"}, {5, "Tamer"}, {6, "?"}, {4000000000u, "?"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        forget_printed();
        Player player = default_mage();
        player.player_class = static_cast<Classes>(row.value);
        print_player(player);
        // The copy is made anew for each row; only its second line, the class, may differ from the
        // mage's usual block.
        std::vector<std::string> expected = mage_block;
        expected[1] = row.shown;
        EXPECT_EQ(printed(), text_of(expected));
    }
}

TEST_F(Blocks, UnknownElementOrCodePrintsQuestionMark) {
    Spell spell;
    // Unknown values sit between and around known ones: each must give one "?" and leave its
    // neighbours alone. END_SPELL does not end the listing either, since the LEFT two places after
    // it still prints its arrow.
    init_spell(spell, "Odd", 1, 2, 0.5f, false,
               {static_cast<Elements>(5), WATER, static_cast<Elements>(-1)},
               {UP, 4, END_SPELL, -1, LEFT});
    print_spell(spell);
    EXPECT_EQ(printed(),
              text_of({"Odd", "Damage : 1", "Mana cost : 2", "Precision : 0.5",
                       "Elements : ? Water ? ", "Combinaison : \u2191 ? ? ? \u2190 ", ""}));
}

TEST_F(Blocks, HealthCostLineOnlyWhenAboveZero) {
    struct Row {
        int health_cost;
        bool line;
    };
    // 1 is the smallest cost that gets a line and 0 the largest that does not; a negative cost is
    // left out like 0.
    for (const Row row : {Row{3, true}, Row{1, true}, Row{0, false}, Row{-4, false}}) {
        SCOPED_TRACE(row.health_cost);
        forget_printed();
        Spell spell = pebble;
        spell.health_cost = row.health_cost;
        print_spell(spell);
        std::vector<std::string> expected = pebble_listing;
        if (row.line) {
            // The line goes in after the name, the damage and the mana cost, so right before
            // "Precision".
            expected.insert(expected.begin() + 3,
                            "Health cost : " + std::to_string(row.health_cost));
        }
        EXPECT_EQ(printed(), text_of(expected));
    }
}

TEST_F(Blocks, EmptyListsPrintTheirLabelsAlone) {
    // roster() returns the enemies by value, so emptying this book touches no other test.
    Ennemy ennemy = roster()[0];
    ennemy.spells.clear();
    print_ennemy(ennemy);
    std::vector<std::string> expected = emplialin_block;
    expected[8] = "Spells: ";
    EXPECT_EQ(printed(), text_of(expected));

    forget_printed();
    Spell spell;
    init_spell(spell, "Nothing", 0, 0, 1.0f, true, {}, {});
    print_spell(spell);
    EXPECT_EQ(printed(), text_of({"Nothing", "Damage : 0", "Mana cost : 0", "Precision : 1",
                                  "Elements : ", "Zone", "Combinaison : ", ""}));

    forget_printed();
    // An empty book prints nothing, not even a line end.
    print_spell_book({});
    EXPECT_EQ(printed(), "");
}

TEST_F(Blocks, SpellBookListsEverySpellInOrder) {
    // The expected text is the three listings end to end, so the book may add no heading,
    // separator or closing line of its own.
    print_spell_book({wave, spark, pebble});
    EXPECT_EQ(printed(), text_of(wave_listing) + text_of(spark_listing) + text_of(pebble_listing));
}

// The catalogue and the roster.

// The spells of the game, in catalogue order: the one table of the tests that states a
// spell's figures. Every other test reads them from the catalogue. A new spell is appended to
// the catalogue and gets its row here (CONTRIBUTING's Add a spell).
struct Intended_spell {
    // There is no health cost field: the test below expects 0 for each spell of the catalogue.
    const char* name;
    int damage;
    int mana_cost;
    float precision;
    bool zone;
    std::vector<Elements> elements;
    std::vector<int> combinaison;
};
// The order counts, because rows are matched by index and other tests pick spells by place: 3 is
// Rolling Rock, 4 Lightning and 5 Bubble. A spell put in anywhere but at the end would shift
// those.
const std::vector<Intended_spell> intended_spells = {
    {"Fire Ball", 10, 5, 0.8f, true, {FIRE}, {UP, RIGHT, UP}},
    {"Tsunami", 15, 8, 1.0f, true, {WATER}, {UP, DOWN, RIGHT}},
    {"Tailwind CSS", 8, 4, 0.8f, false, {AIR}, {UP, UP, UP}},
    {"Rolling Rock", 15, 13, 0.7f, false, {EARTH}, {DOWN, UP, LEFT}},
    {"Lightning", 20, 10, 0.8f, false, {AIR, FIRE}, {DOWN, UP, LEFT, UP}},
    {"Bubble", 5, 2, 1.0f, false, {AIR, WATER}, {UP, UP, UP, UP}},
};

TEST(Catalogue, HoldsTheIntendedSpellsInOrder) {
    const std::vector<Spell> book = catalogue();
    // A spell added on one side only fails here, before the loop can index past the end of a
    // shorter book.
    ASSERT_EQ(book.size(), intended_spells.size());
    for (std::size_t i = 0; i < intended_spells.size(); ++i) {
        const Intended_spell& row = intended_spells[i];
        SCOPED_TRACE(row.name);
        const Spell& spell = book[i];
        EXPECT_EQ(spell.name, row.name);
        EXPECT_EQ(spell.damage, row.damage);
        EXPECT_EQ(spell.mana_cost, row.mana_cost);
        EXPECT_EQ(spell.health_cost, 0);
        // The floats are compared exactly, with no tolerance, so the catalogue must hold the same
        // float as the table.
        EXPECT_EQ(spell.precision, row.precision);
        EXPECT_EQ(spell.zone, row.zone);
        EXPECT_EQ(spell.element_list, row.elements);
        EXPECT_EQ(spell.combinaison, row.combinaison);
    }
}

TEST(Catalogue, SecondFillAppendsTheCatalogueAgain) {
    std::vector<Spell> book;
    init_spells(book);
    init_spells(book);
    const std::vector<std::string> once = names_of(catalogue());
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(names_of(book), twice);
    // The first spell of the second round, at index 6 after six spells, must have its codes too
    // and not just its name.
    EXPECT_EQ(book[once.size()].combinaison, book[0].combinaison);
}

TEST(Catalogue, InitSpellResetsHealthCostAndReplacesLists) {
    // Lightning starts with two elements and four codes, so lists that were appended to instead of
    // replaced would show up in the checks below.
    Spell spell = catalogue()[4];
    spell.health_cost = 7;
    init_spell(spell, "Mud", 3, 1, 0.25f, true, {EARTH}, {LEFT});
    EXPECT_EQ(spell.name, "Mud");
    EXPECT_EQ(spell.damage, 3);
    EXPECT_EQ(spell.mana_cost, 1);
    EXPECT_EQ(spell.health_cost, 0);
    EXPECT_EQ(spell.precision, 0.25f);
    EXPECT_TRUE(spell.zone);
    EXPECT_EQ(spell.element_list, std::vector<Elements>{EARTH});
    EXPECT_EQ(spell.combinaison, std::vector<int>{LEFT});
}

TEST(Roster, ThreeEnemiesWithTheirStatsAndBooks) {
    struct Row {
        const char* name;
        int xp;
        // Each of the first four numbers stands for both the maximum and the current value: an
        // enemy starts with its stats full.
        float health, shield, speed, tame, escape, menace;
        std::vector<std::string> spells;
    };
    const std::vector<Row> rows = {
        {"Emplialin", 60, 40, 50, 20, 50, 0.8f, 0.6f, {"Fire Ball", "Tailwind CSS", "Lightning"}},
        {"Arzkalin", 60, 70, 60, 10, 100, 1.0f, 0.5f, {"Tsunami", "Rolling Rock", "Lightning"}},
        {"Coindithaï", 32, 30, 15, 20, 10, 0.9f, 0.8f, {"Bubble"}},
    };
    const std::vector<Ennemy> ennemies = roster();
    ASSERT_EQ(ennemies.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const Ennemy& e = ennemies[i];
        const Row& row = rows[i];
        EXPECT_EQ(e.name, row.name);
        EXPECT_EQ(e.xp, row.xp);
        const std::vector<float> stats = {row.health, row.shield, row.speed, row.tame};
        EXPECT_EQ(std::vector<float>({e.max_health, e.max_shield, e.max_speed, e.max_tame}), stats);
        EXPECT_EQ(std::vector<float>({e.health, e.shield, e.speed, e.tame}), stats);
        EXPECT_EQ(e.escape, row.escape);
        EXPECT_EQ(e.menace, row.menace);
        EXPECT_EQ(names_of(e.spells), row.spells);
    }
    // The books hold whole copies of the catalogue spells.
    EXPECT_EQ(ennemies[0].spells[2].combinaison, catalogue()[4].combinaison);
    // The second spell of Arzkalin is Rolling Rock, which is at index 3 of the catalogue.
    EXPECT_EQ(ennemies[1].spells[1].mana_cost, catalogue()[3].mana_cost);
}

TEST(Roster, SecondCallAppendsThreeMore) {
    // An enemy already in the list must stay, and stay first: 1 + 3 + 3 gives the seven names
    // below.
    std::vector<Ennemy> ennemies = {test_ennemy("Sentinel", 1, 1)};
    create_ennemies(ennemies);
    create_ennemies(ennemies);
    const std::vector<std::string> names = {"Sentinel",  "Emplialin", "Arzkalin",  "Coindithaï",
                                            "Emplialin", "Arzkalin",  "Coindithaï"};
    EXPECT_EQ(names_of(ennemies), names);
}

TEST(Roster, InitEnnemyReplacesTheBook) {
    Ennemy ennemy = roster()[0];
    // The four stats get four different numbers, 4 to 7, so two of them stored in each other's
    // place would fail the check. The old book of three spells must give way to the single new
    // one.
    init_ennemy(ennemy, "Fresh", 3, 4, 5, 6, 7, 0.25f, 0.75f, {catalogue()[5]});
    EXPECT_EQ(ennemy.name, "Fresh");
    EXPECT_EQ(names_of(ennemy.spells), std::vector<std::string>{"Bubble"});
    EXPECT_EQ(std::vector<float>({ennemy.health, ennemy.shield, ennemy.speed, ennemy.tame}),
              std::vector<float>({4, 5, 6, 7}));
}

TEST(Roster, DefaultMageKeepsSpellsAlreadyInItsBook) {
    Player player;
    // init_default_mage appends to the book as init_spells does, so a player set up twice would
    // hold the catalogue twice.
    player.spells.push_back(test_spell("Old trick", 1, 1, 1.0f, false));
    init_default_mage(player);
    std::vector<std::string> expected = {"Old trick"};
    const std::vector<std::string> catalogue_names = names_of(catalogue());
    expected.insert(expected.end(), catalogue_names.begin(), catalogue_names.end());
    EXPECT_EQ(names_of(player.spells), expected);
}

TEST(Roster, DefaultMageValues) {
    const Player p = default_mage();
    EXPECT_EQ(p.name, "Tobrik le dieu");
    EXPECT_EQ(p.player_class, MAGE);
    EXPECT_EQ(p.xp, 0);
    // Energy is 0 out of a maximum of 0; the other stats start at their maximum as well.
    EXPECT_EQ(std::vector<float>({p.health, p.shield, p.speed, p.mana, p.energy}),
              std::vector<float>({50, 20, 10, 50, 0}));
    EXPECT_EQ(
        std::vector<float>({p.max_health, p.max_shield, p.max_speed, p.max_mana, p.max_energy}),
        std::vector<float>({50, 20, 10, 50, 0}));
    EXPECT_EQ(p.escape, 1.0f);
    EXPECT_EQ(p.menace, 0.7f);
    EXPECT_EQ(names_of(p.spells), names_of(catalogue()));
}

} // namespace
