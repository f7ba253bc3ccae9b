// The software painter: every way of painting gives the pixel-by-pixel blend (whatever the
// widths, clips and alphas), that blend is SDL's, a turned picture lands where SDL turns it, and
// a picture kept smaller (packed, or as runs) paints as its pixels do.
#include "runtime/sdl/software_painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dl {
namespace {

using Box = SoftwarePainter::Box;

// Returns an int so that two channels can be subtracted without wrapping below zero. In these ARGB
// pixels shift 24 is alpha, 16 red, 8 green and 0 blue: Channel(0x80FF8000, 16) is 255.
int Channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// Compares channel by channel, so a carry from one colour into the next cannot hide or magnify a
// difference. Without alpha the loop ends before shift 24; a tolerance of 0 asks for equal
// channels.
bool Near(uint32_t a, uint32_t b, int tolerance, bool withAlpha = true) {
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8)
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

// Pixels with every kind of alpha: runs of clear and of opaque ones (as in a sprite), and
// scattered partial ones, each run this long.
std::vector<uint32_t> Noise(int count, unsigned seed, int run = 5) {
    // The same seed gives the same pixels, which lets a test build its starting picture a second
    // time to compare with.
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Clear pixels get a random colour too, so painting one by mistake shows up as a changed
        // pixel.
        const uint32_t rgb = random() & 0xFFFFFFu;
        // With runs of 5, pixels 0 to 4 are clear, 5 to 9 opaque, 10 to 14 of random alpha, and 15
        // starts over. The count runs on across row ends, so the runs fall at different columns
        // from row to row.
        const int kind = (i / run) % 3;
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
        pixels[static_cast<size_t>(i)] = alpha << 24 | rgb;
    }
    return pixels;
}

