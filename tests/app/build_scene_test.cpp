// The authored scene as the game opens: sounds wired, the play screen's frame, the welcome panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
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
    runtime.RunFor(1.0f);
    ASSERT_TRUE(runtime.TapNode("PanelCanvas/WelcomePanel/Content/PlayButton"));
    AudioManager::PlayMusicBackground();
    runtime.RunFor(1.0f);
    EXPECT_TRUE(runtime.AudioRecords().empty());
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

    // Drawn backdrop first, then the board's pieces, then the panel above everything.
    runtime.RunFor(1.0f);
    std::vector<std::string> sprites;
    for (const DrawItem& item : scene.CollectDrawList())
        if (!item.sprite.empty()) sprites.push_back(item.sprite);
    auto pos = [&](const char* s) {
        return std::find(sprites.begin(), sprites.end(), s) - sprites.begin();
    };
    ASSERT_LT(pos("backgrounds/bg_play.svg"), pos("ui/board_frame.svg"));
    EXPECT_LT(pos("ui/board_frame.svg"), pos("ui/bar_top.svg"));
    EXPECT_LT(pos("ui/bar_bottom.svg"), pos("ui/panel.svg"));
    EXPECT_LT(pos("ui/panel.svg"), static_cast<long>(sprites.size()));
}

TEST_F(BuildSceneTest, TheWelcomePanelSlidesInAtStartAndItsPlayButtonClosesIt) {
    Build(DOUBLANE_ASSET_DIR);
    // Its own nodes, by path: other panels of the scene have titles and play buttons too.
    Node& panel = Find("PanelCanvas/WelcomePanel");
    Node& content = Find("PanelCanvas/WelcomePanel/Content");
    EXPECT_FALSE(content.activeSelf());
    EXPECT_EQ(Find("PanelCanvas/WelcomePanel/Content/Title").Get<Text>()->text, "Doublane");

    runtime.Step(2);
    EXPECT_TRUE(content.activeSelf());
    EXPECT_LT(content.position().x, -5.f);  // shown out of view first
    runtime.RunFor(0.7f);
    EXPECT_FLOAT_EQ(content.position().x, 0);

    // The cover keeps touches off the board and the panels below while the panel is up.
    EXPECT_EQ(scene.HitTest(Viewport::CanvasToWorld({0, 800})), &panel);

    runtime.ClearRecords();
    ASSERT_TRUE(runtime.TapNode("PanelCanvas/WelcomePanel/Content/PlayButton"));
    EXPECT_EQ(runtime.PlayedClips().size(), 1u);
    runtime.RunFor(0.7f);
    EXPECT_FALSE(content.activeSelf());
    EXPECT_FALSE(panel.Get<Image>()->enabled());
    // Its cover no longer takes touches: they reach what lies below it, at the start the
    // other-games page's cover.
    EXPECT_EQ(scene.HitTest(Viewport::CanvasToWorld({0, 800})),
              &Find("PanelCanvas/OtherGamesPage"));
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
    EXPECT_EQ(GameController::instance->bestScoreTxt->text, "68");
    EXPECT_EQ(ReviveManager::instance->bestScoreTxt->text, "68");
    EXPECT_EQ(GameOverManager::instance->bestScoreTxt->text, "Best: 68");
    EXPECT_EQ(GameController::instance->coinsTxt->text, "450");
    EXPECT_EQ(ReviveManager::instance->coinTxt->text, "450");
}

}  // namespace
}  // namespace dl
