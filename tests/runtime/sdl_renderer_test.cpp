// What the painter puts on screen: placement, rotation, fill, rounded corners, clipping, order,
// sprites rasterised at their drawn size, texts and the letterbox. Drawn offscreen in software.
#include "runtime/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "render_test_support.h"
#include "runtime/sdl/sdl_offscreen_capture.h"

namespace dl {
namespace {

constexpr Rgb kBackground{16, 32, 48};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kWhite{255, 255, 255};

// The left half red, the right half blue.
constexpr const char* kSplitSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 "
    "100\">"
    "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
    "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"#0000ff\"/></svg>";

class RendererTest : public ::testing::Test {
protected:
    // 540 x 960 pixels: one pixel is two canvas units.
    static constexpr int kW = 540, kH = 960;

    RendererTest() : canvas(scene.CreateCanvas("Canvas", 0)) {
        assets.Write("test/split.svg", kSplitSvg);
        Node& bg = canvas.AddChild("Background");
        bg.MakeRect({0, 0}).rect().Stretch();
        bg.Add<Image>(Color::Rgba(kBackground.r, kBackground.g, kBackground.b));
    }

    Node& Box(Node& parent, const char* name, Vec2 at, Vec2 size, Color color) {
        Node& n = parent.AddChild(name);
        n.MakeRect(size);
        n.SetAnchoredPosition(at);
        n.Add<Image>(color);
        return n;
    }
    static int Px(float canvasX) { return static_cast<int>(kW / 2 + canvasX / 2); }
    static int Py(float canvasY) { return static_cast<int>(kH / 2 - canvasY / 2); }

    // Paints the scene as a window of w x h pixels would show it and reads it back.
    std::unique_ptr<Picture> Shoot(int w = kW, int h = kH, Color letterbox = Color::Hex(0x000000)) {
        SdlOffscreenCapture capture(scene, w, h, assets.dir(), letterbox);
        const std::string path = assets.File("shot.png");
        EXPECT_TRUE(capture.CaptureToPng(path));
        // DOUBLANE_TEST_SHOTS=<folder> keeps each picture for a look.
        if (const char* keep = std::getenv("DOUBLANE_TEST_SHOTS")) {
            std::error_code ec;
            std::filesystem::copy_file(
                path,
                std::string(keep) + "/" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                std::filesystem::copy_options::overwrite_existing, ec);
        }
        auto picture = std::make_unique<Picture>(path);
        EXPECT_TRUE(picture->ok());
        return picture;
    }
    Rgb At(const Picture& p, float canvasX, float canvasY) const {
        return p.At(Px(canvasX), Py(canvasY));
    }

