// The desktop runtime on SDL's offscreen driver: software drawing, idle frames left unpainted,
// captures of the last frame, input through the event queue, pacing and quitting.
#include "runtime/sdl/sdl_runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/behaviour.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/screen_capture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "render_test_support.h"
#include "runtime/sdl/frame_back_end.h"
#include "runtime/sdl/sdl_offscreen_capture.h"
#include "runtime/sdl/sdl_renderer.h"
#include "runtime/sdl/sdl_sprite_cache.h"

namespace dl {
namespace {

class SdlRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlRuntimeOptions options;
        options.assetDir = assets.dir();
        std::string error;
        runtime = SdlRuntime::Open(options, &error);
        ASSERT_NE(runtime, nullptr) << error;

        Node& canvas = scene.CreateCanvas("Canvas", 0);
        Node& bg = canvas.AddChild("Background");
        bg.MakeRect({0, 0}).rect().Stretch();
        background = &bg.Add<Image>(Color::Hex(0x336699));
        background->raycastTarget = false;
        Node& play = canvas.AddChild("Play");
        play.MakeRect({300, 200});
        play.SetAnchoredPosition({0, -400});
        play.Add<Image>(Color::Hex(0xffffff));
        joined_.push_back(play.Add<Button>().onClick.Join([this] { ++clicks; }));
    }
    void TearDown() override {
        runtime.reset();
        if (oldDriver_.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    }
    // A rounded, masked button face, and a plain see-through band to sweep across it as a shine.
    Node& RoundedButton() {
        assets.Write("band.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"120\" "
                     "viewBox=\"0 0 40 120\"><rect width=\"40\" height=\"120\" fill=\"#fff\" "
                     "fill-opacity=\"0.6\"/></svg>");
        Node& button = scene.root().Find("Canvas")->AddChild("Button");
        button.MakeRect({600, 160});
        button.Add<Image>(Color::Hex(0x3355bb)).cornerRadius = 40;
        button.Add<RectMask>();
        return button;
    }
    Node& AddShine(Node& button) {
        Node& shine = button.AddChild("Shine");
        shine.MakeRect({80, 240});
        shine.Add<Image>(Color::White(), "band.svg");
        return shine;
    }
    void Push(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    // Pixels of the window (a software window keeps its pixels; a partial repaint copies only the
    // changed boxes) that differ from the scene drawn whole into a capture of its own.
    int DifferingFromWholeFrame() {
        SdlOffscreenCapture full(scene, 540, 960, assets.dir());
        if (!full.CaptureToPng(assets.File("full.png"))) return -1;
        Picture whole(assets.File("full.png"));
        SDL_Surface* window = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(runtime->window()),
                                                       SDL_PIXELFORMAT_RGBA32, 0);
        if (!whole.ok() || !window || window->w != 540 || window->h != 960) return -1;
        int differing = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                const auto* p =
                    static_cast<const uint8_t*>(window->pixels) + y * window->pitch + x * 4;
                if (!Rgb{p[0], p[1], p[2]}.Near(whole.At(x, y), 2)) ++differing;
            }
        SDL_FreeSurface(window);
        return differing;
    }

    TestAssets assets;
    std::unique_ptr<SdlRuntime> runtime;
    Scene scene;
    Image* background = nullptr;
    int clicks = 0;
    std::string oldDriver_;
    std::vector<Subscription> joined_;
};

TEST_F(SdlRuntimeTest, DrawsInSoftwareAndPaintsOnlyFramesThatChange) {
    EXPECT_TRUE(runtime->software());
    EXPECT_EQ(runtime->viewport().pixelWidth(), 540);
    EXPECT_EQ(runtime->viewport().pixelHeight(), 960);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(runtime->framesPainted(), 1);
    background->color = Color::Hex(0x993366);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(runtime->framesPainted(), 2);

    // The capture is the runtime's while it lives and shows the last frame.
    ASSERT_EQ(&ScreenCapture::Current(), &runtime->capture());
    const std::string path = assets.File("frame.png");
    ASSERT_TRUE(ScreenCapture::Current().CaptureToPng(path));
    Picture shot(path);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 540);
    EXPECT_EQ(shot.height(), 960);
    EXPECT_TRUE(shot.At(270, 200).Near({0x99, 0x33, 0x66}, 2)) << shot.At(270, 200);
    EXPECT_TRUE(shot.At(270, 680).Near({255, 255, 255}, 2)) << shot.At(270, 680);
    runtime.reset();
    EXPECT_NE(&ScreenCapture::Current(), nullptr);
    EXPECT_FALSE(ScreenCapture::Current().CaptureToPng(assets.File("none.png")));
}

