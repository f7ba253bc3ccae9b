#pragma once
// The play screen with the main board, the round's panels and the advance screen in a headless
// scene, in the advance mode, with helpers to lay out the grid and to drag blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/kestrel_ads_initialize.h"
#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/block_game1.h"
#include "advance_mode/cell.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "main_mode/game_manager.h"
#include "main_mode/play_mode.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite_renderer.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {

class AdvanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        Build();
    }

    void Build() {
        Random::Seed(11);
        scene = std::make_unique<Scene>();
        runtime = std::make_unique<HeadlessRuntime>(*scene);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        PlayMode::mode = PlayMode::kAdvance;
        scene->BeginAuthoring();
        BuildAudioManager(*scene, config);
        layout.playCanvas = &scene->CreateCanvas("PlayCanvas", kPlayCanvasOrder);
        layout.panelCanvas = &scene->CreateCanvas("PanelCanvas", kPanelCanvasOrder);
        BuildPlayScreen(*scene, config, layout);
        BuildBoard(*scene, config, layout);
        BuildRoundPanels(*scene, config, layout);
        BuildAdvanceScreen(*scene, config, layout);
        if (withAds) scene->CreateNode("Ads").Add<KestrelAdsInitialize>();
        scene->EndAuthoring();
        reviveChances = 0;
        reviveCount_ = GameManager::actionOnReviveChance.Join([this] { ++reviveChances; });
        runtime->Step();
    }

    void TearDown() override {
        reviveCount_.Reset();
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }

    GameplayControl& gc() { return *GameplayControl::instance; }
    Cell& cell(int x, int y) {
        return *gc().Cells.at(static_cast<size_t>(x)).at(static_cast<size_t>(y));
    }

    // The player taps the tap-to-play button; the first game starts half a second later.
    void TapPlay() {
        ASSERT_TRUE(runtime->TapNode("PlayCanvas/PlayScreen/TapToPlay"));
        runtime->RunFor(0.6f);
    }

    // A running game on an empty grid with its time line stopped: blocks are laid by hand.
    void EmptyGrid() {
        TapPlay();
        runtime->RunFor(0.6f);
        gc().ClearLevel();
        DragAndMergeManager::state = GameState::PLAYING;
    }

    // A resting block of this ID in a cell, as a running game has it.
    BlockGame1& Put(int x, int y, int id) { return gc().Put(x, y, id); }

    static Vec2 ToCanvas(Vec2 world) { return Viewport::WorldToCanvas(world); }

    // A finger on a block, moved to a world point and held there for a while.
    void Drag(const BlockGame1& block, Vec2 to, float seconds = 1) {
        runtime->PointerDown(ToCanvas(block.node().position()));
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) runtime->PointerMove(ToCanvas(to));
    }

    bool Live(const BlockGame1& b) const {
        const auto& all = GameplayControl::instance->listAllBlocks;
        return std::find(all.begin(), all.end(), &b) != all.end();
    }

    int BlocksInRow(int y) {
        int n = 0;
        for (const BlockGame1* b : gc().listAllBlocks) n += b->cell && b->cell->y == y ? 1 : 0;
        return n;
    }

    int AdvanceCanvasOrder() const {
        return scene->root().Find("AdvanceCanvas")->Get<dl::Canvas>()->sortingOrder;
    }

    bool withAds = false;  // network B's wrapper, for the revive video
    KeyValueStore store;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRuntime> runtime;
    SceneLayout layout;
    int reviveChances = 0;

private:
    Subscription reviveCount_;
};

}  // namespace dl::testing