// Paints a noise picture over a noise target, then works out the wanted value of each target pixel
// on its own from the box, the clip, the sampling rule and Over, and asks for exact equality. Over
// itself is measured against SDL in the next test.
TEST(SoftwarePainterTest, EveryWayOfPaintingGivesThePixelByPixelBlend) {
    constexpr int kW = 61, kH = 23;  // odd widths leave rows that do not divide into fours
    // Short runs mix the kinds within every group of pixels painted at once; long ones (as in
    // a shine or a face) leave whole groups clear or opaque.
    for (const int run : {5, 19}) {
        SCOPED_TRACE("runs of " + std::to_string(run));
        const std::vector<uint32_t> source = Noise(37 * 19, 1, run);
        // Pixels, pitch in pixels, width and height. The image only points into the vector, which
        // has to outlive it.
        const SoftwarePainter::Image image{source.data(), 37, 37, 19};
        std::vector<SoftwarePainter::Span> rows(19);
        for (int y = 0; y < 19; ++y) {
            // Trims the clear pixels off both ends of the row, leaving a half-open span; clear
            // pixels in the middle stay inside it. With runs of 5, row 0 starts with five clear
            // pixels and ends on an opaque one, giving {5, 37}. A wholly clear row would give the
            // empty {37, 37}.
            int x0 = 0, x1 = 37;
            while (x0 < x1 && (source[static_cast<size_t>(y * 37 + x0)] >> 24) == 0) ++x0;
            while (x1 > x0 && (source[static_cast<size_t>(y * 37 + x1 - 1)] >> 24) == 0) --x1;
            rows[static_cast<size_t>(y)] = {x0, x1};
        }
        SoftwarePainter::Image withRows = image;
        withRows.rows = rows.data();
        // src is in picture pixels, dst and clip in target pixels. Boxes are x, y, width, height,
        // and dst may reach outside the target.
        struct Case {
            const char* name;
            Box src, dst, clip;
            uint32_t modulate;
            bool blend;
        };
        const Box all{0, 0, kW, kH};
        // The cases differ in scaling, tint, blending and cutting. In the last one dst covers
        // columns 40 to 76 and rows -5 to 13, and the clip columns 7 to 51 and rows 3 to 13, so
        // only columns 40 to 51 of rows 3 to 13 may change.
        const Case cases[] = {
            {"blended as it is",
             {0, 0, 37, 19},
             {3, 2, 37, 19},
             all,
             SoftwarePainter::kNoModulate,
             true},
            {"copied as it is",
             {0, 0, 37, 19},
             {3, 2, 37, 19},
             all,
             SoftwarePainter::kNoModulate,
             false},
            {"a part, faded and tinted", {5, 3, 21, 11}, {30, 1, 21, 11}, all, 0x80FF8040u, true},
            {"copied tinted", {5, 3, 21, 11}, {30, 1, 21, 11}, all, 0xFF4080FFu, false},
            {"stretched", {0, 0, 37, 19}, {-4, 0, 70, 23}, all, SoftwarePainter::kNoModulate, true},
            {"squeezed and faded", {0, 0, 37, 19}, {10, 5, 13, 7}, all, 0x40FFFFFFu, true},
            {"cut by the clip and the edge",
             {0, 0, 37, 19},
             {40, -5, 37, 19},
             {7, 3, 45, 11},
             0xFFC0C0C0u,
             true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The target is noise as well, so blending meets clear, opaque and partial alpha
            // underneath. The untouched copy is needed below, both as the blend's input and to
            // show that pixels outside stayed as they were.
            const std::vector<uint32_t> before = Noise(kW * kH, 2);
            std::vector<uint32_t> target = before;
            SoftwarePainter painter(target.data(), kW, kW, kH);
            painter.SetClip(c.clip);
            painter.Draw(image, c.src, c.dst, c.modulate, c.blend);
            // Told where each row is not wholly clear, it paints the same.
            std::vector<uint32_t> told = before;
            SoftwarePainter tellingPainter(told.data(), kW, kW, kH);
            tellingPainter.SetClip(c.clip);
            tellingPainter.Draw(withRows, c.src, c.dst, c.modulate, c.blend);
            EXPECT_EQ(told, target);
            // Mismatches are counted and checked once per case, so a broken case gives one failure
            // instead of up to 1403.
            int wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint32_t was = before[static_cast<size_t>(y * kW + x)];
                    uint32_t want = was;
                    // A pixel counts only if it lies in both dst and the clip. This also keeps the
                    // offsets below from being negative, where integer division would round the
                    // wrong way.
                    const bool inside = x >= c.dst.x && x < c.dst.x + c.dst.w && y >= c.dst.y &&
                                        y < c.dst.y + c.dst.h && x >= c.clip.x &&
                                        x < c.clip.x + c.clip.w && y >= c.clip.y &&
                                        y < c.clip.y + c.clip.h;
                    if (inside) {
                        // The source pixel under the target pixel's centre.
                        const int sx = c.src.x + (2 * (x - c.dst.x) + 1) * c.src.w / (2 * c.dst.w);
                        const int sy = c.src.y + (2 * (y - c.dst.y) + 1) * c.src.h / (2 * c.dst.h);
                        const uint32_t s = SoftwarePainter::Modulated(
                            source[static_cast<size_t>(sy * 37 + sx)], c.modulate);
                        // Without blending the modulated pixel replaces the target, alpha
                        // included, even when it is clear. With blending a clear one leaves the
                        // target exactly as it was, with no rounding through Over.
                        want = !c.blend ? s : (s >> 24) == 0 ? was : SoftwarePainter::Over(s, was);
                    }
                    if (target[static_cast<size_t>(y * kW + x)] != want) ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        }
    }

    // Fills: opaque, translucent and clear, cut by the clip.
    for (const uint32_t colour : {0xFF336699u, 0x80336699u, 0x00336699u}) {
        const std::vector<uint32_t> before = Noise(kW * kH, 3);
        std::vector<uint32_t> target = before;
        SoftwarePainter painter(target.data(), kW, kW, kH);
        // The fill spans columns -3 to 56 and rows 4 to 12, so the target's left edge cuts it on
        // one side and this clip, ending at column 49, on the other.
        painter.SetClip({0, 0, 50, kH});
        painter.Fill({-3, 4, 60, 9}, colour);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t was = before[static_cast<size_t>(y * kW + x)];
                const bool inside = x < 50 && y >= 4 && y < 13;
                // Fill has no blend switch: the colour's own alpha decides. Clear changes nothing,
                // opaque is stored as it is, and anything between goes through Over.
                const uint32_t want = !inside || (colour >> 24) == 0 ? was
                                      : (colour >> 24) == 255        ? colour
                                                              : SoftwarePainter::Over(colour, was);
                ASSERT_EQ(target[static_cast<size_t>(y * kW + x)], want)
                    << std::hex << colour << " at " << std::dec << x << "," << y;
            }
    }
}

