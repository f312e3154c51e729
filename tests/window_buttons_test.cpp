// Buttons: the menu's three buttons and the layout rules of create_button.

#include "main.h"
#include "ui_elements.h"
#include "window_support.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

using window::color_is;
using window::expect_rect;

// Cases are filled in by position, so the order of the fields matters. Those up to screen describe
// the button asked for, and those from rect on are the expected result.
struct Button_case {
    const char* what;
    Button_types type;
    Button_sizes size;
    // The button's centre as fractions of the screen: {0.5, 0.6} on 1200 x 600 is the point (600,
    // 360).
    std::vector<float> position;
    std::string label;
    std::vector<float> screen;
    Rectangle rect;
    Color fill;
    Color ink;
    float font_size;
    // The caption's top edge is the button's centre minus half the font size: for a large button
    // centred at y = 300, 300 - 25 / 2 = 287.5.
    float caption_y;
    float caption_x; // worked out by hand from the width of raylib's default font
};

// Of the fields that describe the request, just the label is checked here. Type, size, position
// and screen show up through the rectangle, colours and caption they lead to.
void expect_button(const Button_case& c, const Button& b) {
    SCOPED_TRACE(c.what);
    expect_rect(c.rect, b.rect);
    EXPECT_TRUE(color_is(c.fill, b.color));
    EXPECT_EQ(c.label, b.text.text);
    EXPECT_TRUE(color_is(c.ink, b.text.color));
    EXPECT_FLOAT_EQ(c.font_size, b.text.font_size);
    EXPECT_FLOAT_EQ(c.caption_y, b.text.position.y);
    EXPECT_FLOAT_EQ(2.0f, b.text.spacing);
    // raylib loads its default font when the window opens, so this check relies on the window that
    // main keeps open around the tests.
    EXPECT_TRUE(window::same_font(GetFontDefault(), b.text.font));
    EXPECT_FLOAT_EQ(c.caption_x, b.text.position.x);
}

// Twice the test window in both directions, so what scales with the screen doubles and what is
// fixed stands out.
const std::vector<float> wide = {2400.0f, 1200.0f};

TEST(MenuButtons, CreateMenuLaysOutPlayOptionsQuit) {
    std::vector<Button> buttons;
    create_menu(buttons, window::screen);
    // create_menu chooses types, sizes and positions itself. The ones given here are not compared;
    // they record where the numbers come from, such as Options at 0.6 * 600 - 37.5 / 2 = 341.25.
    const std::vector<Button_case> expected = {
        {"Play",
         BUTTON_BLUE,
         LARGE,
         {0.5f, 0.5f},
         "Play",
         window::screen,
         {525.0f, 262.5f, 150.0f, 75.0f},
         BLUE,
         BLACK,
         25.0f,
         287.5f,
         575.0f},
        {"Options",
         BUTTON_GRAY,
         MEDIUM,
         {0.5f, 0.6f},
         "Options",
         window::screen,
         {562.5f, 341.25f, 75.0f, 37.5f},
         GRAY,
         BLACK,
         20.0f,
         350.0f,
         563.0f},
        {"Quit",
         BUTTON_RED,
         MEDIUM,
         {0.5f, 0.7f},
         "Quit",
         window::screen,
         {562.5f, 401.25f, 75.0f, 37.5f},
         RED,
         WHITE,
         20.0f,
         410.0f,
         581.0f},
    };
    // An assertion rather than an expectation: with fewer buttons, the loop would index past the
    // end of the list.
    ASSERT_EQ(expected.size(), buttons.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expect_button(expected[i], buttons[i]);
    }
}

TEST(MenuButtons, CreateMenuAppendsToWhatTheListHolds) {
    std::vector<Button> buttons;
    create_menu(buttons, window::screen);
    // The second call must add three more after the first three, so index 3 is the second "Play"
    // and index 5 the second "Quit". A caller that wants a fresh menu has to empty the list first.
    create_menu(buttons, window::screen);
    ASSERT_EQ(6u, buttons.size());
    EXPECT_EQ("Play", buttons[3].text.text);
    EXPECT_EQ("Quit", buttons[5].text.text);
}

