// The window tests, the combat-loop tests and the soak test: the window's size, comparisons of
// raylib values and a frame read back from the screen. window_main.cpp opens the window.
#pragma once

#include "records.h"
#include "ui_elements.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace window {

inline constexpr int WIDTH = 1200;
inline constexpr int HEIGHT = 600;
inline const std::vector<float> screen = {1200.0f, 600.0f};

inline testing::AssertionResult color_is(Color expected, Color actual) {
    if (same_color(expected, actual)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "expected " << describe(expected) << ", got " << describe(actual);
}

// Single-precision equality of every field (within four units in the last place).
inline void expect_rect(const Rectangle& expected, const Rectangle& actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

// Bitwise equality, so that two NaNs compare equal and nothing is rounded away.
inline bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool same_font(const Font& a, const Font& b) {
    return a.texture.id == b.texture.id && a.baseSize == b.baseSize &&
           a.glyphCount == b.glyphCount && a.glyphs == b.glyphs && a.recs == b.recs;
}

// The frame just drawn, read back top-down; unloaded with the object.
struct Frame {
    Image image;
    Frame() : image(LoadImageFromScreen()) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
        UnloadImage(image);
    }
    [[nodiscard]] Color at(int x, int y) const {
        return GetImageColor(image, x, y);
    }
};

// Every pixel of the rectangle [x0, x1) x [y0, y1) has the colour; reports the first that has not.
inline testing::AssertionResult area_is(const Frame& frame, Color expected, int x0, int y0, int x1,
                                        int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color got = frame.at(x, y);
            if (!same_color(expected, got)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << describe(got) << ", expected "
                       << describe(expected);
            }
        }
    }
    return testing::AssertionSuccess();
}

} // namespace window
