// The random draws. Nothing can be seeded, so the bounds are several standard deviations wide.

#include "guard.h"
#include "utilities.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(RandomSuccess, ZeroNeverAndOneAlways) {
    for (int i = 0; i < 3000; ++i) {
        ASSERT_FALSE(random_success(0.0f)) << "draw " << i;
        ASSERT_TRUE(random_success(1.0f)) << "draw " << i;
    }
}

TEST(RandomSuccess, HalfIsTrueHalfTheTime) {
    guard::start_step(guard::SLOW_TEST_LIMIT, "30000 draws");
    // 30000 draws at 0.5: sigma about 87, so 6 sigma is 520.
    int successes = 0;
    for (int i = 0; i < 30000; ++i) {
        successes += random_success(0.5f) ? 1 : 0;
    }
    EXPECT_GE(successes, 15000 - 520);
    EXPECT_LE(successes, 15000 + 520);
}

TEST(RandomChoice, ThreeElementsUniformWhateverTheyHold) {
    guard::start_step(guard::SLOW_TEST_LIMIT, "60000 draws");
    // 30000 draws among three: 10000 each, sigma about 82, so 6 sigma is 490.
    for (const std::vector<int>& values : {std::vector<int>{0, 0, 0}, std::vector<int>{7, 8, 9}}) {
        SCOPED_TRACE(::testing::PrintToString(values));
        std::array<int, 3> counts{};
        for (int i = 0; i < 30000; ++i) {
            const int index = random_choice(values);
            ASSERT_GE(index, 0);
            ASSERT_LE(index, 2);
            ++counts[static_cast<std::size_t>(index)];
        }
        for (const int count : counts) {
            EXPECT_GE(count, 10000 - 490);
            EXPECT_LE(count, 10000 + 490);
        }
    }
}

TEST(RandomChoice, OneElementIsAlwaysIndexZero) {
    for (const int value : {0, 5, -3}) {
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(random_choice({value}), 0) << "value " << value;
        }
    }
}

TEST(RandomChoice, TwoElementsStayInRange) {
    std::array<int, 2> counts{};
    for (int i = 0; i < 3000; ++i) {
        const int index = random_choice({4, 4});
        ASSERT_TRUE(index == 0 || index == 1) << index;
        ++counts[static_cast<std::size_t>(index)];
    }
    // 3000 draws at 0.5: sigma about 27, so 6 sigma is 165.
    EXPECT_GE(counts[0], 1500 - 165);
    EXPECT_LE(counts[0], 1500 + 165);
}

} // namespace
