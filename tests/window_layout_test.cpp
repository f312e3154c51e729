// Geometry of the combat screen: enemy positions, the panels and their texts and bars, one bar.

#include "combat_interface.h"
#include "ennemy.h"
#include "player.h"
#include "ui_elements.h"
#include "window_support.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

using window::color_is;
using window::expect_rect;

// The expected positions are pixels worked out by hand from the widths of raylib's default
// font at size 15: "Tobrik le dieu" 98, "Mage" 36, "Zo" 17, "Tamer" 44, "?" 9, "Emplialin" 56,
// "Coindithaï" 69; and "25/50" at size 10: 31. A text is centred by half its width, rounded
// down; an xp number starts its name's width plus two pixels per byte right of the name.

void expect_text(const std::string& string, Vector2 at, float size, const Text& t) {
    // The position is the top left corner of the text, not its centre. Colour, spacing and font
    // are the same for the texts of both kinds of panel, so they are fixed here instead of passed
    // in.
    EXPECT_EQ(string, t.text);
    EXPECT_FLOAT_EQ(at.x, t.position.x);
    EXPECT_FLOAT_EQ(at.y, t.position.y);
    EXPECT_FLOAT_EQ(size, t.font_size);
    EXPECT_FLOAT_EQ(2.0f, t.spacing);
    EXPECT_TRUE(color_is(YELLOW, t.color));
    EXPECT_TRUE(window::same_font(GetFontDefault(), t.font));
}

// One expected bar. The pointer refers to a bar inside a panel owned by the test, so that panel
// must outlive the check.
struct Bar_place {
    const char* what;
    const Bar* bar;
    float y;
    Color color;
    float max;
    float value;
};

// Bars of a 120-pixel-wide panel: 108 x 14.4 backgrounds at x = frame x + 6.
void expect_bars(const std::vector<Bar_place>& bars, float x) {
    for (const Bar_place& b : bars) {
        SCOPED_TRACE(b.what);
        // Width and height are the same for both kinds of panel, although one is 120 tall and the
        // other 90, because a bar's height follows the width of its frame.
        expect_rect({x, b.y, 108.0f, 14.4f}, b.bar->background);
        EXPECT_TRUE(color_is(b.color, b.bar->color));
        EXPECT_FLOAT_EQ(b.max, b.bar->max);
        EXPECT_FLOAT_EQ(b.value, b.bar->value);
    }
}

