// The combat screen as drawn: colours read back from the frame at places the layout fixes.

#include "combat_interface.h"
#include "ennemy.h"
#include "player.h"
#include "ui_elements.h"
#include "window_support.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

using window::area_is;
using window::color_is;
using window::Frame;

// Panels of a fresh fight in the 1200 x 600 window, in whole pixels.
struct Box {
    int x, y, w, h;
};
const Box player_box = {240, 90, 120, 120};
const std::vector<Box> enemy_boxes = {
    {540, 255, 120, 90}, {740, 105, 120, 90}, {940, 255, 120, 90}};

// Top edges of the bar backgrounds; every background is 108 x 14.4 at the panel's x + 6.
const std::vector<float> player_bar_tops = {126.0f, 142.8f, 159.6f, 176.4f, 193.2f};
const std::vector<float> enemy_bar_offsets = {19.8f, 37.8f, 55.8f, 73.8f};

Fight fresh_fight() {
    return fight_between(default_mage(), roster(), window::screen);
}

// A frame of the size of the window.
void check_size(const Frame& frame) {
    ASSERT_EQ(window::WIDTH, frame.image.width);
    ASSERT_EQ(window::HEIGHT, frame.image.height);
}

// The margins of a panel, left and right of its bars and below the last one, hold its colour.
void expect_panel(const Frame& frame, const Box& b, Color color) {
    const int mid = b.y + b.h / 2;
    EXPECT_TRUE(color_is(color, frame.at(b.x + 1, mid))) << "left margin";
    EXPECT_TRUE(color_is(color, frame.at(b.x + 4, b.y + b.h - 10))) << "left margin, low";
    EXPECT_TRUE(color_is(color, frame.at(b.x + b.w - 3, mid))) << "right margin";
    EXPECT_TRUE(color_is(color, frame.at(b.x + b.w / 2, b.y + b.h - 1))) << "bottom margin";
    EXPECT_TRUE(color_is(color, frame.at(b.x + 1, b.y + 1))) << "top left corner";
}

// The one-pixel left border of every background is white, beside the fill.
void expect_bar_borders(const Frame& frame, int x, const std::vector<float>& tops) {
    for (const float top : tops) {
        SCOPED_TRACE("bar at y " + std::to_string(top));
        const int mid = static_cast<int>(top + 7.2f);
        EXPECT_TRUE(color_is(WHITE, frame.at(x, mid)));
        EXPECT_TRUE(color_is(WHITE, frame.at(x, mid - 3)));
    }
}

// A full health fill is red over all of its 106 pixels; its top row lies above the caption.
void expect_full_health(const Frame& frame, int bar_x, float bar_top) {
    // The first row whose centre lies inside the fill, which starts one pixel below the top.
    const int row = static_cast<int>(std::ceil(bar_top + 0.5f));
    EXPECT_TRUE(area_is(frame, RED, bar_x + 1, row, bar_x + 107, row + 1));
    EXPECT_TRUE(color_is(WHITE, frame.at(bar_x + 107, row))) << "right border";
}

// Black right of the player's panel up to x_end, but for its xp number: the default mage's "0"
// starts at x = 377, right of the name, and is 7 pixels wide at size 15 in raylib's default
// font, so with its spacing it reaches x = 386, past the panel's right edge; its line ends at
// y = 94.5 + 16.
void expect_black_right_of_player(const Frame& frame, int x_end) {
    const Box& p = player_box;
    constexpr int XP_RIGHT = 386;
    constexpr int TEXT_BOTTOM = 110;
    EXPECT_TRUE(area_is(frame, BLACK, p.x + p.w, TEXT_BOTTOM, x_end, p.y + p.h))
        << "right of the panel, below the texts";
    EXPECT_TRUE(area_is(frame, BLACK, std::max(p.x + p.w, XP_RIGHT), p.y, x_end, TEXT_BOTTOM))
        << "right of the xp number";
}

