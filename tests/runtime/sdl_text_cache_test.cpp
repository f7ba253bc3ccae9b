// Texts and widths kept on disk between runs: what comes back is what was drawn, a start that
// finds them needs no font, and a damaged or foreign file is never believed.
#include "runtime/sdl/sdl_text_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "render_test_support.h"

namespace dl {
namespace {

// Holds the arguments of one SdlTextCache::Get call, plus a name that only labels failures. Look
// passes the other fields on, so a further argument needs a place there too.
struct Ask {
    const char* name;
    std::string text;
    int pixelSize;
    int outline;
    TextAlign align;
    uint32_t fill, outlineColour;
};

// Positions matter: the damage test takes the second ask and the font test the first. The second
// one's text, PLAY, is exactly the four bytes that the damage test writes over.
const Ask kAsks[] = {
    {"plain", "Best 1234", 40, 0, TextAlign::Center, SdlTextCache::kWhite, SdlTextCache::kWhite},
    {"outlined and coloured", "PLAY", 56, 3, TextAlign::Center, 0xFFD040FFu, 0x402000FFu},
    {"two lines to the right", "Daily bonus\nready", 28, 2, TextAlign::Right, SdlTextCache::kWhite,
     SdlTextCache::kWhite},
    {"non-latin", "Ünïcødé ×2", 33, 0, TextAlign::Left, 0x20A0FFFFu, SdlTextCache::kWhite},
};

// The pixels of a rendering, with its sizes and flags: two equal ones look the same on screen.
struct Seen {
    int width = 0, height = 0, outlineWidth = 0, outlineHeight = 0, outlinePixels = 0;
    bool fillColoured = false, outlineColoured = false;
    std::vector<uint32_t> fill, outline;
    bool operator==(const Seen&) const = default;
};

class TextCacheTest : public ::testing::Test {
protected:
    TextCacheTest() {
        target = SDL_CreateRGBSurfaceWithFormat(0, 640, 240, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    // The renderer goes before the surface it paints into. The caches hold the renderer as well,
    // but they are locals of the test bodies and are gone by the time the fixture is destroyed.
    ~TextCacheTest() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    // Each call stands for a new start of the program: a cache with nothing in memory, pointed at
    // the same text directory. Only the font's path follows assetDir, so a test can change the
    // font and leave the kept files in place.
    std::unique_ptr<SdlTextCache> Cache(bool keepPixels, const std::string& assetDir = "") {
        auto cache = std::make_unique<SdlTextCache>(
            renderer, (assetDir.empty() ? assets.dir() : assetDir) + "/fonts/DejaVuSans-Bold.ttf",
            keepPixels);
        cache->SetDiskCache(dir);
        return cache;
    }

    static std::vector<uint32_t> Pixels(SDL_Surface* s) {
        std::vector<uint32_t> out;
        if (!s) return out;
        // Goes row by row because pitch counts bytes and may exceed four times the width; padding
        // must not get into the comparison.
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + s->w);
        }
        return out;
    }
    // A texture as the renderer draws it: copied onto a cleared target and read back.
    std::vector<uint32_t> Drawn(SDL_Texture* texture, int w, int h) {
        if (!texture) return {};
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect dst{0, 0, w, h};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        // SDL may queue render commands, so the surface is read only after the flush.
        SDL_RenderFlush(renderer);
        // The whole target comes back, 640 * 240 = 153600 pixels whatever w and h are. The result
        // is empty only when there was no texture.
        return Pixels(target);
    }
    Seen Look(SdlTextCache& cache, const Ask& a, bool keepPixels) {
        const SdlTextCache::Rendered r =
            cache.Get(a.text, a.pixelSize, a.outline, a.align, a.fill, a.outlineColour);
        Seen s{r.width,
               r.height,
               r.outlineWidth,
               r.outlineHeight,
               r.outlinePixels,
               r.fillColoured,
               r.outlineColoured,
               {},
               {}};
        // keepPixels must be the value the cache was made with, because it decides whether
        // surfaces or textures are read. A missing outline becomes an empty vector either way.
        s.fill = keepPixels ? Pixels(r.fillSurface) : Drawn(r.fill, r.width, r.height);
        s.outline = keepPixels ? Pixels(r.outlineSurface)
                               : Drawn(r.outline, r.outlineWidth, r.outlineHeight);
        return s;
    }
    std::vector<std::filesystem::path> Files(const char* extension) const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == extension) out.push_back(e.path());
        return out;
    }