TEST(CreateButton, TypesSizesAndScreens) {
    // Sides are fractions of the screen's: an eighth for large, a sixteenth for medium and a
    // thirty-second for small, giving 150 x 75, 75 x 37.5 and 37.5 x 18.75 at 1200 x 600. The wide
    // cases double these while the font stays at 25 or 20. An empty label has no width, so its
    // caption starts exactly at the centre, x = 600.
    const std::vector<Button_case> cases = {
        {"type outside the enum is red with a white caption",
         static_cast<Button_types>(7),
         MEDIUM,
         {0.5f, 0.5f},
         "Seven",
         window::screen,
         {562.5f, 281.25f, 75.0f, 37.5f},
         RED,
         WHITE,
         20.0f,
         290.0f,
         570.0f},
        {"negative type is red too",
         static_cast<Button_types>(-1),
         LARGE,
         {0.25f, 0.25f},
         "Neg",
         window::screen,
         {225.0f, 112.5f, 150.0f, 75.0f},
         RED,
         WHITE,
         25.0f,
         137.5f,
         278.0f},
        {"gray type has a black caption",
         BUTTON_GRAY,
         SMALL,
         {0.5f, 0.5f},
         "Gray",
         window::screen,
         {581.25f, 290.625f, 37.5f, 18.75f},
         GRAY,
         BLACK,
         15.0f,
         292.5f,
         583.0f},
        {"size outside the enum is small",
         BUTTON_BLUE,
         static_cast<Button_sizes>(7),
         {0.5f, 0.5f},
         "Big?",
         window::screen,
         {581.25f, 290.625f, 37.5f, 18.75f},
         BLUE,
         BLACK,
         15.0f,
         292.5f,
         585.0f},
        {"negative size is small",
         BUTTON_BLUE,
         static_cast<Button_sizes>(-3),
         {0.1f, 0.9f},
         "Low",
         window::screen,
         {101.25f, 530.625f, 37.5f, 18.75f},
         BLUE,
         BLACK,
         15.0f,
         532.5f,
         108.0f},
        {"large scales with the screen, its caption does not",
         BUTTON_BLUE,
         LARGE,
         {0.5f, 0.5f},
         "Play",
         wide,
         {1050.0f, 525.0f, 300.0f, 150.0f},
         BLUE,
         BLACK,
         25.0f,
         587.5f,
         1175.0f},
        {"medium scales with the screen",
         BUTTON_RED,
         MEDIUM,
         {0.5f, 0.7f},
         "Quit",
         wide,
         {1125.0f, 802.5f, 150.0f, 75.0f},
         RED,
         WHITE,
         20.0f,
         830.0f,
         1181.0f},
        {"empty label",
         BUTTON_GRAY,
         MEDIUM,
         {0.5f, 0.5f},
         "",
         window::screen,
         {562.5f, 281.25f, 75.0f, 37.5f},
         GRAY,
         BLACK,
         20.0f,
         290.0f,
         600.0f},
    };
    for (const Button_case& c : cases) {
        // The button is built from the case's own inputs, so a wrong number in a row shows up as a
        // failure under that row's name.
        expect_button(c, create_button(c.type, c.size, c.position, c.label, c.screen));
    }
}

// A caption of odd measured width m starts floor(m / 2) left of the centre: half a pixel right
// of exact centring. The widths are those of raylib's default font.
TEST(CreateButton, OddMeasuredWidthRoundsTheHalfDown) {
    struct Odd_case {
        Button_sizes size;
        const char* label;
        float caption_x;
    };
    // "Quit" is 27 pixels wide, so exact centring would start it at 586.5; whole-number halving
    // gives 600 - 13 = 587. An expected value computed with float division would be off by that
    // half pixel.
    const std::vector<Odd_case> cases = {
        {SMALL, "Quit", 587.0f},    // 27 pixels at 15: 600 - 13
        {SMALL, "Wm", 591.0f},      // 19 pixels at 15: 600 - 9
        {LARGE, "Play", 575.0f},    // 51 pixels at 25: 600 - 25
        {LARGE, "Options", 556.0f}, // 89 pixels at 25: 600 - 44
    };
    for (const Odd_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The centre is fixed at x = 600 for each case, so the expected x varies with the measured
        // width alone.
        const Button b = create_button(BUTTON_BLUE, c.size, {0.5f, 0.5f}, c.label, window::screen);
        EXPECT_FLOAT_EQ(c.caption_x, b.text.position.x);
    }
}

} // namespace