TEST_F(SdlRuntimeTest, APartialRepaintLooksExactlyLikeAFullOne) {
    assets.Write("split.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 "
                 "0 10 10\">"
                 "<rect width=\"5\" height=\"10\" fill=\"#f00\"/><rect x=\"5\" width=\"5\" "
                 "height=\"10\" fill=\"#00f\"/></svg>");
    // A card under the moving sprite, large enough to be kept as runs of pixels: clear rounded
    // corners, a face of one colour per row, a border that lets some of what is under it show.
    assets.Write("card.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"140\">"
                 "<defs><linearGradient id=\"f\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                 "<stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\" "
                 "stop-color=\"#d8d2f8\"/></linearGradient></defs>"
                 "<rect width=\"100\" height=\"140\" rx=\"12\" fill=\"url(#f)\"/>"
                 "<rect x=\"3\" y=\"3\" width=\"94\" height=\"134\" rx=\"10\" fill=\"none\" "
                 "stroke=\"#a9a2de\" stroke-opacity=\"0.5\" stroke-width=\"4\"/></svg>");
    Node& canvas = *scene.root().Find("Canvas");
    Node& card = canvas.AddChild("Card");
    card.MakeRect({500, 700});
    card.SetAnchoredPosition({-40, 300});
    card.Add<Image>(Color::White(), "card.svg");
    Node& sprite = canvas.AddChild("Sprite");
    sprite.MakeRect({300, 150});
    sprite.SetAnchoredPosition({-100, 500});
    sprite.Add<Image>(Color::White(), "split.svg");
    Node& bar = canvas.AddChild("Bar");
    bar.MakeRect({500, 30});
    bar.SetLocalRotation(30);
    bar.Add<Image>(Color{0, 1, 0, 0.7f}).cornerRadius = 15;
    Node& label = canvas.AddChild("Label");
    label.MakeRect({400, 100});
    label.SetAnchoredPosition({0, 200});
    Text& text = label.Add<Text>("1024", 80);
    text.outlineWidth = 4;
    // Two lines in a rect far lower than they are: they stand out of it above and below.
    Node& low = canvas.AddChild("Low");
    low.MakeRect({400, 30});
    low.SetAnchoredPosition({0, -150});
    Text& lines = low.Add<Text>("Best\n128", 70);
    lines.outlineWidth = 5;
    // Tinted pictures under the moving sprite: repainted from rasters with the tint in their
    // pixels, they must look as they do tinted while drawn.
    Node& tinted = canvas.AddChild("Tinted");
    tinted.MakeRect({260, 200});
    tinted.SetAnchoredPosition({-80, 480});
    tinted.Add<Image>(Color{0.9f, 0.4f, 0.2f, 1}, "split.svg");
    Node& glow = canvas.AddChild("Glow");
    glow.MakeRect({300, 120});
    glow.SetAnchoredPosition({-80, 520});
    glow.Add<Image>(Color{1, 1, 1, 0.3f}).cornerRadius = 30;
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));  // nothing moved: not painted again
    EXPECT_EQ(runtime->framesPainted(), 1);
    EXPECT_NE(runtime->renderer().sprites().Sprite("card.svg", 250, 350).runs, nullptr);

    sprite.SetAnchoredPosition({-60, 470});  // overlaps where it was
    text.text = "2048";
    lines.text = "Best\n4096";
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(runtime->framesPaintedInPart(), 1);
    ASSERT_TRUE(runtime->capture().CaptureToPng(assets.File("part.png")));
    SdlOffscreenCapture full(scene, 540, 960, assets.dir());
    ASSERT_TRUE(full.CaptureToPng(assets.File("full.png")));

    Picture part(assets.File("part.png")), whole(assets.File("full.png"));
    ASSERT_TRUE(part.ok() && whole.ok());
    int differing = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (!part.At(x, y).Near(whole.At(x, y), 2)) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);  // the window itself
}