    TestAssets assets;
    // Built from assets, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::string dir = assets.File("texts");
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextCacheTest, AKeptTextLooksExactlyLikeAFreshOneAndNeedsNoFont) {
    for (const bool keepPixels : {true, false}) {
        // Without this the second round could find texts kept by the first, and its reference
        // pictures would not be fresh.
        std::filesystem::remove_all(dir);
        std::vector<Seen> fresh;
        {
            auto cache = Cache(keepPixels);
            for (const Ask& a : kAsks) fresh.push_back(Look(*cache, a, keepPixels));
            // Shows that the reference pictures were drawn with a font; pictures read from disk
            // would prove nothing when compared with kept ones.
            EXPECT_GT(cache->OpenFontCount(), 0u);
        }
        auto again = Cache(keepPixels);
        for (size_t i = 0; i < std::size(kAsks); ++i) {
            SCOPED_TRACE(std::string(kAsks[i].name) + (keepPixels ? ", pixels" : ", textures"));
            const Seen kept = Look(*again, kAsks[i], keepPixels);
            EXPECT_FALSE(kept.fill.empty());
            EXPECT_EQ(kept.outlinePixels, kAsks[i].outline);
            EXPECT_TRUE(kept == fresh[i]);
        }
        EXPECT_EQ(again->OpenFontCount(), 0u);
    }
}

// A text that stays on screen but lies outside the boxes repainted for a while (a strip beside a
// shining button) keeps its rendering, at every size it is shown at (the same words as a title
// and shrunk in a notice); one no longer on screen is dropped.
TEST_F(TextCacheTest, AShownTextIsKeptAndAnUnshownOneDropped) {
    auto cache = Cache(true);
    const SdlTextCache::Rendered shown = cache->Get("Rate", 40, 0, TextAlign::Center);
    const SdlTextCache::Rendered small = cache->Get("Rate", 24, 0, TextAlign::Center);
    const SdlTextCache::Rendered gone = cache->Get("Later", 40, 0, TextAlign::Center);
    ASSERT_NE(shown.fillSurface, nullptr);
    ASSERT_NE(small.fillSurface, nullptr);
    ASSERT_NE(gone.fillSurface, nullptr);
    for (int frame = 0; frame <= SdlTextCache::kKeepFrames + 1; ++frame) {
        cache->MarkShown("Rate", 40);
        cache->MarkShown("Rate", 24);
        cache->EndFrame();
    }
    EXPECT_EQ(cache->TextureCount(), 2u);
    EXPECT_EQ(cache->Get("Rate", 40, 0, TextAlign::Center).fillSurface, shown.fillSurface);
    EXPECT_EQ(cache->Get("Rate", 24, 0, TextAlign::Center).fillSurface, small.fillSurface);
}

TEST_F(TextCacheTest, WidthsOfTheStartComeBackAndLaterOnesAreNotKept) {
    const std::pair<std::string, int> start[] = {{"Settings", 30}, {"Two\nlines here", 24}};
    std::vector<int> measured;
    {
        auto cache = Cache(true);
        for (const auto& [text, size] : start) measured.push_back(cache->MeasureWidth(text, size));
        // Both widths are measured before the first frame ends. These calls then move the cache
        // kDiskFrames frames on, so the next measurement falls outside the start.
        for (int64_t f = 0; f < SdlTextCache::kDiskFrames; ++f) cache->EndFrame();
        cache->MeasureWidth("Score 98765", 30);  // long after the start
    }
    EXPECT_GT(measured[0], 0);
    EXPECT_GT(measured[1], measured[0] / 2);
    auto again = Cache(true);
    for (size_t i = 0; i < std::size(start); ++i)
        EXPECT_EQ(again->MeasureWidth(start[i].first, start[i].second), measured[i]);
    EXPECT_EQ(again->OpenFontCount(), 0u);
    EXPECT_GT(again->MeasureWidth("Score 98765", 30), 0);
    EXPECT_EQ(again->OpenFontCount(), 1u);  // measured with the font, not read back
}

