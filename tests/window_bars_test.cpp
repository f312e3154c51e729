// Stat bars following a value: what changes, what never does, and the values no int holds.

#include "ui_elements.h"
#include "window_support.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

using window::same_bits;

// The bar centred in this 120 x 120 frame has a background 108 wide, from x = 246 to 354, and a
// fill that starts at x = 247. A full fill is 106 wide, so the widths expected below are value /
// max * 106.
const Rectangle frame = {240.0f, 90.0f, 120.0f, 120.0f};
const float nan = std::numeric_limits<float>::quiet_NaN();

// The maximum comes before the value, as in create_bar. Both are floats, so swapped arguments
// would still compile and turn 25 of 50 into 50 of 25.
Bar health_bar(float max, float value) {
    return create_bar(HEALTH, max, value, {0.5f, 0.5f}, frame);
}

// Bits are compared instead of using ==, which would take 0.0f and -0.0f for equal and would
// reject a NaN width that had not changed.
bool same_rect(const Rectangle& a, const Rectangle& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.width, b.width) &&
           same_bits(a.height, b.height);
}

// Every field, floats bit for bit.
void expect_same_bar(const Bar& expected, const Bar& actual) {
    EXPECT_TRUE(same_rect(expected.background, actual.background));
    EXPECT_TRUE(same_rect(expected.fill, actual.fill));
    EXPECT_TRUE(same_bits(expected.max, actual.max));
    EXPECT_TRUE(same_bits(expected.value, actual.value));
    EXPECT_TRUE(same_color(expected.color, actual.color));
    EXPECT_EQ(expected.text.text, actual.text.text);
    EXPECT_TRUE(same_bits(expected.text.position.x, actual.text.position.x));
    EXPECT_TRUE(same_bits(expected.text.position.y, actual.text.position.y));
    EXPECT_TRUE(same_bits(expected.text.font_size, actual.text.font_size));
    EXPECT_TRUE(same_bits(expected.text.spacing, actual.text.spacing));
    EXPECT_TRUE(same_color(expected.text.color, actual.text.color));
    EXPECT_TRUE(window::same_font(expected.text.font, actual.text.font));
}

// The expected fill width, NaN included.
void expect_width(float expected, float actual) {
    // EXPECT_FLOAT_EQ fails when both sides are NaN, so that case needs its own branch. Infinities
    // need none: two of the same sign compare equal.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << "width " << actual;
    } else {
        EXPECT_FLOAT_EQ(expected, actual);
    }
}

TEST(BarUpdate, SameValueLeavesTheBarUntouched) {
    // Besides an ordinary value, the list has an empty fill, a negative one, one past the maximum
    // and a value whose number reads "?", so the early exit is tried on each kind of caption and
    // width.
    for (const float value : {50.0f, 0.0f, -3.7f, 75.0f, 1e20f}) {
        SCOPED_TRACE("value " + std::to_string(value));
        Bar bar = health_bar(50.0f, value);
        const Bar before = bar;
        actualise_bar_progression(bar, value);
        expect_same_bar(before, bar);

        // draw_bar runs the same update before it draws, so an unchanged value must leave the bar
        // alone on this path too. raylib expects drawing calls between BeginDrawing and
        // EndDrawing.
        BeginDrawing();
        draw_bar(bar, value);
        EndDrawing();
        expect_same_bar(before, bar);

        // Nothing is formatted again: a caption written over stays as it is.
        bar.text.text = "stale";
        // Comparing fields cannot tell a skipped update from one that formats the same text again.
        // A caption no update would produce can: had the number been formatted, "stale" would be
        // gone.
        actualise_bar_progression(bar, value);
        EXPECT_EQ("stale", bar.text.text);
    }
}