TEST_F(SdlRuntimeTest, AnAnimationUnderAnOpaqueCoverIsNotPaintedAndOneInViewIsExact) {
    assets.Write("cover.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 "
                 "0 10 10\"><rect width=\"10\" height=\"10\" fill=\"#2a6\"/></svg>");
    Node& canvas = *scene.root().Find("Canvas");
    Node& badge = canvas.AddChild("Badge");
    badge.MakeRect({300, 120});
    badge.SetAnchoredPosition({0, 400});
    badge.Add<Image>(Color{1, 0.8f, 0.2f, 1}).cornerRadius = 30;
    Node& caption = badge.AddChild("Caption");
    caption.MakeRect({280, 100});
    caption.Add<Text>("Tap", 60).outlineWidth = 3;
    // The upper half of the screen is an opaque picture drawn over the badge.
    Node& cover = canvas.AddChild("Cover");
    cover.MakeRect({1080, 960});
    cover.SetAnchoredPosition({0, 480});
    cover.Add<Image>(Color::White(), "cover.svg");
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    ASSERT_EQ(runtime->framesPainted(), 1);

    auto pulse = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            badge.SetLocalScale(1 + 0.05f * std::sin(i * 0.3f));
            ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
        }
        // Then still, until what was drawn from a raster of another size is painted exactly.
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    };
    pulse(20);
    EXPECT_EQ(runtime->framesPainted(), 1);  // nobody can see it
    EXPECT_EQ(DifferingFromWholeFrame(), 0);

    // Out from under the cover it is painted, each frame in part, and looks as a whole frame.
    badge.SetAnchoredPosition({0, -300});
    pulse(20);
    EXPECT_GE(runtime->framesPaintedInPart(), 20);
    EXPECT_EQ(runtime->framesPainted(), runtime->framesPaintedInPart() + 1);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
    // Half under the cover, it is painted too.
    const int64_t before = runtime->framesPainted();
    badge.SetAnchoredPosition({0, 0});
    pulse(5);
    EXPECT_GE(runtime->framesPainted(), before + 5);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
}

TEST_F(SdlRuntimeTest, AShineSweptAcrossAButtonIsPaintedOverWhatLayUnderItAndLooksExact) {
    assets.Write("face.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"10\" viewBox=\"0 "
                 "0 40 10\"><rect width=\"40\" height=\"10\" rx=\"4\" fill=\"#3b5\"/>"
                 "<rect y=\"6\" width=\"40\" height=\"4\" fill=\"#185\"/></svg>");
    Node& canvas = *scene.root().Find("Canvas");
    Node& button = canvas.AddChild("Button");
    button.MakeRect({400, 120});
    button.SetAnchoredPosition({0, 200});
    Image& face = button.Add<Image>(Color::White(), "face.svg");
    button.Add<RectMask>();
    Node& label = button.AddChild("Label");
    label.MakeRect({360, 100});
    Text& caption = label.Add<Text>("PLAY", 60);
    caption.outlineWidth = 3;
    Node& shine = button.AddChild("Shine");
    shine.MakeRect({80, 300});
    shine.Add<Image>(Color{1, 1, 1, 0.55f}).cornerRadius = 20;
    // Something else on screen changes now and then, elsewhere.
    Node& elsewhere = canvas.AddChild("Elsewhere");
    elsewhere.MakeRect({100, 100});
    elsewhere.SetAnchoredPosition({0, -300});
    Image& dot = elsewhere.Add<Image>(Color::Hex(0xff8800));

    // One sweep: the shine steps across the face; what lies under it changes part way, and so
    // does what lies above the shine's box but outside it.
    auto sweep = [&](const std::function<void(int)>& during) {
        for (int i = 0; i <= 24; ++i) {
            shine.SetAnchoredPosition({-260 + 22.f * i, 0});
            if (during) during(i);
            ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
            if (i % 6 == 3) {
                ASSERT_EQ(DifferingFromWholeFrame(), 0) << "frame " << i;
            }
        }
    };
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    sweep(nullptr);
    const int64_t restored = runtime->backEnd().underlaysRestored();
    EXPECT_GE(restored, 15);  // the sweep repainted its box from what it kept
    sweep([&](int i) {
        if (i == 8) caption.text = "GO";
        if (i == 12) face.color = Color{0.8f, 0.8f, 1, 1};
        if (i == 16) background->color = Color::Hex(0x224466);
        if (i % 5 == 0) dot.color = i % 10 ? Color::Hex(0x00ff88) : Color::Hex(0xff8800);
    });
    EXPECT_GE(runtime->backEnd().underlaysRestored(), restored + 10);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
    // A while later nothing is kept.
    for (int i = 0; i < 40; ++i) {
        dot.color = i % 2 ? Color::Hex(0x00ff88) : Color::Hex(0xff8800);
        ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    }
    EXPECT_EQ(runtime->backEnd().underlayBytes(), 0u);
}

