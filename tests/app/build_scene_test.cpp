// The authored scene as the game opens: sounds wired, the play screen's frame, and the launch:
// the splash, then the panels that greet the player one at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "feedback/audio_manager.h"
#include "main_mode/const_param.h"
#include "main_mode/game_controller.h"
#include "panels/game_over_manager.h"
#include "panels/revive_manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl {
namespace {

class BuildSceneTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::SetCurrent(&store); }
    void TearDown() override {
        ResetClassWideState();
        KeyValueStore::SetCurrent(nullptr);
    }
    void Build(std::string assetDir) {
        AppConfig config;
        config.assetDir = std::move(assetDir);
        config.headless = true;
        BuildScene(scene, config);
    }
    // A slash path from the scene root, or the first node of that name.
    Node& Find(const char* name) {
        Node* n = runtime.FindNode(name);
        EXPECT_NE(n, nullptr) << name;
        return *n;
    }
    // The node's rect in world units.
    Rect WorldBox(Node& n) {
        const Vec2 size = n.RectSize();
        const Vec2 centre = n.position();
        const float scale = 1.f / Viewport::kCanvasUnitsPerWorld;
        return {centre.x - size.x * scale / 2, centre.y - size.y * scale / 2, size.x * scale,
                size.y * scale};
    }

    KeyValueStore store;
    Scene scene;
    HeadlessRuntime runtime{scene};
};

TEST_F(BuildSceneTest, TheAudioManagerHasEveryOutputAndClipFromTheAssets) {
    Build(DOUBLANE_ASSET_DIR);
    AudioManager* audio = AudioManager::instance;
    ASSERT_NE(audio, nullptr);
    for (auto* out : {&audio->uiAudioSource, &audio->gameAudioSource, &audio->mergeAudioSource,
                      &audio->comboSource, &audio->musicSource, &audio->loopSource})
        EXPECT_NE(out->get(), nullptr);
    for (const AudioClip* clip : {&audio->buttonClick, &audio->onSpawnBlock, &audio->onMergeBlock,
                                  &audio->shotClip, &audio->explosionClip, &audio->youNeedMoreCoins,
                                  &audio->loopScoreClip, &audio->alertClip})
        EXPECT_FALSE(clip->Empty());
    ASSERT_EQ(audio->onComboClips.size(), 10u);
    for (const AudioClip& c : audio->onComboClips) EXPECT_FALSE(c.Empty());
    EXPECT_TRUE(audio->loopSource->Loop());
    EXPECT_TRUE(audio->musicSource->Loop());
    EXPECT_FALSE(audio->musicSource->Clip().Empty());
    EXPECT_FALSE(runtime.Logged("stays silent"));
}

TEST_F(BuildSceneTest, WithoutSoundFilesTheGameBuildsAndRunsSilently) {
    Log::SetEcho(false);  // the expected warnings need not fill the test output
    Build("/nonexistent-doublane-assets");
    Log::SetEcho(true);
    ASSERT_NE(AudioManager::instance, nullptr);
    EXPECT_EQ(AudioManager::instance->uiAudioSource, nullptr);
    EXPECT_EQ(AudioManager::instance->musicSource, nullptr);
    EXPECT_TRUE(runtime.Logged("stays silent"));
    runtime.RunFor(5.0f);  // past the splash, whose end starts the music
    ASSERT_TRUE(runtime.TapNode("PanelCanvas/PolicyPanel/Content/AgreeButton"));
    AudioManager::PlayMusicBackground();
    runtime.RunFor(1.0f);
    EXPECT_TRUE(runtime.AudioRecords().empty());
}