TEST_F(TextCacheTest, ADamagedFileIsNotBelievedAndTheTextIsDrawnAgain) {
    const Ask& ask = kAsks[1];
    Seen fresh;
    int width = 0;
    {
        auto cache = Cache(true);
        fresh = Look(*cache, ask, true);
        width = cache->MeasureWidth(ask.text, ask.pixelSize);
    }
    // Each damage is done to a good copy of the files (a stored text, and the widths).
    using Damage = std::function<void(const std::filesystem::path&, bool widths)>;
    auto overwrite = [](const std::filesystem::path& f, std::streamoff at, uint32_t value) {
        // Opening for both reading and writing keeps the existing bytes; with out alone the file
        // would be emptied first. Only the four bytes at the offset are written.
        std::fstream s(f, std::ios::binary | std::ios::in | std::ios::out);
        s.seekp(at);
        s.write(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const std::pair<const char*, Damage> damages[] = {
        {"cut short",
         [](const auto& f, bool) {
             std::filesystem::resize_file(f, std::filesystem::file_size(f) - 7);
         }},
        {"a byte too long", [](const auto& f, bool) { std::ofstream(f, std::ios::app) << 'x'; }},
        {"only a part of its header",
         [](const auto& f, bool) { std::filesystem::resize_file(f, 20); }},
        {"a huge size in the header",  // the fill's width; the number of widths
         [&](const auto& f, bool widths) { overwrite(f, widths ? 16 : 40, 1u << 30); }},
        {"another text's bytes",  // the first letters of the text
         [&](const auto& f, bool widths) { overwrite(f, widths ? 36 : 64, 0x51515151u); }},
    };
    const std::string good = assets.File("good");
    std::filesystem::copy(dir, good);
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        // The directory goes first because copy without options reports an error when a file
        // already exists. This also discards what the previous round wrote, so damages do not add
        // up.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(good, dir);
        // If neither loop found a file, nothing would be damaged and the check below that a font
        // was opened would fail, so the test cannot pass by missing its files.
        for (const auto& f : Files(".tx")) damage(f, false);
        for (const auto& f : Files(".tw")) damage(f, true);
        {
            auto cache = Cache(true);
            EXPECT_TRUE(Look(*cache, ask, true) == fresh);
            EXPECT_EQ(cache->MeasureWidth(ask.text, ask.pixelSize), width);
            EXPECT_GT(cache->OpenFontCount(), 0u);  // drawn and measured again
        }
        auto repaired = Cache(true);
        EXPECT_TRUE(Look(*repaired, ask, true) == fresh);
        EXPECT_EQ(repaired->MeasureWidth(ask.text, ask.pixelSize), width);
        EXPECT_EQ(repaired->OpenFontCount(), 0u);  // written whole again
    }
}

TEST_F(TextCacheTest, AnotherFontFindsNothingOfTheOldOne) {
    {
        auto cache = Cache(true);
        Look(*cache, kAsks[0], true);
        cache->MeasureWidth(kAsks[0].text, kAsks[0].pixelSize);
    }
    // The same font with a byte more stands in for a new build's font.
    TestAssets other;
    // The temporary stream closes at the end of the statement, so the added byte is in the file
    // before the cache below is made.
    std::ofstream(other.File("fonts/DejaVuSans-Bold.ttf"), std::ios::app) << '\0';
    auto cache = Cache(true, other.dir());
    EXPECT_FALSE(Look(*cache, kAsks[0], true).fill.empty());
    cache->MeasureWidth(kAsks[0].text, kAsks[0].pixelSize);
    // A picture taken from the old font's file would not be empty either, so the opened font is
    // the real proof.
    EXPECT_GT(cache->OpenFontCount(), 0u);
}

}  // namespace
}  // namespace dl