// A full-screen menu's opaque backdrop hides the screen under it: what changes there costs
// nothing, its pictures are let go, and it all comes back exactly when the menu goes.
TEST_F(SdlRuntimeTest, WhatAFullScreenBackdropHidesIsNotKeptAndComesBackExactly) {
    assets.Write("board.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 "
                 "0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#c42\"/></svg>");
    Node& board = scene.root().Find("Canvas")->AddChild("Board");
    board.MakeRect({500, 500});
    board.Add<Image>(Color::White(), "board.svg");
    Node& menu = scene.CreateCanvas("Menu", 5);
    Node& backdrop = menu.AddChild("Backdrop");
    backdrop.MakeRect({0, 0}).rect().Stretch();
    backdrop.Add<Image>(Color::Hex(0x221144));
    Node& title = backdrop.AddChild("Title");
    title.MakeRect({400, 100});
    title.Add<Image>(Color::Hex(0xffcc00));
    menu.SetActive(false);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    const size_t withBoard = runtime->renderer().sprites().TextureCount();

    menu.SetActive(true);
    const int64_t painted = runtime->framesPainted();
    for (int i = 0; i < SdlSpriteCache::kKeepFrames + 10; ++i) {
        board.SetLocalScale(1 + 0.02f * (i % 5));
        title.SetAnchoredPosition({0, 10.f * (i % 3)});
        ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    }
    EXPECT_GE(runtime->framesPainted(), painted + SdlSpriteCache::kKeepFrames);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
    EXPECT_LT(runtime->renderer().sprites().TextureCount(), withBoard);

    // A part of the hidden board with an order of its own above the menu shows at once.
    Node& notice = board.AddChild("Notice");
    notice.MakeRect({200, 80});
    notice.Add<Canvas>(9);
    notice.Add<Image>(Color::Hex(0x33cc66));
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
    notice.SetActive(false);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(DifferingFromWholeFrame(), 0);

    menu.SetActive(false);
    // (A picture drawn from a raster of another size is painted exactly once its size holds.)
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
    EXPECT_EQ(runtime->renderer().sprites().TextureCount(), withBoard);

    // A backdrop as large as before that no longer covers the screen (a round picture now)
    // shows what it hid.
    assets.Write("round.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 "
                 "0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#2a6\"/></svg>");
    menu.SetActive(true);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    backdrop.Get<Image>()->sprite = "round.svg";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
}

// A change of screen, one full-screen picture in place of another, never holds both rasters at
// once: the one no longer drawn is let go before the new one is read, whether it goes or stays
// hidden under the new one; and each screen is drawn exactly.
TEST_F(SdlRuntimeTest, AChangeOfBackdropHoldsOneBackdropRasterAtATime) {
    auto opaque = [&](const char* file, const char* colour) {
        assets.Write(file, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                       "height=\"10\" viewBox=\"0 0 10 10\"><rect width=\"10\" "
                                       "height=\"10\" fill=\"") +
                               colour + "\"/></svg>");
    };
    opaque("play.svg", "#2a6");
    opaque("menu.svg", "#a26");
    auto backdrop = [&](Node& canvas, const char* file) {
        Node& node = canvas.AddChild("Backdrop");
        node.MakeRect({0, 0}).rect().Stretch();
        node.Add<Image>(Color::White(), file);
        Node& title = node.AddChild("Title");
        title.MakeRect({400, 100});
        title.Add<Image>(Color::Hex(0xffcc00));
    };
    backdrop(*scene.root().Find("Canvas"), "play.svg");
    Node& menu = scene.CreateCanvas("Menu", 5);
    backdrop(menu, "menu.svg");
    menu.SetActive(false);
    SdlSpriteCache& sprites = runtime->renderer().sprites();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    const int64_t one = int64_t{540} * 960 * 4;
    ASSERT_GE(sprites.PeakBytes(), one);  // the play screen's backdrop is held

    sprites.ResetPeakBytes();
    menu.SetActive(true);  // over the play screen, which stays active under it
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_LT(sprites.PeakBytes(), 2 * one);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);

    sprites.ResetPeakBytes();
    menu.SetActive(false);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_LT(sprites.PeakBytes(), 2 * one);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
}

