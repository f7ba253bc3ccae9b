/*
 * Pins down the static generator: a seed fixes the whole sequence, integer ranges include the low
 * bound and exclude the high one, and large samples spread evenly. The tests share one generator
 * state, so a test that relies on particular numbers seeds it just before drawing; a draw slipped
 * in between would shift those that follow.
 */
#include "platform/services/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace dl {
namespace {

std::vector<uint32_t> Draw(int count) {
    std::vector<uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::NextUInt32());
    return values;
}

// The sequence is part of the replay format (--seed): these numbers (PCG32, checked against the
// reference implementation) must be the same on every compiler, library and machine. If this
// test changes, recorded bot games stop replaying.
TEST(RandomTest, SeedGivesTheSameSequenceEverywhere) {
    Random::Seed(42);
    EXPECT_EQ(Draw(4), (std::vector<uint32_t>{0x713066eau, 0x3c7a0d56u, 0xf424216au, 0x25c89145u}));
    Random::Seed(42);
    const auto first = Draw(100);
    Random::Seed(42);
    EXPECT_EQ(Draw(100), first);
    Random::Seed(43);
    EXPECT_NE(Draw(100), first);
}

TEST(RandomTest, RangeStaysInsideHalfOpenBounds) {
    Random::Seed(7);
    // INT_MIN to INT_MAX is 4294967295 wide, more than an int holds, so this row fails if the
    // width is worked out in int.
    const std::vector<std::pair<int, int>> ranges = {
        {0, 1},      {0, 5}, {2, 4}, {-3, 3}, {-10, -9}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX},
        {0, 1 << 30}};
    for (const auto& [low, high] : ranges) {
        SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
        bool sawLow = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(low, high);
            ASSERT_GE(v, low);
            ASSERT_LT(v, high);
            sawLow |= v == low;
        }
        // Just the narrow ranges must hit their low end: 2000 draws over at most 10 values all but
        // surely reach it. The subtraction is widened first because INT_MAX - INT_MIN overflows
        // int.
        if (static_cast<long long>(high) - low <= 10) {
            EXPECT_TRUE(sawLow);
        }
    }
}

TEST(RandomTest, EmptyRangeGivesItsMinimum) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, RangeAndValueAreEvenlySpread) {
    Random::Seed(123);
    constexpr int kDraws = 70000;
    std::array<int, 7> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<size_t>(Random::Range(0, 7))];
    // Each bucket expects 10000 draws; one holding 10100 adds 100 * 100 / 10000 = 1.
    double chiSquare = 0;
    for (const int c : counts)
        chiSquare += (c - kDraws / 7.0) * (c - kDraws / 7.0) / (kDraws / 7.0);
    EXPECT_LT(chiSquare, 22.46);  // p = 0.001 for 6 degrees of freedom

    double sum = 0;
    float lowest = 1, highest = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    // About 70 of the 70000 draws should fall in each outer thousandth.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomTest, SeedFromEntropyReturnsAReplayableSeed) {
    const uint64_t seed = Random::SeedFromEntropy();
    const auto first = Draw(10);
    Random::Seed(seed);
    EXPECT_EQ(Draw(10), first);
}

}  // namespace
}  // namespace dl