// Puts 5 sources over 4 targets under 3 modulates, 60 blends in all, through SDL's own blit on
// surfaces of one pixel, and compares the result with Modulated followed by Over.
TEST(SoftwarePainterTest, ItsBlendAndModulateAreSdls) {
    // SDL blends one source pixel over one target pixel, with and without colour and alpha mod.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(src && dst);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    const uint32_t sources[] = {0xFFFF0000u, 0x80FF8000u, 0x0100FF00u, 0xC00000FFu, 0x40FFFFFFu};
    const uint32_t targets[] = {0xFF000000u, 0xFF204060u, 0x80FFFFFFu, 0xFFFFFFFFu};
    const uint32_t modulates[] = {SoftwarePainter::kNoModulate, 0x80FFFFFFu, 0xFF80C040u};
    for (const uint32_t m : modulates) {
        // The casts keep the low byte of each shifted value: 0xFF80C040 gives red 0x80, green 0xC0
        // and blue 0x40. The mods stay on the surface until the next round sets them again.
        SDL_SetSurfaceColorMod(src, static_cast<Uint8>(m >> 16), static_cast<Uint8>(m >> 8),
                               static_cast<Uint8>(m));
        SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(m >> 24));
        for (const uint32_t s : sources)
            for (const uint32_t d : targets) {
                *static_cast<uint32_t*>(src->pixels) = s;
                *static_cast<uint32_t*>(dst->pixels) = d;
                // The blit writes its result over the target pixel, which is why both pixels are
                // stored afresh for each pair.
                ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
                const uint32_t sdl = *static_cast<uint32_t*>(dst->pixels);
                const uint32_t ours = SoftwarePainter::Over(SoftwarePainter::Modulated(s, m), d);
                // Three steps per channel, alpha included, leave room for different rounding in
                // the two blends.
                EXPECT_TRUE(Near(ours, sdl, 3)) << std::hex << s << " over " << d << " mod " << m
                                                << ": ours " << ours << ", SDL's " << sdl;
            }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// The painter takes the centre of the turned box where SDL takes its upright corner, so the two
// calls below must describe the same box in two ways.
TEST(SoftwarePainterTest, ATurnedPictureLandsWhereSdlTurnsIt) {
    // Four coloured quarters, turned and drawn by SDL's software renderer and by the painter.
    constexpr int kPicture = 40, kTarget = 120;
    std::vector<uint32_t> quarters(kPicture * kPicture);
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    // The index is 0 or 2 for the upper or lower half, plus 0 or 1 for left or right: red and
    // green on top, blue and yellow below. Four different colours make a wrong turn or flip
    // visible.
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x)
            quarters[static_cast<size_t>(y * kPicture + x)] =
                colours[(y < kPicture / 2 ? 0 : 2) + (x < kPicture / 2 ? 0 : 1)];
    struct Case {
        float angle;
        bool flipped;
        uint32_t modulate;
    };
    for (const Case c :
         {Case{90, false, SoftwarePainter::kNoModulate},
          Case{-30, false, SoftwarePainter::kNoModulate}, Case{200, true, 0xA0FFFFFFu}}) {
        SCOPED_TRACE(c.angle);
        SDL_Surface* sdlTarget =
            SDL_CreateRGBSurfaceWithFormat(0, kTarget, kTarget, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdlTarget);
        ASSERT_NE(renderer, nullptr);
        // The same background as 0xFF102030, with which our own target is filled below; the count
        // of painted pixels depends on the two being equal.
        SDL_SetRenderDrawColor(renderer, 16, 32, 48, 255);
        SDL_RenderClear(renderer);
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
        // SDL wants the pitch in bytes, here 160, while the painter's image counts it in pixels.
        SDL_UpdateTexture(texture, nullptr, quarters.data(), kPicture * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Only the alpha is handed over, since these cases leave the colours untinted.
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.modulate >> 24));
        const SDL_FRect box{30, 40, 60, 40};  // stretched to 60 x 40
        // With no centre given SDL turns the box about its middle, which is 30 + 60 / 2 and 40 +
        // 40 / 2, the 60, 60 passed to DrawTurned.
        SDL_RenderCopyExF(renderer, texture, nullptr, &box, c.angle, nullptr,
                          c.flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        // SDL queues its drawing commands; the surface is read directly below, so they have to be
        // carried out first.
        SDL_RenderFlush(renderer);

        std::vector<uint32_t> ours(kTarget * kTarget, 0xFF102030u);
        SoftwarePainter painter(ours.data(), kTarget, kTarget, kTarget);
        painter.DrawTurned({quarters.data(), kPicture, kPicture, kPicture},
                           {0, 0, kPicture, kPicture}, 60, 60, 60, 40, c.angle, c.flipped,
                           c.modulate);

        int painted = 0, differing = 0;
        for (int y = 0; y < kTarget; ++y)
            for (int x = 0; x < kTarget; ++x) {
                const uint32_t sdl = static_cast<const uint32_t*>(
                    sdlTarget->pixels)[static_cast<ptrdiff_t>(y) * sdlTarget->pitch / 4 + x];
                const uint32_t mine = ours[static_cast<size_t>(y * kTarget + x)];
                // A pixel counts as painted if either picture left the background there, so a
                // shape landing in two different places raises both counts.
                if (!Near(sdl, 0xFF102030u, 0, false) || !Near(mine, 0xFF102030u, 0, false))
                    ++painted;
                if (!Near(sdl, mine, 40, false)) ++differing;
            }
        // At least nine tenths of the box's 2400 pixels, so two targets left blank cannot pass by
        // agreeing with each other.
        EXPECT_GT(painted, 60 * 40 * 9 / 10);
        // Our edges are smoothed where SDL's are stepped; nothing else may differ.
        EXPECT_LT(differing, painted / 6) << painted << " painted";
        // The middle of each quarter (15 and 10 pixels out along the turned box's axes) shows
        // that quarter's colour in both.
        const float radians = c.angle * 3.14159265f / 180;
        // The turned box is 60 by 40, so a quarter is 30 by 20 and its middle lies 15 across and
        // 10 down from the centre.
        const std::pair<float, float> middles[] = {{-15, -10}, {15, -10}, {-15, 10}, {15, 10}};
        for (const auto& [u, v] : middles) {
            // The flip comes before the turn, so it mirrors the offset along the box's own axis
            // and not the screen's.
            const float down = c.flipped ? -v : v;
            // A clockwise turn with y pointing down. At 90 degrees the offset (-15, -10) lands at
            // about (70, 45): the upper left quarter moves to the upper right. A pixel lost in the
            // cast to int does not matter this far from a quarter's edge.
            const int x = static_cast<int>(60 + u * std::cos(radians) - down * std::sin(radians));
            const int y = static_cast<int>(60 + u * std::sin(radians) + down * std::cos(radians));
            const uint32_t sdl = static_cast<const uint32_t*>(
                sdlTarget->pixels)[static_cast<ptrdiff_t>(y) * sdlTarget->pitch / 4 + x];
            EXPECT_TRUE(Near(ours[static_cast<size_t>(y * kTarget + x)], sdl, 8, false))
                << "at " << x << "," << y;
        }
        // The texture belongs to the renderer and the renderer draws on the surface, so they go in
        // that order.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(sdlTarget);
    }
}