// A diagonal shine puts back only the spans it painted over; a see-through gloss above it, which
// each box repaints in part, must not build up, and nothing may be left of the shine behind it.
TEST_F(SdlRuntimeTest, ADiagonalShineUnderASeeThroughGlossLeavesNoTrace) {
    assets.Write("band.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"120\" "
                 "viewBox=\"0 0 40 120\"><polygon points=\"18,0 40,0 22,120 0,120\" "
                 "fill=\"#fff\" fill-opacity=\"0.7\"/></svg>");
    Node& canvas = *scene.root().Find("Canvas");
    Node& button = canvas.AddChild("Button");
    button.MakeRect({400, 120});
    button.SetAnchoredPosition({0, 200});
    button.Add<Image>(Color::Hex(0x3355bb));
    button.Add<RectMask>();
    Node& shine = button.AddChild("Shine");
    shine.MakeRect({80, 240});
    shine.Add<Image>(Color{1, 1, 1, 0.55f}, "band.svg");
    Node& gloss = button.AddChild("Gloss");
    gloss.MakeRect({150, 60});
    gloss.SetAnchoredPosition({40, 20});
    gloss.Add<Image>(Color{1, 0.9f, 0.2f, 0.4f});
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int i = 0; i <= 20; ++i) {
            shine.SetAnchoredPosition({-250 + 25.f * i, 0});
            ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
            ASSERT_EQ(DifferingFromWholeFrame(), 0) << "sweep " << sweep << ", frame " << i;
        }
    EXPECT_GE(runtime->backEnd().underlaysRestored(), 20);
}

// A shine cut to a rounded mask shows nothing outside the rounded face, in the frames that
// repaint only its box and in those painted over a kept underlay, and still shines on the face
// right up to the corners.
TEST_F(SdlRuntimeTest, AShineCutToARoundedMaskLeavesTheCornersClear) {
    Node& button = RoundedButton();
    button.Get<RectMask>()->cornerRadius = {40, 40};
    Node& shine = AddShine(button);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    // The face is 300 x 80 pixels at (120, 440), its corners rounded by 20.
    const Rgb backdrop{0x33, 0x66, 0x99}, face{0x33, 0x55, 0xbb};
    struct Corner {
        int outX, outY;  // outside the rounded face, inside its box
        int inX, inY;    // inside the face, near that corner
    };
    const Corner corners[] = {
        {121, 441, 134, 446}, {418, 441, 405, 446}, {121, 518, 134, 513}, {418, 518, 405, 513}};
    auto pixel = [&](int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(runtime->window());
        const uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
        return Rgb{static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff),
                   static_cast<int>(p & 0xff)};
    };
    int shone = 0;
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int i = 0; i <= 34; ++i) {
            shine.SetAnchoredPosition({-340 + 20.f * i, 0});
            ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
            for (const Corner& c : corners) {
                ASSERT_TRUE(pixel(c.outX, c.outY).Near(backdrop, 2))
                    << "sweep " << sweep << ", frame " << i << ": " << pixel(c.outX, c.outY)
                    << " at " << c.outX << "," << c.outY;
                if (!pixel(c.inX, c.inY).Near(face, 2)) ++shone;
            }
            if (i % 7 == 3) {
                ASSERT_EQ(DifferingFromWholeFrame(), 0) << "frame " << i;
            }
        }
    EXPECT_GE(shone, 8);  // the shine did pass over the face beside each corner
    EXPECT_GE(runtime->backEnd().underlaysRestored(), 20);
}

// A rounded face that a shine sweeps over for longer than a raster is kept unused stays cached:
// it is in view although the frames put its pixels back from under the shine instead of
// drawing it.
TEST_F(SdlRuntimeTest, ARoundedFaceUnderALongShineKeepsItsRaster) {
    Node& button = RoundedButton();
    Node& shine = AddShine(button);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    const size_t textures = runtime->renderer().sprites().TextureCount();
    for (int i = 0; i < SdlSpriteCache::kKeepFrames + 20; ++i) {
        shine.SetAnchoredPosition({-250 + 10.f * i, 0});
        ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    }
    EXPECT_GE(runtime->backEnd().underlaysRestored(), SdlSpriteCache::kKeepFrames);
    EXPECT_EQ(runtime->renderer().sprites().TextureCount(), textures);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
}

