// The main-mode block colours: every value stands apart from the values next to it, for normal
// vision and for the common colour blindness forms, and keeps its white number legible.
#include <gtest/gtest.h>

#include <string>

#include "app/palette.h"
#include "palette_check/colour_vision.h"

namespace dl {
namespace {

constexpr Deficiency kVisions[] = {Deficiency::None, Deficiency::Protanopia,
                                   Deficiency::Deuteranopia, Deficiency::Tritanopia};

Rgb8 ToRgb8(const palette::Rgba& c) {
    return {c.r, c.g, c.b};
}

std::string ValueName(size_t index) {
    return std::to_string(1LL << index);
}

// The distance formula against published reference pairs (Sharma, Wu and Dalal, 2005), the
// hard cases of its hue and chroma terms included.
TEST(ColourVisionTest, Ciede2000MatchesTheReferencePairs) {
    struct Pair {
        Lab one, other;
        double expected;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(ColourVision::Ciede2000(p.one, p.other), p.expected, 1e-4);
        EXPECT_NEAR(ColourVision::Ciede2000(p.other, p.one), p.expected, 1e-4);
    }
}

// The simulation merges what each form confuses and keeps apart what it still sees.
TEST(ColourVisionTest, EachFormMergesItsOwnConfusionColours) {
    const Rgb8 amber{195, 139, 0}, green{44, 150, 0};   // red-green confusion
    const Rgb8 blue{60, 130, 200}, jade{60, 160, 110};  // blue-green confusion
    const double amberGreen = ColourVision::Distance(amber, green);
    const double blueJade = ColourVision::Distance(blue, jade);
    EXPECT_LT(ColourVision::Distance(amber, green, Deficiency::Protanopia), amberGreen / 3);
    EXPECT_GT(ColourVision::Distance(amber, green, Deficiency::Tritanopia), amberGreen / 2);
    EXPECT_LT(ColourVision::Distance(blue, jade, Deficiency::Tritanopia), blueJade / 3);
    EXPECT_GT(ColourVision::Distance(blue, jade, Deficiency::Deuteranopia), blueJade / 2);
    for (Deficiency d : kVisions) {
        SCOPED_TRACE(ColourVision::Name(d));
        const Rgb8 white = ColourVision::Simulate({255, 255, 255}, d);
        EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
        const Rgb8 black = ColourVision::Simulate({0, 0, 0}, d);
        EXPECT_EQ(black.r + black.g + black.b, 0);
    }
}

// Neighbouring values must be told apart at a glance: the next value by a wide margin, the one
// after by a clear one, in every vision; and every block stands out from the lane behind it.
TEST(BlockPaletteTest, NeighbouringValuesStandApartInEveryVision) {
    struct Rule {
        size_t step;
        double normal, simulated;
    };
    const Rule rules[] = {{1, 25, 15}, {2, 18, 10}, {3, 10, 0}};
    const auto& colours = palette::blockColors;
    const Rgb8 lane = ToRgb8(palette::laneDefault);
    for (size_t i = 1; i < colours.size(); ++i) {
        const Rgb8 colour = ToRgb8(colours[i]);
        for (Deficiency d : kVisions) {
            EXPECT_GE(ColourVision::Distance(colour, lane, d), 10)
                << ValueName(i) << " on the lane, " << ColourVision::Name(d);
            for (const Rule& rule : rules) {
                if (i + rule.step >= colours.size()) continue;
                const double least = d == Deficiency::None ? rule.normal : rule.simulated;
                EXPECT_GE(ColourVision::Distance(colour, ToRgb8(colours[i + rule.step]), d), least)
                    << ValueName(i) << " and " << ValueName(i + rule.step) << ", "
                    << ColourVision::Name(d);
            }
        }
    }
}

// The numbers are white with a dark outline; the face behind them stays dark enough for them.
TEST(BlockPaletteTest, WhiteNumbersStayLegibleOnEveryValue) {
    for (size_t i = 1; i < palette::blockColors.size(); ++i)
        EXPECT_GE(ColourVision::ContrastWithWhite(ToRgb8(palette::blockColors[i])), 2.6)
            << ValueName(i);
}

}  // namespace
}  // namespace dl