// A clip is the .ogg the build writes, or a .wav put there by hand where there is no .ogg.
TEST(LoadSoundClipTest, TheOggIsTakenAndAWavOnlyWhereThereIsNoOgg) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("doublane_clip_" + std::to_string(getpid()));
    const fs::path ogg = fs::path(DOUBLANE_ASSET_DIR) / "sounds" / "merge.ogg";
    const fs::path wav = fs::path(DOUBLANE_BINARY_DIR) / "sounds_wav" / "button_click.wav";
    const size_t oggLength = AudioClip::LoadOgg(ogg.string()).value().SampleCount();
    const size_t wavLength = AudioClip::LoadWav(wav.string()).value().SampleCount();
    ASSERT_NE(oggLength, wavLength);
    struct Case {
        const char* name;
        bool hasOgg, hasWav;
        size_t length;  // 0: no clip
    };
    const Case cases[] = {
        {"both", true, true, oggLength},
        {"only the ogg", true, false, oggLength},
        {"only the wav", false, true, wavLength},
        {"neither", false, false, 0},
    };
    AppConfig config;
    config.assetDir = dir.string();
    Log::SetEcho(false);
    Log::StartCapture();
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
        if (c.hasOgg) fs::copy_file(ogg, dir / "sounds" / "x.ogg");
        if (c.hasWav) fs::copy_file(wav, dir / "sounds" / "x.wav");
        Log::ClearCaptured();
        const std::optional<AudioClip> clip = LoadSoundClip(config, "x");
        EXPECT_EQ(clip ? clip->SampleCount() : 0, c.length) << c.name;
        EXPECT_EQ(Log::Contains("Cannot load sound " + dir.string() + "/sounds/x.ogg"),
                  c.length == 0)
            << c.name;
    }
    Log::StopCapture();
    Log::ClearCaptured();
    Log::SetEcho(true);
    fs::remove_all(dir);
}

TEST_F(BuildSceneTest, TheFrameIsSizedForFiveLanesAndFitsTheCanvas) {
    Build(DOUBLANE_ASSET_DIR);
    Node& background = Find("BoardBackground");
    Node& top = Find("TopBar");
    Node& bottom = Find("BottomBar");
    EXPECT_EQ(background.RectSize(), (Vec2{964, 1324}));
    EXPECT_EQ(top.RectSize(), (Vec2{964, 192}));
    EXPECT_EQ(bottom.RectSize(), (Vec2{964, 192}));
    EXPECT_EQ(Find("Board").RectSize(), (Vec2{900, 1260}));
    EXPECT_FALSE(Find("WarningGradient").activeSelf());

    // The bars touch the backdrop, and the whole frame stays on the canvas.
    const Rect bg = WorldBox(background), t = WorldBox(top), b = WorldBox(bottom);
    EXPECT_NEAR(t.yMin, bg.yMin + bg.height, 1e-4);
    EXPECT_NEAR(b.yMin + b.height, bg.yMin, 1e-4);
    const float halfHeight = Viewport::kWorldHeight / 2, halfWidth = Viewport::kWorldWidth / 2;
    EXPECT_LT(t.yMin + t.height, halfHeight);
    EXPECT_GT(b.yMin, -halfHeight);
    EXPECT_LT(bg.xMin + bg.width, halfWidth);
    EXPECT_NEAR((t.yMin + t.height + b.yMin) / 2, 0, 1e-4);  // centred on the screen

    // Drawn backdrop first, then the board's pieces, then the home screen over them and the
    // splash over everything.
    runtime.RunFor(1.0f);
    std::vector<std::string> sprites;
    for (const DrawItem& item : scene.CollectDrawList())
        if (!item.sprite.empty()) sprites.push_back(item.sprite);
    auto pos = [&](const char* s) {
        return std::find(sprites.begin(), sprites.end(), s) - sprites.begin();
    };
    ASSERT_LT(pos("backgrounds/bg_play.svg"), pos("ui/board_frame.svg"));
    EXPECT_LT(pos("ui/board_frame.svg"), pos("ui/bar_top.svg"));
    EXPECT_LT(pos("ui/bar_bottom.svg"), pos("backgrounds/bg_menu.svg"));
    EXPECT_EQ(sprites.back(), "ui/logo_mark.svg") << "the splash's logo is not on top";
    ASSERT_EQ(std::count(sprites.begin(), sprites.end(), "backgrounds/bg_menu.svg"), 2);
}