// A wrapped notice that stays in view while only a shine elsewhere is repainted keeps its
// raster: what is marked shown is the text as drawn (its broken lines), not the words given.
TEST_F(SdlRuntimeTest, AWrappedTextInViewKeepsItsRaster) {
    Node& button = RoundedButton();
    Node& shine = AddShine(button);
    Node& notice = scene.root().Find("Canvas")->AddChild("Notice");
    notice.MakeRect({500, 300});
    notice.SetAnchoredPosition({0, 500});
    Text& text = notice.Add<Text>("Every round counts on the daily board with an account", 48,
                                  Color::White());
    text.wrap = true;
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    SdlTextCache& texts = runtime->renderer().texts();
    ASSERT_EQ(texts.TextureCount(), 1u);
    const int64_t painted = runtime->framesPainted();
    for (int i = 0; i < SdlTextCache::kKeepFrames + 10; ++i) {
        shine.SetAnchoredPosition({-250 + 10.f * i, 0});
        ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    }
    EXPECT_GE(runtime->framesPainted(), painted + SdlTextCache::kKeepFrames);
    EXPECT_EQ(texts.TextureCount(), 1u);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
}

// While the same things stand in view, frame after frame, their rasters are kept; a picture
// that leaves lets its raster go, and one that comes back at another size is drawn exactly.
TEST_F(SdlRuntimeTest, RastersInViewAreKeptAndThoseThatLeaveAreLetGo) {
    assets.Write("dot.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                 "viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\" fill=\"#e33\"/></svg>");
    Node& button = RoundedButton();
    Node& icon = button.AddChild("Icon");
    icon.MakeRect({60, 60});
    icon.SetAnchoredPosition({-200, 0});
    icon.Add<Image>(Color::White(), "dot.svg");
    Node& shine = AddShine(button);
    const SdlSpriteCache& sprites = runtime->renderer().sprites();
    int step = 0;
    auto sweep = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++step) {
            shine.SetAnchoredPosition({-250 + 10.f * (step % 50), 0});
            ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
        }
    };
    sweep(SdlSpriteCache::kSettleFrames + 2);
    const size_t all = sprites.TextureCount();
    sweep(SdlSpriteCache::kKeepFrames + 10);
    EXPECT_EQ(sprites.TextureCount(), all);
    icon.SetActive(false);
    sweep(SdlSpriteCache::kKeepFrames + 10);
    EXPECT_EQ(sprites.TextureCount(), all - 1);
    icon.SetSize({90, 90});
    icon.SetActive(true);
    sweep(SdlSpriteCache::kSettleFrames + SdlSpriteCache::kKeepFrames + 10);
    EXPECT_EQ(sprites.TextureCount(), all);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);

    // A picture slid out of view but still active (a closed panel) lets its raster go as well,
    // and is drawn exactly when it comes back.
    Node& card = scene.root().Find("Canvas")->AddChild("Card");
    card.MakeRect({300, 300});
    card.SetAnchoredPosition({0, 500});
    card.Add<Image>(Color::White(), "dot.svg");
    sweep(SdlSpriteCache::kSettleFrames + 2);
    const size_t withCard = sprites.TextureCount();
    card.SetAnchoredPosition({-1500, 500});
    sweep(SdlSpriteCache::kKeepFrames + 10);
    EXPECT_EQ(sprites.TextureCount(), withCard - 1);
    card.SetAnchoredPosition({0, 500});
    sweep(SdlSpriteCache::kSettleFrames + 2);
    EXPECT_EQ(sprites.TextureCount(), withCard);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);

    // A tinted picture drawn from the raster with its tint in the pixels keeps that one only, not
    // also the raster it was modulated from before its tint settled.
    Node& tinted = scene.root().Find("Canvas")->AddChild("Tinted");
    tinted.MakeRect({200, 200});
    tinted.SetAnchoredPosition({0, -200});
    tinted.Add<Image>(Color::Hex(0x44aa88), "dot.svg");
    for (int i = 0; i < SdlSpriteCache::kSettleFrames + 2; ++i) {  // drawn frame after frame
        tinted.SetAnchoredPosition({4.f * (i % 2), -200});
        sweep(1);
    }
    sweep(SdlSpriteCache::kKeepFrames + 10);
    EXPECT_EQ(sprites.TextureCount(), withCard + 1);
    EXPECT_EQ(DifferingFromWholeFrame(), 0);
}