TEST(EnemyPositions, SpreadFromTheMiddleTowardsTheRight) {
    struct Case {
        int n;
        std::vector<std::vector<float>> positions;
    };
    // The x of position i is 0.5 + i * 0.5 / n, and y alternates between 0.5 and 0.25. With n = 4
    // the step is 0.125, giving 0.5, 0.625, 0.75 and 0.875, so the right edge is never reached.
    // Zero and negative counts give an empty list.
    const std::vector<Case> cases = {
        {-5, {}},
        {-1, {}},
        {0, {}},
        {1, {{0.5f, 0.5f}}},
        {2, {{0.5f, 0.5f}, {0.75f, 0.25f}}},
        {3, {{0.5f, 0.5f}, {0.6666667f, 0.25f}, {0.8333334f, 0.5f}}},
        {4, {{0.5f, 0.5f}, {0.625f, 0.25f}, {0.75f, 0.5f}, {0.875f, 0.25f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        const std::vector<std::vector<float>> got = generate_enemies_positions(c.n);
        // The sizes are asserted before indexing, here for the list and below for the two
        // coordinates of each position.
        ASSERT_EQ(c.positions.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(2u, got[i].size());
            EXPECT_FLOAT_EQ(c.positions[i][0], got[i][0]) << "position " << i;
            EXPECT_FLOAT_EQ(c.positions[i][1], got[i][1]) << "position " << i;
        }
    }
}

TEST(PlayerPanel, DefaultMageLayout) {
    const Player_stats p = create_player_stats(default_mage(), window::screen);

    // The panel is centred on (300, 150), a quarter of the way across and down the 1200 x 600
    // screen: 300 - 60 = 240 and 150 - 60 = 90.
    expect_rect({240.0f, 90.0f, 120.0f, 120.0f}, p.frame);
    {
        SCOPED_TRACE("name");
        expect_text("Tobrik le dieu", {251.0f, 94.5f}, 15.0f, p.name); // 300 - 98 / 2
    }
    {
        SCOPED_TRACE("xp");
        expect_text("0", {377.0f, 94.5f}, 15.0f, p.xp); // 251 + 98 + 2 * 14
    }
    {
        SCOPED_TRACE("class");
        expect_text("Mage", {282.0f, 109.5f}, 15.0f, p.player_class); // 300 - 36 / 2
    }
    // The tops are 16.8 apart and a bar is 14.4 tall, which leaves 2.4 pixels between bars. The
    // last one ends at 207.6, inside the panel's bottom edge at 210.
    expect_bars({{"health", &p.health, 126.0f, RED, 50.0f, 50.0f},
                 {"shield", &p.shield, 142.8f, GRAY, 20.0f, 20.0f},
                 {"speed", &p.speed, 159.6f, BLUE, 10.0f, 10.0f},
                 {"mana", &p.mana, 176.4f, GREEN, 50.0f, 50.0f},
                 {"energy", &p.energy, 193.2f, YELLOW, 0.0f, 0.0f}},
                246.0f);
    // A maximum of zero must still give a readable caption, even though the fill's width is then
    // NaN.
    EXPECT_EQ("0/0", p.energy.text.text);
}

// What the panel shows is the player's at creation: its own xp, class and current values.
TEST(PlayerPanel, ShowsThePlayersOwnValues) {
    // The values differ from the default mage's, so a panel that showed defaults would fail. The
    // maxima stay at 50, hence "25/50" with a fill of 25 / 50 * 106 = 53, and 12.5 mana cut to
    // "12/50".
    Player player = default_mage();
    player.name = "Zo";
    player.xp = 4217;
    player.player_class = TAMER;
    player.health = 25.0f;
    player.mana = 12.5f;
    const Player_stats p = create_player_stats(player, window::screen);

    expect_text("Zo", {292.0f, 94.5f}, 15.0f, p.name);             // 300 - 17 / 2
    expect_text("4217", {313.0f, 94.5f}, 15.0f, p.xp);             // 292 + 17 + 2 * 2
    expect_text("Tamer", {278.0f, 109.5f}, 15.0f, p.player_class); // 300 - 44 / 2
    EXPECT_EQ("25/50", p.health.text.text);
    EXPECT_FLOAT_EQ(53.0f, p.health.fill.width);
    EXPECT_EQ("12/50", p.mana.text.text);
}

TEST(PlayerPanel, ClassOutsideTheTableShowsQuestionMark) {
    // The largest 32-bit value is tried along with 6 and 7: read as signed it would be -1 and
    // could slip past a check of the upper bound alone.
    for (const std::uint32_t value : {6u, 7u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("class " + std::to_string(value));
        Player player = default_mage();
        player.player_class = static_cast<Classes>(value);
        const Player_stats p = create_player_stats(player, window::screen);
        expect_text("?", {296.0f, 109.5f}, 15.0f, p.player_class); // 300 - 9 / 2
    }
}

TEST(EnemyPanel, LayoutAtTheMiddle) {
    const Ennemy emplialin = roster().at(0);
    // The position is the panel's centre as fractions of the screen: (600, 300) less half of 120 x
    // 90 gives the corner (540, 255).
    const Ennemy_stats e = create_ennemy_stats(emplialin, {0.5f, 0.5f}, window::screen);

    expect_rect({540.0f, 255.0f, 120.0f, 90.0f}, e.frame);
    {
        SCOPED_TRACE("name");
        expect_text("Emplialin", {572.0f, 256.5f}, 15.0f, e.name); // 600 - 56 / 2
    }
    {
        // The smaller number shares the name's top edge and is placed by the name's size-15 width.
        SCOPED_TRACE("xp");
        expect_text("60", {646.0f, 256.5f}, 10.0f, e.xp); // 572 + 56 + 2 * 9
    }
    // The tops are 18 apart here, against 16.8 in the player's panel, because the spacing follows
    // the frame's height while the height of a bar does not.
    expect_bars({{"health", &e.health, 274.8f, RED, 40.0f, 40.0f},
                 {"shield", &e.shield, 292.8f, GRAY, 50.0f, 50.0f},
                 {"speed", &e.speed, 310.8f, BLUE, 20.0f, 20.0f},
                 {"tame", &e.tame, 328.8f, MAROON, 50.0f, 50.0f}},
                546.0f);
}

// The xp offset counts bytes, not letters: "Coindithaï" is ten letters and eleven bytes.
TEST(EnemyPanel, XpOffsetCountsBytesOfTheName) {
    const Ennemy coindithai = roster().at(2);
    // The offset checked below rests on this byte count, so the test stops if the name is stored
    // differently. Counting ten letters would put the number at 655 instead of 657.
    ASSERT_EQ(11u, coindithai.name.size());
    const Ennemy_stats e = create_ennemy_stats(coindithai, {0.5f, 0.5f}, window::screen);
    EXPECT_FLOAT_EQ(566.0f, e.name.position.x); // 600 - 69 / 2
    EXPECT_FLOAT_EQ(657.0f, e.xp.position.x);   // 566 + 69 + 2 * 11
    EXPECT_EQ("32", e.xp.text);
}

TEST(CombatInterface, RosterPanelsInListOrder) {
    const Fight fight = fight_between(default_mage(), roster(), window::screen);
    const std::vector<Ennemy_stats>& panels = fight.ennemies_stats;

    expect_rect({240.0f, 90.0f, 120.0f, 120.0f}, fight.player_stats.frame);
    EXPECT_EQ("Tobrik le dieu", fight.player_stats.name.text);
    // Three enemies give the centres (600, 300), (800, 150) and (1000, 300); taking away half of
    // 120 x 90 yields these corners.
    const std::vector<Rectangle> frames = {{540.0f, 255.0f, 120.0f, 90.0f},
                                           {740.0f, 105.0f, 120.0f, 90.0f},
                                           {940.0f, 255.0f, 120.0f, 90.0f}};
    ASSERT_EQ(frames.size(), panels.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("enemy " + std::to_string(i));
        expect_rect(frames[i], panels[i].frame);
        // Enemies and panels are matched by index alone, so both lists must keep the same order.
        // Code that removes an enemy has to remove the panel at the same index.
        EXPECT_EQ(fight.ennemies[i].name, panels[i].name.text);
        EXPECT_FLOAT_EQ(fight.ennemies[i].max_health, panels[i].health.max);
    }
}

TEST(CombatInterface, AppendsPanelsAndOverwritesThePlayers) {
    const Player mage = default_mage();
    const std::vector<Ennemy> one = {roster().at(1)};
    // The list already holds a panel for another enemy, placed away from the middle, so that an
    // overwritten or cleared list would be noticed.
    std::vector<Ennemy_stats> panels = {
        create_ennemy_stats(roster().at(0), {0.1f, 0.1f}, window::screen)};
    Player_stats player_stats;
    player_stats.name.text = "stale";
    create_combat_interface(mage, one, window::screen, panels, player_stats);

    EXPECT_EQ("Tobrik le dieu", player_stats.name.text);
    // Asserted first because panels[1] is read below.
    ASSERT_EQ(2u, panels.size());
    EXPECT_EQ("Emplialin", panels[0].name.text);
    EXPECT_EQ("Arzkalin", panels[1].name.text);
    // A single enemy is centred on the middle of the screen.
    expect_rect({540.0f, 255.0f, 120.0f, 90.0f}, panels[1].frame);
}

TEST(CombatInterface, NoEnemiesNoPanels) {
    // An empty enemy list is valid input: the player's panel is still built, in its usual place.
    const Fight fight = fight_between(default_mage(), {}, window::screen);
    EXPECT_TRUE(fight.ennemies_stats.empty());
    expect_rect({240.0f, 90.0f, 120.0f, 120.0f}, fight.player_stats.frame);
}

TEST(StatBar, CentredInItsFrame) {
    // The position is the bar's centre within the frame, here (300, 150). The background is 0.9
    // and 0.12 of the frame's width, 108 x 14.4, so its corner is (300 - 54, 150 - 7.2) = (246,
    // 142.8).
    const Bar b = create_bar(SHIELD, 50.0f, 25.0f, {0.5f, 0.5f}, {240.0f, 90.0f, 120.0f, 120.0f});
    expect_rect({246.0f, 142.8f, 108.0f, 14.4f}, b.background);
    // The fill sits one pixel inside the background on each side, which leaves 106 x 12.4 at full;
    // half of the maximum gives 53.
    expect_rect({247.0f, 143.8f, 53.0f, 12.4f}, b.fill);
    EXPECT_FLOAT_EQ(50.0f, b.max);
    EXPECT_FLOAT_EQ(25.0f, b.value);
    EXPECT_TRUE(color_is(GRAY, b.color));
    EXPECT_EQ("25/50", b.text.text);
    // The font size is the background's height less four pixels, and the text starts two pixels
    // below the background's top: 142.8 + 2 = 144.8.
    EXPECT_FLOAT_EQ(10.4f, b.text.font_size);
    // Measured at the integer size 10, drawn at 10.4.
    EXPECT_FLOAT_EQ(285.0f, b.text.position.x); // 300 - 31 / 2
    EXPECT_FLOAT_EQ(144.8f, b.text.position.y);
    EXPECT_FLOAT_EQ(2.0f, b.text.spacing);
    EXPECT_TRUE(color_is(WHITE, b.text.color));
    EXPECT_TRUE(window::same_font(GetFontDefault(), b.text.font));
}

// The height comes from the frame's width: a flat frame has bars as tall as a square one.
TEST(StatBar, HeightFollowsTheFramesWidth) {
    // Position {0, 1} puts the centre on the frame's bottom left corner, (100, 70). The 180 x 24
    // background then starts at (100 - 90, 70 - 12) = (10, 58), outside the frame: nothing keeps a
    // bar within it.
    const Bar b = create_bar(HEALTH, 10.0f, 10.0f, {0.0f, 1.0f}, {100.0f, 50.0f, 200.0f, 20.0f});
    expect_rect({10.0f, 58.0f, 180.0f, 24.0f}, b.background);
    expect_rect({11.0f, 59.0f, 178.0f, 22.0f}, b.fill);
    EXPECT_FLOAT_EQ(20.0f, b.text.font_size);
}

TEST(StatBar, TypeColors) {
    struct Case {
        // An int rather than a Stats, so that the table can hold numbers that name no stat.
        int type;
        Color color;
    };
    // The last three cases cover a type above the named ones, a negative one and a distant one;
    // each falls back to black.
    const std::vector<Case> cases = {{HEALTH, RED}, {SHIELD, GRAY},   {SPEED, BLUE},
                                     {MANA, GREEN}, {ENERGY, YELLOW}, {TAME, MAROON},
                                     {6, BLACK},    {-1, BLACK},      {1000, BLACK}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_TRUE(color_is(c.color, type_color(static_cast<Stats>(c.type))));
        // The colour is checked on a finished bar as well as from type_color, so the two cannot
        // drift apart. Value and maximum are both 1 to keep the bar ordinary.
        const Bar b = create_bar(static_cast<Stats>(c.type), 1.0f, 1.0f, {0.5f, 0.5f},
                                 {0.0f, 0.0f, 120.0f, 120.0f});
        EXPECT_TRUE(color_is(c.color, b.color));
    }
}

} // namespace