    TestAssets assets;
    Scene scene;
    Node& canvas;
};

TEST_F(RendererTest, PicturesLandWhereTheirRectsAreWithRotationFillAndCorners) {
    Box(canvas, "Red", {-200, 300}, {200, 200}, Color::Hex(0xff0000));
    Node& bar = Box(canvas, "Bar", {200, -300}, {400, 40}, Color::Hex(0x00ff00));
    bar.SetLocalRotation(45);
    Box(canvas, "Half", {0, 0}, {400, 100}, Color::Hex(0x0000ff)).Get<Image>()->fillAmount = 0.5f;
    Box(canvas, "Disc", {200, 300}, {200, 200}, Color::Hex(0xffff00)).Get<Image>()->cornerRadius =
        100;
    Node& scaled = Box(canvas, "Scaled", {-200, -300}, {100, 100}, Color::Hex(0xff0000));
    scaled.SetLocalScale({2, 1});
    const auto shot = Shoot();
    ASSERT_EQ(shot->width(), kW);
    ASSERT_EQ(shot->height(), kH);

    EXPECT_TRUE(At(*shot, -200, 300).Near(kRed));
    EXPECT_TRUE(At(*shot, -200 + 90, 300 - 90).Near(kRed));
    EXPECT_TRUE(At(*shot, -200 + 110, 300).Near(kBackground));
    EXPECT_TRUE(At(*shot, -200, 300 + 110).Near(kBackground));
    // 150 units along the bar's 45 degree axis is on it; 150 along x is not.
    EXPECT_TRUE(At(*shot, 200 + 106, -300 + 106).Near(kGreen));
    EXPECT_TRUE(At(*shot, 200 + 150, -300).Near(kBackground));
    // Filled from the left to one half.
    EXPECT_TRUE(At(*shot, -100, 0).Near(kBlue));
    EXPECT_TRUE(At(*shot, 100, 0).Near(kBackground));
    // A corner radius of half the side is a disc: the rect's corners stay empty.
    EXPECT_TRUE(At(*shot, 200, 300).Near(kYellow));
    EXPECT_TRUE(At(*shot, 200 + 92, 300 + 92).Near(kBackground));
    EXPECT_TRUE(At(*shot, 200 + 95, 300).Near(kYellow));
    // Scale doubles the width only.
    EXPECT_TRUE(At(*shot, -200 + 90, -300).Near(kRed));
    EXPECT_TRUE(At(*shot, -200, -300 + 70).Near(kBackground));
}

TEST_F(RendererTest, SortingOrderMaskAndAlphaDecideWhatShows) {
    // Created first but on a higher canvas: drawn over the later, lower one.
    Node& top = scene.CreateCanvas("Top", 5);
    Box(top, "High", {0, 600}, {200, 200}, Color::Hex(0xffffff));
    Node& low = scene.CreateCanvas("Low", 1);
    Box(low, "Low", {0, 600}, {300, 300}, Color::Hex(0xff0000));

    Node& mask = Box(canvas, "Mask", {-200, -300}, {200, 200}, Color::Hex(0x0000ff));
    mask.Add<RectMask>();
    Box(mask, "Wide", {0, 0}, {600, 50}, Color::Hex(0x00ff00));

    Box(canvas, "Shown", {250, -300}, {100, 100}, Color::Hex(0xffff00));
    Box(canvas, "Cover", {250, -300}, {200, 200}, Color::Clear());  // takes hits, paints nothing
    Box(canvas, "Ghost", {250, 0}, {100, 100}, Color{1, 1, 1, 0.5f});
    const auto shot = Shoot();

    EXPECT_TRUE(At(*shot, 0, 600).Near(kWhite));
    EXPECT_TRUE(At(*shot, 130, 600).Near(kRed));
    EXPECT_TRUE(At(*shot, -200, -300).Near(kGreen));
    EXPECT_TRUE(At(*shot, -200 + 150, -300).Near(kBackground)) << At(*shot, -200 + 150, -300);
    EXPECT_TRUE(At(*shot, 250, -300).Near(kYellow));
    // Half-transparent white over the background.
    EXPECT_TRUE(
        At(*shot, 250, 0)
            .Near({(255 + kBackground.r) / 2, (255 + kBackground.g) / 2, (255 + kBackground.b) / 2},
                  6))
        << At(*shot, 250, 0);
}

TEST_F(RendererTest, SpritesAreStretchedTintedOrFittedAndAMissingOneIsSkipped) {
    Node& stretched = Box(canvas, "Stretched", {0, 600}, {800, 100}, Color::White());
    stretched.Get<Image>()->sprite = "test/split.svg";
    Node& tinted = Box(canvas, "Tinted", {0, 300}, {400, 100}, Color{1, 1, 1, 1});
    tinted.Get<Image>()->sprite = "test/split.svg";
    tinted.Get<Image>()->color = Color{0.5f, 1, 1, 1};
    Node& fitted = Box(canvas, "Fitted", {0, 0}, {800, 200}, Color::White());
    fitted.Get<Image>()->sprite = "test/split.svg";
    fitted.Get<Image>()->preserveAspect = true;
    Log::StartCapture();
    Log::SetEcho(false);
    Node& missing = Box(canvas, "Missing", {0, -300}, {200, 200}, Color::White());
    missing.Get<Image>()->sprite = "test/none.svg";
    const auto shot = Shoot();
    Log::SetEcho(true);
    Log::StopCapture();

    EXPECT_TRUE(At(*shot, -390, 600).Near(kRed));
    EXPECT_TRUE(At(*shot, -10, 600).Near(kRed));
    EXPECT_TRUE(At(*shot, 10, 600).Near(kBlue));
    EXPECT_TRUE(At(*shot, 390, 600).Near(kBlue));
    EXPECT_TRUE(At(*shot, -100, 300).Near({128, 0, 0}, 4)) << At(*shot, -100, 300);
    // Fitted: a 200 x 200 square in the middle of the wide rect.
    EXPECT_TRUE(At(*shot, -90, 0).Near(kRed));
    EXPECT_TRUE(At(*shot, 90, 0).Near(kBlue));
    EXPECT_TRUE(At(*shot, -150, 0).Near(kBackground));
    EXPECT_TRUE(At(*shot, 150, 0).Near(kBackground));
    EXPECT_TRUE(At(*shot, 0, -300).Near(kBackground));
    EXPECT_TRUE(Log::Contains("test/none.svg"));
    Log::ClearCaptured();
}

TEST_F(RendererTest, TextsStayInTheirRectsWithAlignmentShrinkAndOutline) {
    auto label = [&](const char* name, Vec2 at, Vec2 size, const char* text,
                     float fontSize) -> Text& {
        Node& n = canvas.AddChild(name);
        n.MakeRect(size);
        n.SetAnchoredPosition(at);
        return n.Add<Text>(text, fontSize, Color::White());
    };
    label("Fits", {0, 700}, {600, 120}, "SCORE", 80);
    label("Shrunk", {0, 400}, {300, 120}, "A LINE MUCH TOO LONG FOR ITS RECT", 80);
    label("Wide", {0, 100}, {300, 120}, "A LINE MUCH TOO LONG FOR ITS RECT", 80).shrinkToFit =
        false;
    label("Left", {0, -200}, {800, 120}, "HI", 80).align = TextAlign::Left;
    Text& outlined = label("Outlined", {0, -500}, {600, 160}, "GREAT", 100);
    outlined.outlineWidth = 8;
    outlined.outlineColor = Color::Hex(0xff0000);
    const auto shot = Shoot();

    const auto box = [&](Vec2 at, Vec2 size, float grow = 0) {
        return std::array<int, 4>{Px(at.x - size.x / 2 - grow), Py(at.y + size.y / 2 + grow),
                                  Px(at.x + size.x / 2 + grow), Py(at.y - size.y / 2 - grow)};
    };
    auto whiteIn = [&](std::array<int, 4> b) {
        return shot->Count(kWhite, b[0], b[1], b[2], b[3], 40);
    };

    // Inside the rect there are glyphs; a band around it stays clear.
    EXPECT_GT(whiteIn(box({0, 700}, {600, 120})), 200);
    EXPECT_EQ(whiteIn(box({0, 700}, {600, 120}, 60)), whiteIn(box({0, 700}, {600, 120})));
    EXPECT_GT(whiteIn(box({0, 400}, {300, 120})), 40);
    EXPECT_EQ(whiteIn(box({0, 400}, {1000, 120})), whiteIn(box({0, 400}, {300, 120})));
    EXPECT_GT(whiteIn(box({0, 100}, {1000, 120})), whiteIn(box({0, 100}, {300, 120})) + 100);
    // Left aligned: all of it in the left quarter of the rect.
    EXPECT_GT(whiteIn(box({-300, -200}, {200, 120})), 100);
    EXPECT_EQ(whiteIn(box({100, -200}, {600, 120})), 0);
    // The outline is drawn in its colour around white glyphs.
    const auto o = box({0, -500}, {600, 160});
    EXPECT_GT(shot->Count(kRed, o[0], o[1], o[2], o[3], 40), 200);
    EXPECT_GT(shot->Count(kWhite, o[0], o[1], o[2], o[3], 40), 200);
}

TEST_F(RendererTest, ALongTextWrapsToItsRectAtALegibleSize) {
    // 500 x 400 canvas units: 250 x 200 pixels, the font 48 units (24 pixels) tall.
    Node& n = canvas.AddChild("Notice");
    n.MakeRect({500, 400});
    Text& notice =
        n.Add<Text>("The username may hold only letters, digits, dots, dashes and underscores", 48,
                    Color::White());
    notice.wrap = true;
    notice.minFontSize = 32;
    const auto shot = Shoot();
    const int x0 = Px(-250), x1 = Px(250), y0 = Py(200), y1 = Py(-200);
    // All of it inside the rect.
    const int inside = shot->Count(kWhite, x0, y0, x1, y1, 40);
    EXPECT_GT(inside, 500);
    EXPECT_EQ(shot->Count(kWhite, x0 - 40, y0 - 40, x1 + 40, y1 + 40, 40), inside);
    // Lines of glyphs: bands of rows with ink, each as tall as legible letters.
    std::vector<int> bands;
    int run = 0;
    for (int y = y0; y <= y1; ++y) {
        if (y < y1 && shot->Count(kWhite, x0, y, x1, y + 1, 40) > 0) {
            ++run;
        } else if (run > 0) {
            bands.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(bands.size(), 3u) << "not broken into lines";
    for (int h : bands) EXPECT_GE(h, 12) << "a line under 16 pixels of font";
}

TEST_F(RendererTest, AnotherAspectRatioIsLetterboxed) {
    // 600 x 600: the game area is 337.5 pixels wide, centred; the rest is the letterbox colour.
    // The bars are painted even where an opaque backdrop covers the whole game area.
    Box(canvas, "FarLeft", {-700, 0}, {200, 200}, Color::Hex(0xff0000));  // outside the canvas
    const auto shot = Shoot(600, 600, Color::Hex(0x405060));
    ASSERT_EQ(shot->width(), 600);
    EXPECT_TRUE(shot->At(300, 300).Near(kBackground));
    EXPECT_TRUE(shot->At(100, 300).Near({0x40, 0x50, 0x60}));
    EXPECT_TRUE(shot->At(500, 300).Near({0x40, 0x50, 0x60}));
    EXPECT_TRUE(shot->At(140, 300).Near(kBackground));
}

TEST_F(RendererTest, PaintingASoftwareWindowItselfLooksLikeSdlsOwnDrawing) {
    // Everything a frame holds, drawn once by SDL's renderer and once by our own painting.
    Box(canvas, "Red", {-200, 300}, {200, 200}, Color::Hex(0xff0000));
    Box(canvas, "Bar", {200, -300}, {400, 40}, Color::Hex(0x00ff00)).SetLocalRotation(30);
    Box(canvas, "Half", {0, 0}, {400, 100}, Color::Hex(0x0000ff)).Get<Image>()->fillAmount = 0.5f;
    Box(canvas, "Disc", {200, 300}, {200, 200}, Color{1, 1, 0, 0.6f}).Get<Image>()->cornerRadius =
        100;
    Node& sprite = Box(canvas, "Sprite", {0, 600}, {600, 120}, Color{1, 0.5f, 0.5f, 0.8f});
    sprite.Get<Image>()->sprite = "test/split.svg";
    Node& turned = Box(canvas, "Turned", {-250, -600}, {200, 100}, Color::White());
    turned.Get<Image>()->sprite = "test/split.svg";
    turned.SetLocalRotation(-20);
    Node& mask = Box(canvas, "Mask", {200, -650}, {200, 200}, Color::Hex(0x303030));
    mask.Add<RectMask>();
    Box(mask, "Wide", {0, 0}, {600, 50}, Color{0, 1, 1, 0.5f});
    // A shine across a rounded face's left end, cut to its rounded shape.
    Node& rounded = Box(canvas, "Rounded", {-300, -420}, {240, 120}, Color::Hex(0x3355bb));
    rounded.Get<Image>()->cornerRadius = 40;
    rounded.Add<RectMask>().cornerRadius = {40, 40};
    Box(rounded, "Shine", {-100, 0}, {80, 300}, Color{1, 1, 1, 0.6f});
    Node& label = canvas.AddChild("Label");
    label.MakeRect({800, 160});
    label.SetAnchoredPosition({0, -200});
    Text& text = label.Add<Text>("2048", 110);
    text.outlineWidth = 6;
    text.outlineColor = Color::Hex(0x802020);

    auto paint = [&](bool itself) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        std::vector<uint32_t> pixels;
        {
            SdlRenderer painter(renderer, assets.dir(), itself ? surface : nullptr);
            EXPECT_EQ(painter.PaintsItself(), itself);
            painter.Draw(scene.CollectDrawList(), Viewport(kW, kH));
            SDL_RenderFlush(renderer);
            const auto* p = static_cast<const uint32_t*>(surface->pixels);
            pixels.assign(p, p + kW * kH);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        return pixels;
    };
    const std::vector<uint32_t> sdl = paint(false), ours = paint(true);
    // Outside the rounded corners, both show the backdrop; inside, the shine.
    for (const std::vector<uint32_t>* drawn : {&sdl, &ours}) {
        const size_t corner = static_cast<size_t>(Py(-362)) * kW + static_cast<size_t>(Px(-418));
        const size_t inside = static_cast<size_t>(Py(-370)) * kW + static_cast<size_t>(Px(-400));
        EXPECT_EQ((*drawn)[corner] & 0xFFFFFF, 0x102030u) << (drawn == &sdl ? "SDL" : "ours");
        EXPECT_GT((*drawn)[inside] & 0xFF, 0xbbu) << (drawn == &sdl ? "SDL" : "ours");
    }
    int differing = 0, painted = 0;
    for (size_t i = 0; i < sdl.size(); ++i) {
        const Rgb a{static_cast<int>(sdl[i] >> 16 & 0xFF), static_cast<int>(sdl[i] >> 8 & 0xFF),
                    static_cast<int>(sdl[i] & 0xFF)};
        const Rgb b{static_cast<int>(ours[i] >> 16 & 0xFF), static_cast<int>(ours[i] >> 8 & 0xFF),
                    static_cast<int>(ours[i] & 0xFF)};
        if (!a.Near(kBackground, 0)) ++painted;
        if (!a.Near(b, 12)) ++differing;
    }
    EXPECT_GT(painted, kW * kH / 10);
    // Only the edges of turned pictures differ (ours are smoothed, SDL's stepped): about the
    // 700 pixels around the bar and the turned sprite.
    EXPECT_LT(differing, painted / 50) << differing << " of " << painted;
}

// The sprite cache rasterises at the asked size and keeps what is in use.
class SpriteCacheTest : public ::testing::Test {
protected:
    SpriteCacheTest() {
        assets.Write("test/split.svg", kSplitSvg);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SpriteCacheTest() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    TestAssets assets;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(SpriteCacheTest, RastersHaveTheDrawnSizeAndUnusedOnesAreDropped) {
    SdlSpriteCache cache(renderer, assets.dir());
    const auto wide = cache.Sprite("test/split.svg", 300, 40);
    ASSERT_NE(wide.texture, nullptr);
    EXPECT_EQ(wide.width, 300);
    EXPECT_EQ(wide.height, 40);
    EXPECT_EQ(cache.Sprite("test/split.svg", 300, 40).texture, wide.texture);
    const auto tall = cache.Sprite("test/split.svg", 20, 90);
    EXPECT_EQ(tall.width, 20);
    EXPECT_EQ(tall.height, 90);
    EXPECT_EQ(cache.TextureCount(), 2u);
    for (int frame = 0; frame <= SdlSpriteCache::kKeepFrames + 1; ++frame) {
        cache.Sprite("test/split.svg", 300, 40);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.TextureCount(), 1u);
    EXPECT_EQ(cache.Sprite("../outside.svg", 10, 10).texture, nullptr);
}

// A button's face that comes back after a pause (a shine sweeping again) keeps its tinted
// raster: it is neither drawn again untinted nor waits for its tint to settle once more.
TEST_F(SpriteCacheTest, AKeptTintedShapeIsUsedAtOnceAfterAPause) {
    SdlSpriteCache cache(renderer, assets.dir());
    const uint32_t tint = 0xF4F2FEFFu;
    for (int i = 0; i < SdlSpriteCache::kSettleFrames; ++i) {
        cache.RoundedRect(120, 40, 12, tint);
        cache.EndFrame();
    }
    const auto settled = cache.RoundedRect(120, 40, 12, tint);
    ASSERT_TRUE(settled.tinted);
    const size_t kept = cache.TextureCount();
    for (int i = 0; i < 3; ++i) cache.EndFrame();  // not asked for a few frames
    const auto again = cache.RoundedRect(120, 40, 12, tint);
    EXPECT_TRUE(again.tinted);
    EXPECT_EQ(again.texture, settled.texture);
    EXPECT_EQ(cache.TextureCount(), kept);
    // A new tint still waits: first the untinted shape stands in.
    EXPECT_FALSE(cache.RoundedRect(120, 40, 12, 0x8080FFFFu).tinted);
}

TEST_F(SpriteCacheTest, ADiskCacheGivesTheSameRasterNextTimeAndSkipsADamagedOne) {
    const std::string dir = assets.File("rasters");
    auto draw = [&](SdlSpriteCache& cache) {
        // Drawn onto the 64 x 64 surface, then read back.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const auto s = cache.Sprite("test/split.svg", 48, 24, 0xFF8040FFu);
        EXPECT_NE(s.texture, nullptr);
        if (s.texture) {
            const SDL_Rect dst{8, 20, 48, 24};
            SDL_RenderCopy(renderer, s.texture, nullptr, &dst);
        }
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const uint32_t*>(surface->pixels);
        return std::vector<uint32_t>(p, p + 64 * 64);
    };
    auto settle = [&](SdlSpriteCache& cache) {  // a tint is drawn in the pixels once it holds
        for (int i = 0; i < SdlSpriteCache::kSettleFrames; ++i) {
            cache.Sprite("test/split.svg", 48, 24, 0xFF8040FFu);
            cache.EndFrame();
        }
    };
    std::vector<uint32_t> fresh;
    {
        SdlSpriteCache cache(renderer, assets.dir());
        cache.SetDiskCache(dir);
        settle(cache);
        fresh = draw(cache);
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    ASSERT_FALSE(files.empty());
    {
        SdlSpriteCache cache(renderer, assets.dir());
        cache.SetDiskCache(dir);
        settle(cache);
        EXPECT_EQ(draw(cache), fresh);
    }
    // A cut file is drawn again from the document, not read, and written whole again.
    std::vector<uintmax_t> sizes;
    for (const auto& f : files) sizes.push_back(std::filesystem::file_size(f));
    for (const auto& f : files) std::filesystem::resize_file(f, 30);
    {
        SdlSpriteCache cache(renderer, assets.dir());
        cache.SetDiskCache(dir);
        settle(cache);
        EXPECT_EQ(draw(cache), fresh);
    }
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::filesystem::file_size(files[i]), sizes[i]);
    // And its colours are those of the document: the left half red, tinted.
    const uint32_t left = fresh[32 * 64 + 14];
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    EXPECT_LT(left & 0xFF, 30u);
}

TEST_F(SpriteCacheTest, ARasterReadBackKeepsItsOpaqueParts) {
    // A card inside rounded corners: an opaque core, clear corners.
    assets.Write("test/card.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"60\">"
                 "<rect width=\"100\" height=\"60\" rx=\"20\" fill=\"#ffffff\"/></svg>");
    const std::string dir = assets.File("rasters");
    auto shapeOf = [&](const char* sprite) {
        SdlSpriteCache cache(renderer, assets.dir(), true);
        cache.SetDiskCache(dir);
        const auto s = cache.Sprite(sprite, 100, 60);
        EXPECT_NE(s.surface, nullptr);
        return std::array<int, 5>{s.opaque ? 1 : 0, s.coreX, s.coreY, s.coreW, s.coreH};
    };
    for (const char* sprite : {"test/card.svg", "test/split.svg"}) {
        const auto drawn = shapeOf(sprite);           // rasterised and kept on disk
        EXPECT_EQ(shapeOf(sprite), drawn) << sprite;  // read back
    }
    EXPECT_EQ(shapeOf("test/split.svg")[0], 1);
    const auto card = shapeOf("test/card.svg");
    EXPECT_EQ(card[0], 0);
    EXPECT_GT(card[3] * card[4], 100 * 60 / 2);
    // A header whose opaque part does not fit its raster is not believed: drawn again.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::fstream f(e.path(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(36);  // the core's width
        const int32_t huge = 1 << 20;
        f.write(reinterpret_cast<const char*>(&huge), sizeof huge);
    }
    EXPECT_EQ(shapeOf("test/card.svg"), card);
}

TEST_F(SpriteCacheTest, ALargeRasterIsKeptSmallerAndReadBackTheSameEitherWay) {
    // Over a megabyte of pixels each: two rounded halves are kept as their runs, a small part
    // of their pixels' bytes; an opaque picture (a backdrop) in packed rows, a quarter smaller.
    // In memory as on disk.
    assets.Write("test/halves.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                 "<rect width=\"50\" height=\"100\" rx=\"10\" fill=\"#ff0000\"/>"
                 "<rect x=\"50\" width=\"50\" height=\"100\" rx=\"10\" fill=\"#0000ff\"/>"
                 "</svg>");
    assets.Write("test/grain.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"
                 "<defs><radialGradient id=\"g\" cx=\"30%\" cy=\"40%\" r=\"60%\">"
                 "<stop offset=\"0\" stop-color=\"#ff0000\"/>"
                 "<stop offset=\"0.33\" stop-color=\"#00ff00\"/>"
                 "<stop offset=\"0.66\" stop-color=\"#0000ff\"/>"
                 "<stop offset=\"1\" stop-color=\"#ffff00\"/></radialGradient></defs>"
                 "<rect width=\"64\" height=\"48\" fill=\"url(#g)\"/></svg>");
    const int w = 640, h = 480;
    for (const bool runs : {true, false}) {
        const char* sprite = runs ? "test/halves.svg" : "test/grain.svg";
        SCOPED_TRACE(sprite);
        const std::string dir = assets.File(runs ? "rasters-runs" : "rasters-packed");
        // Its pixels as kept (copied out by the painter), or as a texture draws them.
        auto pixelsOf = [&](bool keepPixels) {
            std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, h, 32, w * 4,
                                                                     SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
            {
                SdlSpriteCache cache(r, assets.dir(), keepPixels);
                cache.SetDiskCache(dir);
                const auto s = cache.Sprite(sprite, w, h);
                if (keepPixels) {
                    EXPECT_EQ(s.runs != nullptr, runs);
                    EXPECT_EQ(s.surface != nullptr, !runs);
                    SoftwarePainter(argb.data(), w, w, h)
                        .Draw(s.Pixels(), {0, 0, w, h}, {0, 0, w, h}, SoftwarePainter::kNoModulate,
                              false);
                } else if (s.texture) {
                    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(r, s.texture, nullptr, nullptr);
                    SDL_RenderFlush(r);
                }
            }
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(target);
            return argb;
        };
        auto fileSizes = [&] {
            std::vector<uintmax_t> sizes;
            for (const auto& e : std::filesystem::directory_iterator(dir))
                sizes.push_back(std::filesystem::file_size(e.path()));
            return sizes;
        };
        const std::vector<uint32_t> drawn = pixelsOf(true);  // rasterised, kept on disk
        const std::vector<uintmax_t> sizes = fileSizes();
        ASSERT_EQ(sizes.size(), 1u);
        if (runs)
            EXPECT_LT(sizes[0], 48u + w * h / 10);
        else
            EXPECT_EQ(sizes[0], 48u + 3u * w * h);
        const size_t middle = static_cast<size_t>(w) * (h / 2);
        EXPECT_NE(drawn[middle + w / 4], drawn[middle + 3 * w / 4]);  // not one colour
        EXPECT_EQ(pixelsOf(true), drawn);                             // read back as kept
        EXPECT_EQ(pixelsOf(false), drawn);                            // read back for a texture
        // One byte too many is not a raster this game wrote: drawn again, and written right.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::ofstream(e.path(), std::ios::binary | std::ios::app) << 'x';
        EXPECT_EQ(pixelsOf(true), drawn);
        EXPECT_EQ(fileSizes(), sizes);
    }
}

// Rasters read back from the disk cache are used where they lie in the file: one that is in
// use keeps its pixels when its file is replaced (another run writing it anew) or removed.
TEST_F(SpriteCacheTest, ARasterInUseKeepsItsPixelsWhenItsFileIsReplacedOrRemoved) {
    const std::string dir = assets.File("rasters");
    auto pixels = [](const SdlSpriteCache::SpriteTexture& s) {
        std::vector<uint32_t> out;
        if (!s.surface) return out;
        for (int y = 0; y < s.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(s.surface->pixels) + y * s.surface->pitch);
            out.insert(out.end(), row, row + s.width);
        }
        return out;
    };
    auto draw = [&] {  // a fresh cache: the raster comes from its file when that is whole
        SdlSpriteCache cache(renderer, assets.dir(), true);
        cache.SetDiskCache(dir);
        return pixels(cache.Sprite("test/split.svg", 40, 30));
    };
    const std::vector<uint32_t> drawn = draw();  // rasterised, and its file written
    ASSERT_EQ(drawn.size(), 40u * 30u);
    for (const bool removed : {false, true}) {
        draw();  // the file whole again
        SdlSpriteCache cache(renderer, assets.dir(), true);
        cache.SetDiskCache(dir);
        const auto loaded = cache.Sprite("test/split.svg", 40, 30);
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
        ASSERT_EQ(files.size(), 1u);
        if (removed) {
            std::filesystem::remove(files[0]);
        } else {
            std::ofstream(files[0].string() + ".new", std::ios::binary) << std::string(64, 'x');
            std::filesystem::rename(files[0].string() + ".new", files[0]);
        }
        EXPECT_EQ(pixels(loaded), drawn) << (removed ? "removed" : "replaced");
    }
}

TEST(SvgResizeTest, SetsThePixelSizeAndReleasesTheAspectRatio) {
    struct Case {
        const char* svg;
        const char* expectedRoot;  // "" when the document cannot be resized
    };
    const Case cases[] = {
        {"<svg width=\"100\" height=\"50\" viewBox=\"0 0 10 5\"><rect/></svg>",
         "<svg viewBox=\"0 0 10 5\" width=\"300\" height=\"20\" preserveAspectRatio=\"none\">"},
        {"<?xml version=\"1.0\"?>\n<svg xmlns='http://www.w3.org/2000/svg' width='64px' height='32'"
         " preserveAspectRatio='xMidYMid'><rect/></svg>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64.000000 32.000000\" "
         "width=\"300\" "
         "height=\"20\" preserveAspectRatio=\"none\">"},
        {"<svg viewBox=\"0,0,8,8\"/>",
         "<svg viewBox=\"0,0,8,8\" width=\"300\" height=\"20\" preserveAspectRatio=\"none\"/>"},
        {"<svg width=\"100%\" height=\"100%\"><rect/></svg>", ""},
        {"<svgx width=\"1\" height=\"1\"/>", ""},
        {"<svg width=\"10\" height=\"10", ""},
    };
    for (const Case& c : cases) {
        const std::string out = SdlSpriteCache::ResizedSvg(c.svg, 300, 20);
        if (std::string(c.expectedRoot).empty()) {
            EXPECT_EQ(out, "") << c.svg;
        } else {
            EXPECT_NE(out.find(c.expectedRoot), std::string::npos) << out;
            if (std::string(c.svg).find("<rect/>") != std::string::npos) {
                EXPECT_NE(out.find("<rect/>"), std::string::npos) << out;
            }
        }
    }
}

}  // namespace
}  // namespace dl