TEST_F(SdlRuntimeTest, MouseClicksReachButtonsAndTouchMadeMouseEventsAreIgnored) {
    // Canvas (0, -400) is pixel (270, 680) in a 540 x 960 window.
    Push(SDL_MOUSEBUTTONDOWN, 270, 680);
    Push(SDL_MOUSEBUTTONUP, 272, 684);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(clicks, 1);
    Push(SDL_MOUSEBUTTONDOWN, 270, 680, SDL_TOUCH_MOUSEID);
    Push(SDL_MOUSEBUTTONUP, 270, 680, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(clicks, 1);
    Push(SDL_MOUSEBUTTONDOWN, 270, 100);  // pressed elsewhere, released on the button
    Push(SDL_MOUSEBUTTONUP, 270, 680);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlRuntimeTest, TextInputRunsOnlyWhileAFieldHasFocusAndKeysCarryTheirModifiers) {
    scene.BeginAuthoring();
    Node& box = scene.root().Child(0).AddChild("Field");
    box.MakeRect({500, 100});
    box.Add<Image>();
    Node& label = box.AddChild("Text");
    label.MakeRect({480, 80});
    InputField& field = box.Add<InputField>();
    field.textComponent = &label.Add<Text>();
    scene.EndAuthoring();
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_FALSE(SDL_IsTextInputActive());
    field.Focus();
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ab");
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    key.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&key);
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(field.SelectedText(), "b");
    field.Unfocus();
    ASSERT_TRUE(runtime->Frame(scene, 1.f / 60));
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlRuntimeTest, RunPacesFramesAndStopsOnQuit) {
    Time::SetTargetFrameRate(60);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runtime->Run(scene, 6), 6);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 5.0 / 60);  // slept between frames instead of racing ahead

    int asked = 0;
    EXPECT_EQ(runtime->Run(scene, -1, [&] { return ++asked > 3; }), 3);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(runtime->Run(scene, 100), 0);
}

// Frame slots: the target rate while anything paints, the idle rate once a few frames in a row
// painted nothing, and a timer due sooner met at its time, though never faster than the target.
TEST(SdlRuntimePacingTest, NextFrameComesAtTheRateOrAtATimerDueSooner) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    constexpr int busy = 0, still = SdlRuntime::kIdleAfterFrames;
    const double idleSlot = 1.0 / SdlRuntime::kIdleFrameRate;
    struct Case {
        int quietFrames, fps;
        double timer, expected;
    } cases[] = {
        {busy, 60, kNone, 1.0 / 60},  {busy, 60, 0.002, 1.0 / 60}, {still - 1, 60, kNone, 1.0 / 60},
        {still, 60, kNone, idleSlot}, {still, 60, 0.04, 0.04},     {still, 60, 0.5, idleSlot},
        {still, 60, 0, 1.0 / 60},     {still, 5, kNone, 1.0 / 5},  {still, 0, 0.04, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SdlRuntime::NextFrameIn(c.quietFrames, c.fps, c.timer), c.expected, 1e-9)
            << c.quietFrames << " quiet frames at " << c.fps << " fps, timer in " << c.timer;
}

// A screen where nothing moves is stepped seldom, and still a timer set on it comes.
class Alarm : public Behaviour {
public:
    bool rang = false;
    int framesBefore = 0;

protected:
    void OnStart() override {
        Delay(0.4f, [this] { rang = true; });
    }
    void OnUpdate() override { framesBefore += rang ? 0 : 1; }
};

TEST_F(SdlRuntimeTest, AStillScreenSleepsUntilItsTimerInsteadOfSteppingEveryFrame) {
    Time::SetTargetFrameRate(60);
    Alarm& alarm = scene.CreateNode("Alarm").Add<Alarm>();
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    runtime->Run(scene, -1, [&] { return alarm.rang || seconds() > 3; });
    ASSERT_TRUE(alarm.rang);
    EXPECT_GE(seconds(), 0.4);
    // At 60 frames a second it would take 24 frames; a slow machine only makes them fewer.
    EXPECT_LE(alarm.framesBefore,
              SdlRuntime::kIdleAfterFrames + 0.4 * SdlRuntime::kIdleFrameRate + 2);
}

}  // namespace
}  // namespace dl