TEST(CombatPicture, FreshFight) {
    Fight fight = fresh_fight();
    draw_fight(fight);
    const Frame frame;
    check_size(frame);

    {
        SCOPED_TRACE("player panel");
        expect_panel(frame, player_box, BLUE);
        expect_bar_borders(frame, player_box.x + 6, player_bar_tops);
        expect_full_health(frame, player_box.x + 6, player_bar_tops[0]);
        // 0 of 0 energy: the fill is NaN and draws nothing, so the background shows.
        EXPECT_TRUE(area_is(frame, WHITE, 250, 196, 270, 205));
        // The other fills at full: shield gray, speed blue, mana green (left part, clear of text).
        EXPECT_TRUE(color_is(GRAY, frame.at(250, 144)));
        EXPECT_TRUE(color_is(BLUE, frame.at(250, 161)));
        EXPECT_TRUE(color_is(GREEN, frame.at(250, 178)));
    }
    for (std::size_t i = 0; i < enemy_boxes.size(); ++i) {
        SCOPED_TRACE("enemy panel " + std::to_string(i));
        const Box& b = enemy_boxes[i];
        expect_panel(frame, b, PURPLE);
        std::vector<float> tops;
        for (const float offset : enemy_bar_offsets) {
            tops.push_back(static_cast<float>(b.y) + offset);
        }
        expect_bar_borders(frame, b.x + 6, tops);
        expect_full_health(frame, b.x + 6, tops[0]);
        EXPECT_TRUE(color_is(MAROON, frame.at(b.x + 10, static_cast<int>(tops[3]) + 3)));
    }
    // Black between the panels and around them.
    for (const Vector2 p : std::vector<Vector2>{{10, 10},
                                                {450, 300},
                                                {700, 300},
                                                {800, 250},
                                                {900, 150},
                                                {1100, 300},
                                                {600, 100},
                                                {300, 400},
                                                {1190, 590},
                                                {600, 500}}) {
        EXPECT_TRUE(color_is(BLACK, frame.at(static_cast<int>(p.x), static_cast<int>(p.y))))
            << "at (" << p.x << ", " << p.y << ")";
    }
    expect_black_right_of_player(frame, 538);
    EXPECT_TRUE(area_is(frame, BLACK, 362, 0, 538, player_box.y)) << "above, up to enemy 0";
    EXPECT_TRUE(area_is(frame, BLACK, 362, 212, 538, 600)) << "below, up to enemy 0";
    EXPECT_TRUE(area_is(frame, BLACK, 0, 350, 1200, 600)) << "below the panels";
}

// The first enemy leaves with its panel: its place turns black, the others stay where they were
// and show their own enemy's values.
TEST(CombatPicture, RemovedEnemyLeavesABlackPlace) {
    Fight fight = fresh_fight();
    draw_fight(fight);
    fight.ennemies.erase(fight.ennemies.begin());
    fight.ennemies_stats.erase(fight.ennemies_stats.begin());
    // Arzkalin, now first, is at half health (35 of 70): its fill ends at x 747 + 53.
    fight.ennemies[0].health = 35.0f;
    draw_fight(fight);
    const Frame frame;
    check_size(frame);

    const Box& gone = enemy_boxes[0];
    EXPECT_TRUE(area_is(frame, BLACK, gone.x, gone.y, gone.x + gone.w, gone.y + gone.h));
    for (std::size_t i = 1; i < enemy_boxes.size(); ++i) {
        SCOPED_TRACE("enemy panel " + std::to_string(i));
        expect_panel(frame, enemy_boxes[i], PURPLE);
    }
    const int row = 105 + 21; // the top row of Arzkalin's health fill
    EXPECT_TRUE(area_is(frame, RED, 747, row, 800, row + 1));
    EXPECT_TRUE(area_is(frame, WHITE, 800, row, 853, row + 1));
    // Coindithaï keeps its full health.
    expect_full_health(frame, 946, 255.0f + enemy_bar_offsets[0]);
    expect_panel(frame, player_box, BLUE);
}

TEST(CombatPicture, NoEnemiesDrawsThePlayerPanelAlone) {
    Fight fight = fight_between(default_mage(), {}, window::screen);
    draw_fight(fight);
    const Frame frame;
    check_size(frame);

    expect_panel(frame, player_box, BLUE);
    const Box& p = player_box;
    EXPECT_TRUE(area_is(frame, BLACK, 0, 0, window::WIDTH, p.y)) << "above";
    EXPECT_TRUE(area_is(frame, BLACK, 0, p.y + p.h, window::WIDTH, window::HEIGHT)) << "below";
    EXPECT_TRUE(area_is(frame, BLACK, 0, p.y, p.x, p.y + p.h)) << "left";
    expect_black_right_of_player(frame, window::WIDTH);
}

} // namespace
