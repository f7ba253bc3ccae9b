// Runs of pixels: a raster coded and read back gives every pixel as it was, long runs take
// little room, and words that are not a whole coding of the raster (a damaged file) are told.
#include "runtime/sdl/run_coded_raster.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace dl {
namespace {

// A card: clear corners, a border, a face of one colour per row, and a row of noise.
std::vector<uint32_t> Card(int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
            const bool border = x < 2 || x >= w - 2 || y < 2 || y >= h - 2;
            uint32_t p = corner   ? 0
                         : border ? 0x80A9A2DEu
                                  : 0xFF000000u | static_cast<uint32_t>(0x101010 * (y % 16));
            if (y == h / 2) p = 0xFF000000u | static_cast<uint32_t>(x * 2654435761u >> 8);
            if (y == 1 && x == w / 2) p = 0x00FFFFFFu;  // clear, but not the clear pixel
            pixels[static_cast<size_t>(y) * w + x] = p;
        }
    return pixels;
}

TEST(RunCodedRasterTest, GivesBackEveryPixelAndTakesLittleRoom) {
    const int w = 120, h = 40;
    const std::vector<uint32_t> card = Card(w, h);
    const std::vector<uint32_t> words = RunCodedRaster::Encode(card.data(), w, w, h);
    ASSERT_TRUE(RunCodedRaster::Valid(words.data(), words.size(), w, h));
    std::vector<uint32_t> back(card.size(), 0x12345678u);
    for (int y = 0; y < h; ++y)
        RunCodedRaster::DecodeRow(words.data(), y, 0, w, back.data() + static_cast<size_t>(y) * w);
    EXPECT_EQ(back, card);
    // A part of a row, and single pixels.
    std::vector<uint32_t> part(50);
    RunCodedRaster::DecodeRow(words.data(), h / 2, 37, 87, part.data());
    EXPECT_EQ(part, std::vector<uint32_t>(card.begin() + (h / 2) * w + 37,
                                          card.begin() + (h / 2) * w + 87));
    EXPECT_EQ(RunCodedRaster::PixelAt(words.data(), w / 2, 1), 0x00FFFFFFu);
    EXPECT_EQ(RunCodedRaster::PixelAt(words.data(), 0, 0), 0u);
    // All but the noise row in long runs: well under a tenth of the pixels' words besides it.
    EXPECT_LT(words.size(), static_cast<size_t>(w) + card.size() / 10);
}

TEST(RunCodedRasterTest, TellsWordsThatAreNotAWholeCoding) {
    const int w = 30, h = 6;
    const std::vector<uint32_t> good = RunCodedRaster::Encode(Card(w, h).data(), w, w, h);
    ASSERT_TRUE(RunCodedRaster::Valid(good.data(), good.size(), w, h));
    EXPECT_FALSE(RunCodedRaster::Valid(good.data(), good.size(), w + 1, h));
    EXPECT_FALSE(RunCodedRaster::Valid(good.data(), good.size(), w, h - 1));
    const size_t firstRun = good[0];
    struct Case {
        const char* name;
        std::function<void(std::vector<uint32_t>&)> damage;
    };
    const Case cases[] = {
        {"cut short", [](std::vector<uint32_t>& v) { v.pop_back(); }},
        {"a word too many", [](std::vector<uint32_t>& v) { v.push_back(0); }},
        {"rows out of order", [](std::vector<uint32_t>& v) { std::swap(v[2], v[3]); }},
        {"a run one pixel longer", [&](std::vector<uint32_t>& v) { ++v[firstRun]; }},
        {"a run of no pixels",
         [&](std::vector<uint32_t>& v) { v[firstRun] &= RunCodedRaster::kKindMask; }},
        {"an unknown kind of run", [&](std::vector<uint32_t>& v) { v[firstRun] |= 3u << 30; }},
        {"a run of pixels past the row's end",
         [&](std::vector<uint32_t>& v) {
             v[firstRun] = RunCodedRaster::kPixels | static_cast<uint32_t>(w);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> words = good;
        c.damage(words);
        EXPECT_FALSE(RunCodedRaster::Valid(words.data(), words.size(), w, h)) << c.name;
    }
}

}  // namespace
}  // namespace dl