TEST(BarUpdate, NewValueChangesFillAndCaptionOnly) {
    struct Case {
        float value;
        const char* caption;
        float width;
    };
    // The caption drops the fraction but the width keeps it: 37.9 of 50 reads "37/50" and fills
    // 37.9 / 50 * 106 = 80.348 pixels.
    const std::vector<Case> cases = {
        {25.0f, "25/50", 53.0f},
        {37.9f, "37/50", 80.348f},
        {0.5f, "0/50", 1.06f},
        // Truncated toward zero, not rounded down.
        {-0.5f, "0/50", -1.06f},
        {-3.7f, "-3/50", -7.844f},
        {0.0f, "0/50", 0.0f},
        // Longer than the first caption, still starting where the first one did.
        {1000000.0f, "1000000/50", 2120000.0f},
        // No int holds these: the number reads "?".
        {nan, "?/50", nan},
        {1e20f, "?/50", 2.12e20f},
        {-1e20f, "?/50", -2.12e20f},
        {std::numeric_limits<float>::infinity(), "?/50", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        // The bar starts at 50, a value no case uses; a case equal to it would count as unchanged
        // and test nothing.
        Bar bar = health_bar(50.0f, 50.0f);
        const Bar before = bar;
        actualise_bar_progression(bar, c.value);

        EXPECT_EQ(c.caption, bar.text.text);
        expect_width(c.width, bar.fill.width);
        // Compared by bits because one case stores NaN.
        EXPECT_TRUE(same_bits(c.value, bar.value));

        // Everything else stays, the caption's place above all.
        Bar rest = bar;
        // Putting the three fields that may change back to their old values lets one full
        // comparison prove that the others were not touched.
        rest.fill.width = before.fill.width;
        rest.value = before.value;
        rest.text.text = before.text.text;
        expect_same_bar(before, rest);
    }
}

TEST(BarUpdate, DrawBarUpdatesToo) {
    Bar bar = health_bar(50.0f, 50.0f);
    BeginDrawing();
    draw_bar(bar, 37.9f);
    EndDrawing();
    EXPECT_EQ("37/50", bar.text.text);
    EXPECT_FLOAT_EQ(80.348f, bar.fill.width);
    EXPECT_FLOAT_EQ(37.9f, bar.value);
}

TEST(BarUpdate, ValueAboveTheMaximumReachesPastTheBackground) {
    Bar bar = health_bar(50.0f, 50.0f);
    // At the maximum the fill ends one pixel inside the background.
    EXPECT_FLOAT_EQ(bar.background.x + bar.background.width - 1.0f, bar.fill.x + bar.fill.width);
    // The width is not clamped: 75 / 50 * 106 = 159, so the fill ends at 247 + 159 = 406, well
    // past the background's edge at 354.
    actualise_bar_progression(bar, 75.0f);
    EXPECT_FLOAT_EQ(159.0f, bar.fill.width);
    EXPECT_GT(bar.fill.x + bar.fill.width, bar.background.x + bar.background.width);
    EXPECT_EQ("75/50", bar.text.text);
}

TEST(BarCreate, ValuesNoWidthOrIntHolds) {
    struct Case {
        const char* what;
        float max;
        float value;
        const char* caption;
        float width;
    };
    // The widths follow float division: 0 / 0 gives NaN, 5 / 0 gives infinity, and 5 / 1e20 * 106
    // gives 5.3e-18. Either half of the caption can turn into "?" without affecting the other.
    const std::vector<Case> cases = {
        {"0 of 0, the default mage's energy", 0.0f, 0.0f, "0/0", nan},
        {"5 of 0", 0.0f, 5.0f, "5/0", std::numeric_limits<float>::infinity()},
        {"NaN value", 50.0f, nan, "?/50", nan},
        {"huge value", 50.0f, 1e20f, "?/50", 2.12e20f},
        {"huge maximum", 1e20f, 5.0f, "5/?", 5.3e-18f},
        {"NaN maximum", nan, 5.0f, "5/?", nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bar bar = health_bar(c.max, c.value);
        EXPECT_EQ(c.caption, bar.text.text);
        expect_width(c.width, bar.fill.width);
        // The rest of the layout does not depend on the values.
        EXPECT_FLOAT_EQ(247.0f, bar.fill.x);
        // The caption's x is left out because it depends on the measured width of the text.
        EXPECT_FLOAT_EQ(144.8f, bar.text.position.y);
    }
}

// NaN differs from everything, itself included: a NaN value is formatted on every update.
TEST(BarUpdate, NaNAlwaysUpdates) {
    Bar bar = health_bar(50.0f, nan);
    bar.text.text = "stale";
    actualise_bar_progression(bar, nan);
    EXPECT_EQ("?/50", bar.text.text);

    // Passing through an ordinary value shows that a stored NaN does not block later updates, and
    // that NaN can then replace a number.
    actualise_bar_progression(bar, 20.0f);
    EXPECT_EQ("20/50", bar.text.text);
    actualise_bar_progression(bar, nan);
    EXPECT_EQ("?/50", bar.text.text);
    EXPECT_TRUE(std::isnan(bar.value));
    bar.text.text = "stale";
    actualise_bar_progression(bar, nan);
    EXPECT_EQ("?/50", bar.text.text);
}

} // namespace
