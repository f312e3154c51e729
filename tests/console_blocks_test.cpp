// Status blocks, spell listings, the catalogue and the roster.

#include "console_support.h"
#include "ennemy.h"
#include "player.h"
#include "spells.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Blocks = Console;

TEST_F(Blocks, StatusBlocksAndListingsLineByLine) {
    const Player mage = default_mage();
    const std::vector<Ennemy> ennemies = roster();
    const std::vector<Spell> book = catalogue();
    struct Row {
        const char* what;
        std::function<void()> print;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        {"default mage", [&] { print_player(mage); }, mage_block},
        {"Emplialin", [&] { print_ennemy(ennemies[0]); }, emplialin_block},
        {"Arzkalin", [&] { print_ennemy(ennemies[1]); }, arzkalin_block},
        {"Coindithai", [&] { print_ennemy(ennemies[2]); }, coindithai_block},
        {"Fire Ball", [&] { print_spell(book[0]); }, fire_ball_listing},
        {"Tsunami", [&] { print_spell(book[1]); }, tsunami_listing},
        {"Tailwind CSS", [&] { print_spell(book[2]); }, tailwind_listing},
        {"Rolling Rock", [&] { print_spell(book[3]); }, rolling_rock_listing},
        {"Lightning", [&] { print_spell(book[4]); }, lightning_listing},
        {"Bubble", [&] { print_spell(book[5]); }, bubble_listing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        forget_printed();
        row.print();
        EXPECT_EQ(printed(), text_of(row.lines));
    }
}

TEST_F(Blocks, CurrentValuesAndFractionsPrintInDefaultFormat) {
    Player player = default_mage();
    player.health = 37.5f;
    player.shield = -2.0f;
    player.speed = 0.0f;
    player.escape = 0.25f;
    player.menace = 0.0f;
    print_player(player);
    const std::vector<std::string> lines = lines_of(printed());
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
    const std::vector<Row> rows = {{1, "Alchimist"}, {5, "Tamer"}, {6, "?"}, {4000000000u, "?"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        forget_printed();
        Player player = default_mage();
        player.player_class = static_cast<Classes>(row.value);
        print_player(player);
        std::vector<std::string> expected = mage_block;
        expected[1] = row.shown;
        EXPECT_EQ(printed(), text_of(expected));
    }
}

TEST_F(Blocks, UnknownElementOrCodePrintsQuestionMark) {
    Spell spell;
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
    for (const Row row : {Row{3, true}, Row{1, true}, Row{0, false}, Row{-4, false}}) {
        SCOPED_TRACE(row.health_cost);
        forget_printed();
        Spell spell = catalogue()[3];
        spell.health_cost = row.health_cost;
        print_spell(spell);
        std::vector<std::string> expected = rolling_rock_listing;
        if (row.line) {
            expected.insert(expected.begin() + 3,
                            "Health cost : " + std::to_string(row.health_cost));
        }
        EXPECT_EQ(printed(), text_of(expected));
    }
}

TEST_F(Blocks, EmptyListsPrintTheirLabelsAlone) {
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
    print_spell_book({});
    EXPECT_EQ(printed(), "");
}

TEST_F(Blocks, SpellBookListsEverySpellInOrder) {
    print_spell_book(catalogue());
    EXPECT_EQ(printed(), book_listing());
}

// The catalogue and the roster.

TEST(Catalogue, SixSpellsInOrder) {
    struct Row {
        const char* name;
        int damage;
        int mana_cost;
        float precision;
        bool zone;
        std::vector<Elements> elements;
        std::vector<int> combinaison;
    };
    const std::vector<Row> rows = {
        {"Fire Ball", 10, 5, 0.8f, true, {FIRE}, {UP, RIGHT, UP}},
        {"Tsunami", 15, 8, 1.0f, true, {WATER}, {UP, DOWN, RIGHT}},
        {"Tailwind CSS", 8, 4, 0.8f, false, {AIR}, {UP, UP, UP}},
        {"Rolling Rock", 15, 13, 0.7f, false, {EARTH}, {DOWN, UP, LEFT}},
        {"Lightning", 20, 10, 0.8f, false, {AIR, FIRE}, {DOWN, UP, LEFT, UP}},
        {"Bubble", 5, 2, 1.0f, false, {AIR, WATER}, {UP, UP, UP, UP}},
    };
    const std::vector<Spell> book = catalogue();
    ASSERT_EQ(book.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        const Spell& spell = book[i];
        EXPECT_EQ(spell.name, rows[i].name);
        EXPECT_EQ(spell.damage, rows[i].damage);
        EXPECT_EQ(spell.mana_cost, rows[i].mana_cost);
        EXPECT_EQ(spell.health_cost, 0);
        EXPECT_EQ(spell.precision, rows[i].precision);
        EXPECT_EQ(spell.zone, rows[i].zone);
        EXPECT_EQ(spell.element_list, rows[i].elements);
        EXPECT_EQ(spell.combinaison, rows[i].combinaison);
    }
}

const std::vector<std::string> catalogue_names = {"Fire Ball",    "Tsunami",   "Tailwind CSS",
                                                  "Rolling Rock", "Lightning", "Bubble"};

TEST(Catalogue, SecondFillAppendsTheCatalogueAgain) {
    std::vector<Spell> book;
    init_spells(book);
    init_spells(book);
    std::vector<std::string> twice = catalogue_names;
    twice.insert(twice.end(), catalogue_names.begin(), catalogue_names.end());
    EXPECT_EQ(names_of(book), twice);
    EXPECT_EQ(book[6].combinaison, book[0].combinaison);
}

TEST(Catalogue, InitSpellResetsHealthCostAndReplacesLists) {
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
    EXPECT_EQ(ennemies[1].spells[1].mana_cost, 13);
}

TEST(Roster, SecondCallAppendsThreeMore) {
    std::vector<Ennemy> ennemies = {test_ennemy("Sentinel", 1, 1)};
    create_ennemies(ennemies);
    create_ennemies(ennemies);
    const std::vector<std::string> names = {"Sentinel",  "Emplialin", "Arzkalin",  "Coindithaï",
                                            "Emplialin", "Arzkalin",  "Coindithaï"};
    EXPECT_EQ(names_of(ennemies), names);
}

TEST(Roster, InitEnnemyReplacesTheBook) {
    Ennemy ennemy = roster()[0];
    init_ennemy(ennemy, "Fresh", 3, 4, 5, 6, 7, 0.25f, 0.75f, {catalogue()[5]});
    EXPECT_EQ(ennemy.name, "Fresh");
    EXPECT_EQ(names_of(ennemy.spells), std::vector<std::string>{"Bubble"});
    EXPECT_EQ(std::vector<float>({ennemy.health, ennemy.shield, ennemy.speed, ennemy.tame}),
              std::vector<float>({4, 5, 6, 7}));
}

TEST(Roster, DefaultMageKeepsSpellsAlreadyInItsBook) {
    Player player;
    player.spells.push_back(test_spell("Old trick", 1, 1, 1.0f, false));
    init_default_mage(player);
    std::vector<std::string> expected = {"Old trick"};
    expected.insert(expected.end(), catalogue_names.begin(), catalogue_names.end());
    EXPECT_EQ(names_of(player.spells), expected);
}

TEST(Roster, DefaultMageValues) {
    const Player p = default_mage();
    EXPECT_EQ(p.name, "Tobrik le dieu");
    EXPECT_EQ(p.player_class, MAGE);
    EXPECT_EQ(p.xp, 0);
    EXPECT_EQ(std::vector<float>({p.health, p.shield, p.speed, p.mana, p.energy}),
              std::vector<float>({50, 20, 10, 50, 0}));
    EXPECT_EQ(
        std::vector<float>({p.max_health, p.max_shield, p.max_speed, p.max_mana, p.max_energy}),
        std::vector<float>({50, 20, 10, 50, 0}));
    EXPECT_EQ(p.escape, 1.0f);
    EXPECT_EQ(p.menace, 0.7f);
    EXPECT_EQ(names_of(p.spells), catalogue_names);
}

} // namespace