// Runs of one pixel each, of random lengths up to 12: clear, opaque and partly clear ones, as in
// a card or a backdrop's gradient bands.
std::vector<uint32_t> Bands(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels;
    // The last run may go past the count by up to 11 pixels; the resize below cuts it off.
    while (static_cast<int>(pixels.size()) < count) {
        const uint32_t kind = random() % 3, rgb = random() & 0xFFFFFFu;
        // A clear run is plain 0, without the leftover colour that Noise gives its clear pixels.
        // The other two kinds take their alpha from the inner choice and then the colour.
        const uint32_t p =
            kind == 0 ? 0 : (kind == 1 ? 0xFF000000u : (random() & 0xFF) << 24) | rgb;
        pixels.insert(pixels.end(), 1 + random() % 12, p);
    }
    pixels.resize(static_cast<size_t>(count));
    return pixels;
}

TEST(SoftwarePainterTest, PackedAndRunCodedPicturesLookLikeTheirFullPixels) {
    // The same pictures as 32-bit pixels and kept smaller: an opaque one as packed rows (blue,
    // green, red), whose rows end without padding (the last pixel of the last row is the last
    // byte), and as runs; one with alpha, bands of one pixel and noise, as runs.
    constexpr int kW = 37, kH = 19, kTarget = 64;
    // Noise in columns 0 to 25 and bands in 26 to 36, so a row holds both pixels that hardly
    // repeat and runs of equal ones. The alpha of both is overwritten below.
    std::vector<uint32_t> opaque = Noise(kW * kH, 4);
    const std::vector<uint32_t> bands = Bands(kW * kH, 6);
    for (int i = 0; i < kW * kH; ++i)
        if (i % kW > 25) opaque[static_cast<size_t>(i)] = bands[static_cast<size_t>(i)];
    std::vector<uint8_t> packed(kW * kH * 3);
    for (int i = 0; i < kW * kH; ++i) {
        opaque[static_cast<size_t>(i)] |= 0xFF000000u;
        // Byte 0 is the lowest eight bits, so 0xFF336699 is packed as 99, 66, 33.
        for (int b = 0; b < 3; ++b)
            packed[static_cast<size_t>(3 * i + b)] = static_cast<uint8_t>(opaque[i] >> (8 * b));
    }
    std::vector<uint32_t> withAlpha = bands;
    const std::vector<uint32_t> noise = Noise(kW * kH, 7);
    // Rows 3, 7, 11 and 15 become noise, the others stay bands.
    for (int i = 0; i < kW * kH; ++i)
        if (i / kW % 4 == 3) withAlpha[static_cast<size_t>(i)] = noise[static_cast<size_t>(i)];
    const std::vector<uint32_t> opaqueRuns = RunCodedRaster::Encode(opaque.data(), kW, kW, kH);
    const std::vector<uint32_t> alphaRuns = RunCodedRaster::Encode(withAlpha.data(), kW, kW, kH);
    ASSERT_TRUE(RunCodedRaster::Valid(alphaRuns.data(), alphaRuns.size(), kW, kH));
    // The pitch of a packed picture is in bytes, 37 * 3 = 111 with no padding, and the 32-bit
    // pixels are null.
    SoftwarePainter::Image asPacked{nullptr, kW * 3, kW, kH, packed.data()};
    SoftwarePainter::Image opaqueCoded, alphaCoded;
    opaqueCoded.width = alphaCoded.width = kW;
    opaqueCoded.height = alphaCoded.height = kH;
    opaqueCoded.coded = opaqueRuns.data();
    alphaCoded.coded = alphaRuns.data();
    // Two ways of holding one picture; both point into the vectors above.
    struct Form {
        const char* name;
        SoftwarePainter::Image full, kept;
    };
    const Form forms[] = {
        {"packed", {opaque.data(), kW, kW, kH}, asPacked},
        {"opaque, as runs", {opaque.data(), kW, kW, kH}, opaqueCoded},
        {"with alpha, as runs", {withAlpha.data(), kW, kW, kH}, alphaCoded},
    };
    // A turned case uses neither dst nor blend: it goes to DrawTurned, which takes a centre and a
    // size instead.
    struct Case {
        const char* name;
        Box src, dst;
        uint32_t modulate;
        bool blend, turned;
    };
    // Several cases start or stop inside a row, so a run has to be entered partway. In the one cut
    // by the edges the clip leaves target columns 8 to 19, which are picture columns 20 to 31. The
    // part to the last column reads up to 7 + 30 = 37, the very end of the packed bytes.
    const Case cases[] = {
        {"copied", {0, 0, kW, kH}, {5, 7, kW, kH}, SoftwarePainter::kNoModulate, false, false},
        {"blended", {0, 0, kW, kH}, {5, 7, kW, kH}, SoftwarePainter::kNoModulate, true, false},
        {"copied tinted", {4, 2, 20, 9}, {30, 1, 20, 9}, 0xFF4080FFu, false, false},
        {"a part, stretched",
         {3, 2, 30, 15},
         {0, 0, 64, 40},
         SoftwarePainter::kNoModulate,
         false,
         false},
        {"squeezed and faded", {0, 0, kW, kH}, {10, 5, 13, 7}, 0x40FFFFFFu, true, false},
        {"faded and tinted", {0, 0, kW, kH}, {20, 30, kW, kH}, 0x80FF8040u, true, false},
        {"cut by the target's edges",
         {2, 1, 30, 16},
         {-10, 55, 30, 16},
         SoftwarePainter::kNoModulate,
         false,
         false},
        {"a part to the last column",
         {7, 0, kW - 7, kH},
         {40, 0, kW - 7, kH},
         SoftwarePainter::kNoModulate,
         true,
         false},
        {"turned", {0, 0, kW, kH}, {0, 0, 0, 0}, 0xC0FFFFFFu, true, true},
        {"a part, turned", {5, 3, 20, 12}, {0, 0, 0, 0}, SoftwarePainter::kNoModulate, true, true},
    };
    for (const Form& f : forms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            // Both targets start from the same noise, so a difference afterwards can only come
            // from the form of the picture.
            std::vector<uint32_t> a = Noise(kTarget * kTarget, 5), b = a;
            for (auto* target : {&a, &b}) {
                SoftwarePainter painter(target->data(), kTarget, kTarget, kTarget);
                // A clip that cuts into the picture's rows on both sides.
                painter.SetClip({8, 0, 48, kTarget});
                // The first target gets the full pixels, the second the smaller form; the calls
                // are otherwise the same.
                const SoftwarePainter::Image& image = target == &a ? f.full : f.kept;
                if (c.turned)
                    painter.DrawTurned(image, c.src, 32, 32, 50, 30, 25, false, c.modulate);
                else
                    painter.Draw(image, c.src, c.dst, c.modulate, c.blend);
            }
            // Exact, with no tolerance: the form a picture is kept in may not change a single bit
            // of the result.
            EXPECT_EQ(a, b);
            // Without this, two forms that both painted nothing would pass as equal.
            EXPECT_NE(a, Noise(kTarget * kTarget, 5));  // something was painted
        }
}

}  // namespace
}  // namespace dl
