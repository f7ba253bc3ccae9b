#pragma once
// The whole authored scene, headless, played through its real buttons: the launch screens are
// passed as a player passes them, the board is laid out with resting blocks where a case needs
// them, and the falling block is steered and dropped by taps on the lanes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "main_mode/block.h"
#include "main_mode/combo_controller.h"
#include "main_mode/const_param.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/resting_block.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {

// Panel roots of the built scene; each one's first child is the content that slides.
inline constexpr const char* kMenu = "MenuCanvas/MainMenu";
inline constexpr const char* kModes = "MenuCanvas/ModeSelection";
inline constexpr const char* kOtherGames = "PanelCanvas/OtherGamesPage";
inline constexpr const char* kHomeRate = "MenuCanvas/HomeRatePanel";
inline constexpr const char* kRevive = "PanelCanvas/RevivePanel";
inline constexpr const char* kGameOver = "PanelCanvas/GameOverPanel";
inline constexpr const char* kRate = "PanelCanvas/RatePanel";
inline constexpr const char* kCoinReward = "PanelCanvas/CoinRewardPanel";
inline constexpr const char* kPause = "PanelCanvas/PauseLayer/PausePanel";
inline constexpr const char* kInterstitial = "AdsCanvas/Interstitial";
inline constexpr const char* kVideo = "AdsCanvas/RewardedVideo";
inline constexpr const char* kTapToPlay = "PlayCanvas/PlayScreen/TapToPlay";
inline constexpr const char* kPauseButton = "PauseButton";

class PlayedSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        store.SetInt(ConstParam::Policy, 1);  // consented on an earlier run
        Random::Seed(3);
        scene = std::make_unique<Scene>();
        runtime = std::make_unique<HeadlessRuntime>(*scene);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        config.ads = AdSettings{};  // the build's ads, whatever the environment says
        config.ads.rewardedVideoSeconds = 1;
        BuildScene(*scene, config);
        joined_.push_back(GameManager::actionOnGameOver.Join([this] { ++gameOvers; }));
        joined_.push_back(ComboController::OnCombo.Join([this] { ++chainEnds; }));

        // The launch: the splash, the other-games page and the interstitial it brings, then
        // the home screen, left for play as a guest in the main mode.
        runtime->RunFor(3.5f);
        ASSERT_TRUE(TapWhenShown(kOtherGames, "OkButton", 4));
        runtime->RunFor(0.8f);  // the page slides out, then its interstitial comes
        CloseAds();
        ASSERT_FALSE(Covering(kOtherGames));
        PlayFromHome();
    }

    // From the home screen as a guest: the mode selection's main mode, then the call to action
    // holds its 3 s and hands over to the tap-to-play.
    void PlayFromHome() {
        ASSERT_TRUE(TapWhenShown(kMenu, "PlayAsGuestButton"));
        ASSERT_TRUE(TapWhenShown(kModes, "ClassicButton"));
        Node* tap = runtime->FindNode(kTapToPlay);
        ASSERT_NE(tap, nullptr);
        for (int i = 0; i < 6 * 60 && !(gc().tapToPlayBtn->interactable && Reachable(*tap)); ++i)
            runtime->Step();
        ASSERT_TRUE(Reachable(*tap)) << "no tap-to-play after the call to action";
    }

    void TearDown() override {
        runtime.reset();
        scene.reset();
        ResetClassWideState();
        AdNetworkA::Shutdown();
        AdNetworkB::Shutdown();
    }

    GameController& gc() { return *GameController::instance; }
    Lane& lane(int i) { return *gc().allLanes.at(static_cast<size_t>(i)); }

    Node* Content(const char* panel) const {
        Node* root = runtime->FindNode(panel);
        return root && root->ChildCount() > 0 ? &root->Child(0) : nullptr;
    }
    // On screen: sliding or at rest.
    bool Covering(const char* panel) const {
        const Node* c = Content(panel);
        return c && c->activeInHierarchy();
    }
    // At rest in the middle of the screen.
    bool Shown(const char* panel) const {
        const Node* c = Content(panel);
        return c && c->activeInHierarchy() && std::abs(c->position().x) < 1e-3f;
    }

    // Plays until the panel has come to rest (at most a few seconds).
    [[nodiscard]] bool AwaitShown(const char* panel, float maxSeconds = 4) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !Shown(panel); ++i)
            runtime->Step();
        return Shown(panel);
    }
    // Whether a tap at the node's centre reaches it (nothing lies over it).
    bool Reachable(const Node& target) const {
        const Node* hit =
            scene->HitTest(Viewport::CanvasToWorld(HeadlessRuntime::CanvasCentreOf(target)));
        for (; hit; hit = hit->parent())
            if (hit == &target) return true;
        return false;
    }
    // Plays until the panel has come to rest and its button can be reached, then taps it.
    [[nodiscard]] bool TapWhenShown(const char* panel, const char* button, float maxSeconds = 4) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            Node* target = Shown(panel) ? Content(panel)->FindDeep(button) : nullptr;
            if (target && target->activeInHierarchy() && Reachable(*target)) {
                runtime->Tap(HeadlessRuntime::CanvasCentreOf(*target));
                return true;
            }
            runtime->Step();
        }
        return false;
    }
    // A tap on a node that nothing covers.
    void Tap(const char* pathOrName) {
        Node* target = runtime->FindNode(pathOrName);
        ASSERT_NE(target, nullptr) << pathOrName;
        ASSERT_TRUE(Reachable(*target)) << pathOrName << " is covered";
        runtime->Tap(HeadlessRuntime::CanvasCentreOf(*target));
    }

    // Whatever ad is up is seen through: an interstitial is closed, a video watched to its end.
    void CloseAds() {
        for (int i = 0; i < 10 * 60; ++i) {
            if (Shown(kInterstitial)) {
                Node* close = Content(kInterstitial)->Find("CloseButton");
                ASSERT_NE(close, nullptr);
                runtime->Tap(HeadlessRuntime::CanvasCentreOf(*close));
                continue;
            }
            if (!Covering(kInterstitial) && !Covering(kVideo)) break;
            runtime->Step();
        }
        runtime->RunFor(0.2f);
        ASSERT_FALSE(Covering(kInterstitial));
        ASSERT_FALSE(Covering(kVideo));
    }

    // A resting block on top of a lane, as a board in the middle of a round has it.
    Block& Put(int laneIndex, int32_t value) {
        return PutRestingBlock(*scene, gc(), lane(laneIndex), value);
    }
    void Stack(int laneIndex, std::initializer_list<int32_t> values) {
        for (int32_t v : values) Put(laneIndex, v);
    }

    // Every block from now on has this value.
    void NextValues(int32_t value) {
        gc().isDebug = true;
        gc().nextNumberDebug = value;
        gc().NextBlock();
    }

    // The tap-to-play button starts a round: the blink, then the first block grows in.
    void TapToPlay() {
        Node* tap = runtime->FindNode(kTapToPlay);
        ASSERT_NE(tap, nullptr);
        ASSERT_TRUE(gc().tapToPlayBtn->interactable);
        ASSERT_TRUE(Reachable(*tap));
        runtime->Tap(HeadlessRuntime::CanvasCentreOf(*tap));
        ASSERT_TRUE(AwaitBlock());
    }
    // Plays until a block is in play and has grown in.
    [[nodiscard]] bool AwaitBlock(float maxSeconds = 4) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (GameController::instance->blockInPlay().current &&
                GameController::instance->blockInPlay().current->check)
                return true;
            runtime->Step();
        }
        return false;
    }
    // A tap on a lane moves the block in play over it and drops it; plays until it has landed
    // (a landing that merges nothing brings the next block in the same frame).
    void DropInto(int laneIndex) {
        Block* dropped = GameController::instance->blockInPlay().current;
        ASSERT_NE(dropped, nullptr);
        // The input cover of a round's start or a chain's end lifts half a second later.
        Node& target = lane(laneIndex).node();
        for (int i = 0; i < 60 && !Reachable(target); ++i) runtime->Step();
        ASSERT_TRUE(Reachable(target)) << "lane " << laneIndex << " is covered";
        runtime->Tap(HeadlessRuntime::CanvasCentreOf(target));
        for (int i = 0; i < 60 && GameController::instance->blockInPlay().current == dropped; ++i)
            runtime->Step();
        ASSERT_NE(GameController::instance->blockInPlay().current, dropped)
            << "the block did not land";
    }
    // Plays until the chain under way has ended.
    void AwaitChainEnd(int before, float maxSeconds = 6) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && chainEnds == before; ++i)
            runtime->Step();
        ASSERT_GT(chainEnds, before) << "the chain did not end";
    }

    // Runs the scene, calling check after every frame.
    void RunWatching(float seconds, const std::function<void()>& check) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            runtime->Step();
            check();
        }
    }

    KeyValueStore store;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRuntime> runtime;
    int gameOvers = 0;
    int chainEnds = 0;
    std::vector<Subscription> joined_;
};

}  // namespace dl::testing