// A first run: the splash holds 3 s and fades for 1 s over the home screen, then the consent,
// then the other-games page come in, one after the other, each alone in front.
TEST_F(BuildSceneTest, TheLaunchPanelsComeInOneAtATimeAfterTheSplash) {
    Build(DOUBLANE_ASSET_DIR);
    Node& policy = Find("PanelCanvas/PolicyPanel/Content");
    Node& others = Find("PanelCanvas/OtherGamesPage/Content");
    Node& strip = Find("MenuCanvas/HomeRatePanel/Content");
    Node& menu = Find("MenuCanvas/MainMenu/Content");

    runtime.RunFor(2.9f);
    ASSERT_NE(runtime.FindNode("IntroCanvas/Intro"), nullptr);
    EXPECT_FLOAT_EQ(menu.position().x, 0) << "the menu is ready under the splash";
    EXPECT_FALSE(policy.activeSelf());
    EXPECT_FALSE(others.activeSelf());
    // The splash takes every touch meant for what lies below it.
    EXPECT_EQ(scene.HitTest(Viewport::CanvasToWorld({0, -190})), &Find("IntroCanvas/Intro"));
    runtime.RunFor(1.2f);
    EXPECT_EQ(runtime.FindNode("IntroCanvas/Intro"), nullptr);
    runtime.RunFor(1.0f);
    EXPECT_TRUE(policy.activeSelf());
    EXPECT_FALSE(others.activeSelf());
    EXPECT_FALSE(strip.activeSelf());
    EXPECT_EQ(scene.HitTest(Viewport::CanvasToWorld({0, 800})), &Find("PanelCanvas/PolicyPanel"));

    ASSERT_TRUE(runtime.TapNode("PanelCanvas/PolicyPanel/Content/AgreeButton"));
    ASSERT_TRUE(runtime.TapNode("PanelCanvas/PolicyPanel/Content/OkButton"));
    runtime.RunFor(0.4f);
    EXPECT_FALSE(others.activeSelf()) << "the next panel waits until the consent has gone";
    runtime.RunFor(1.2f);
    EXPECT_FALSE(policy.activeSelf());
    EXPECT_TRUE(others.activeSelf());
    EXPECT_FALSE(strip.activeSelf());

    ASSERT_TRUE(runtime.TapNode("PanelCanvas/OtherGamesPage/Content/OkButton"));
    runtime.RunFor(1.0f);
    EXPECT_FALSE(others.activeSelf());
    // The interstitial the page brings comes first; the strip waits until it is closed.
    const Node& ad = Find("AdsCanvas/Interstitial").Child(0);
    if (ad.activeSelf()) {
        EXPECT_FALSE(strip.activeSelf()) << "the strip is up under the interstitial";
        ASSERT_TRUE(runtime.TapNode("AdsCanvas/Interstitial/Content/CloseButton"));
        runtime.RunFor(1.5f);
    }
    EXPECT_TRUE(strip.activeSelf()) << "the home rate strip comes in last, on the home screen";
}

// A relaunch with a stored best score and coins: every label that shows them (the top bar, the
// revive offer, the game-over panel) reads the stored values from the first frame on, before any
// score or coin change has been announced.
TEST_F(BuildSceneTest, StoredBestScoreAndCoinsShowEverywhereFromTheFirstFrame) {
    store.SetInt(ConstParam::BestScore, 68);
    store.SetInt(ConstParam::Coins, 450);
    Build(DOUBLANE_ASSET_DIR);
    runtime.Step();
    ASSERT_NE(GameController::instance, nullptr);
    ASSERT_NE(ReviveManager::instance, nullptr);
    ASSERT_NE(GameOverManager::instance, nullptr);
    EXPECT_EQ(GameController::instance->hud().labels.best->text, "68");
    EXPECT_EQ(ReviveManager::instance->bestScoreTxt->text, "68");
    EXPECT_EQ(GameOverManager::instance->bestScoreTxt->text, "Best: 68");
    EXPECT_EQ(GameController::instance->hud().labels.coins->text, "450");
    EXPECT_EQ(ReviveManager::instance->coinTxt->text, "450");
}

}  // namespace
}  // namespace dl
