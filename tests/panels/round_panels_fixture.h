#pragma once
// The main board with the round's panels (revive offer, game over, pause) and a rating panel in a
// headless scene, with the network B wrapper showing its ads on a recording presenter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "ad_networks/recording_ad_presenter.h"
#include "ads/kestrel_ads_initialize.h"
#include "app/build_ads.h"
#include "app/build_menus_rating.h"
#include "app/build_panels.h"
#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "feedback/ui_animation.h"
#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/resting_block.h"
#include "panels/game_over_manager.h"
#include "panels/pause_manager.h"
#include "panels/revive_manager.h"
#include "platform/core/class_wide.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {

class RoundPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        Random::Seed(7);
        AdNetworkB::Configure(adSettings);
        presenter.Install();
        scene = std::make_unique<Scene>();
        runtime = std::make_unique<HeadlessRuntime>(*scene);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        scene->BeginAuthoring();
        BuildAudioManager(*scene, config);
        layout.playCanvas = &scene->CreateCanvas("PlayCanvas", kPlayCanvasOrder);
        layout.panelCanvas = &scene->CreateCanvas("PanelCanvas", kPanelCanvasOrder);
        BuildPlayScreen(*scene, config, layout);
        BuildBoard(*scene, config, layout);
        scene->CreateNode("Ads").Add<KestrelAdsInitialize>();
        panels = BuildRoundPanels(*scene, *layout.panelCanvas);
        rating = BuildRatingScreens(*scene, *layout.panelCanvas);
        WireRoundPanels(panels, layout.board->Get<GameController>(), rating.ratePanel,
                        rating.share);
        scene->EndAuthoring();
        WireAdGrants();  // the wrapper's grants into the board, as the scene's builder installs
                         // them
        gameOvers = 0;
        joined_.push_back(GameManager::actionOnGameOver.Join([this] { ++gameOvers; }));
        restarts = 0;
        joined_.push_back(GameManager::actionOnResartGame.Join([this] { ++restarts; }));
        homes = 0;
        joined_.push_back(GameManager::actionOnGoHome.Join([this] { ++homes; }));
        // Scene start, and time for the ad network to start and load its placements.
        runtime->RunFor(3);
        // The rating and other-games panels greet the player at start; put them away.
        for (UIAnimation* anim : AllPanels())
            if (anim && anim != panels.reviveAnim && anim != panels.gameOverAnim &&
                anim != panels.pauseAnim)
                anim->DoHide();
        runtime->RunFor(1);
        presenter.ClearRecords();
        runtime->ClearRecords();
    }

    void TearDown() override {
        runtime.reset();
        scene.reset();
        ResetClassWideState();
        AdNetworkB::Shutdown();
    }

    std::vector<UIAnimation*> AllPanels() const {
        std::vector<UIAnimation*> out;
        for (size_t i = 0; i < layout.panelCanvas->ChildCount(); ++i)
            if (UIAnimation* a = layout.panelCanvas->Child(i).Get<UIAnimation>()) out.push_back(a);
        return out;
    }

    GameController& gc() { return *GameController::instance; }
    ReviveManager& revive() { return *panels.revive; }
    GameOverManager& over() { return *panels.gameOver; }
    PauseManager& pause() { return *panels.pause; }

    // Shown: the sliding content is active and at rest at x = 0.
    static bool Shown(const UIAnimation* anim) {
        return anim && anim->mainChild && anim->mainChild->activeInHierarchy() &&
               std::abs(anim->mainChild->position().x) < 1e-3f;
    }
    static bool Hidden(const UIAnimation* anim) {
        return anim && anim->mainChild && !anim->mainChild->activeSelf() && anim->coverImg &&
               !anim->coverImg->enabled();
    }
    // Sliding: the content is on screen but away from its resting place.
    static bool Moving(const UIAnimation* anim) {
        return anim && anim->mainChild && anim->mainChild->activeInHierarchy() &&
               std::abs(anim->mainChild->position().x) > 1e-3f;
    }

    void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        runtime->Tap(HeadlessRuntime::CanvasCentreOf(*node));
    }
    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        Tap(&button->node());
    }

    // A resting block on top of a lane, as a board in the middle of a round has it.
    Block& Put(int laneIndex, int32_t value) {
        return PutRestingBlock(*scene, gc(), *gc().allLanes.at(static_cast<size_t>(laneIndex)),
                               value);
    }
    // A lane filled to the top (rows 0 to 5) with values that do not merge, and a little beside it.
    void FillLane(int laneIndex) {
        for (int32_t v : {2, 4, 8, 16, 32, 64}) Put(laneIndex, v);
        Put(laneIndex == 0 ? 1 : 0, 128);
    }
    size_t BlocksIn(int laneIndex) {
        return gc().allLanes.at(static_cast<size_t>(laneIndex))->allBlocks.size();
    }

    // A lost round: the board raises the revive chance as a full lane does.
    void LoseRound() {
        GameManager::actionOnReviveChance.Invoke();
        runtime->Step();
    }
    // The offer slid in (its slide takes 0.65 s).
    void OpenOffer() {
        LoseRound();
        runtime->RunFor(0.8f);
        ASSERT_TRUE(Shown(panels.reviveAnim));
    }

    int Interstitials() const {
        return presenter.Count(RecordingAdPresenter::Kind::Interstitial, "B");
    }
    int Videos() const { return presenter.Count(RecordingAdPresenter::Kind::RewardedVideo, "B"); }
    int Played(const std::string& clip) const {
        const auto clips = runtime->PlayedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    void SetCoins(int32_t coins) { GameStatistic::CurrCoins(coins); }

    AdSettings adSettings;
    RecordingAdPresenter presenter;
    KeyValueStore store;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRuntime> runtime;
    SceneLayout layout;
    RoundPanels panels;
    RatingScreens rating;
    int gameOvers = 0;
    int restarts = 0;
    int homes = 0;
    std::vector<Subscription> joined_;
};

}  // namespace dl::testing
