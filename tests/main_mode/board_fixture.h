#pragma once
// The authored main board in a headless scene, with helpers to lay out a board and play blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "main_mode/block.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "main_mode/resting_block.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        Random::Seed(1);
        scene = std::make_unique<Scene>();
        runtime = std::make_unique<HeadlessRuntime>(*scene);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        scene->BeginAuthoring();
        BuildAudioManager(*scene, config);
        layout.playCanvas = &scene->CreateCanvas("PlayCanvas", kPlayCanvasOrder);
        layout.panelCanvas = &scene->CreateCanvas("PanelCanvas", kPanelCanvasOrder);
        BuildPlayScreen(*scene, config, layout);
        BuildBoard(*scene, config, layout);
        scene->EndAuthoring();
        chainEnds = 0;
        joined_.push_back(ComboController::OnCombo.Join([this] { ++chainEnds; }));
        revives = 0;
        joined_.push_back(GameManager::actionOnReviveChance.Join([this] { ++revives; }));
        runtime->Step();  // scene start, and the board lays itself out
    }

    void TearDown() override {
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }

    GameController& gc() { return *GameController::instance; }
    Lane& lane(int i) { return *gc().allLanes.at(static_cast<size_t>(i)); }
    float blockSize() { return gc().blockSize; }

    // A resting block on top of a lane, as a board in the middle of a round has it.
    Block& Put(int laneIndex, int32_t value) {
        return PutRestingBlock(*scene, gc(), lane(laneIndex), value);
    }
    void Stack(int laneIndex, std::initializer_list<int32_t> values) {
        for (int32_t v : values) Put(laneIndex, v);
    }

    // The next block, of this value, grown in over a lane. A block already in play (the board
    // spawns one at the end of every chain) is taken away first.
    Block& Spawn(int laneIndex, int32_t value) {
        if (Block* old = GameController::instance->blockInPlay().current) {
            scene->Destroy(old->node());
            GameController::instance->blockInPlay().current = nullptr;
        }
        gc().isShottingBlock = false;
        gc().currentLane = laneIndex;
        gc().CurerentLane = &lane(laneIndex);
        gc().rules().ForceNext(value);
        gc().blockInPlay().Spawn();
        return *GameController::instance->blockInPlay().current;
    }

    // Spawns a block over a lane and drops it there the way a touch does, then plays until the
    // chain it starts has ended.
    void Drop(int laneIndex, int32_t value) {
        Spawn(laneIndex, value);
        gc().blockInPlay().OnLanePointerDown(lane(laneIndex));
        gc().blockInPlay().OnLanePointerUp();
        Settle();
    }

    // Runs until the current chain has ended (at most a few seconds of play).
    void Settle(float maxSeconds = 10) {
        const int before = chainEnds;
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && chainEnds == before; ++i)
            runtime->Step();
        ASSERT_GT(chainEnds, before) << "the chain did not end";
    }

    std::vector<int32_t> Values(int laneIndex) {
        std::vector<int32_t> out;
        for (const Block* b : lane(laneIndex).allBlocks) out.push_back(b->value);
        return out;
    }

    Vec2 CanvasOf(const Node& n) const { return HeadlessRuntime::CanvasCentreOf(n); }
    bool Played(const std::string& clip) const {
        const auto clips = runtime->PlayedClips();
        return std::find(clips.begin(), clips.end(), clip) != clips.end();
    }

    KeyValueStore store;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRuntime> runtime;
    SceneLayout layout;
    int chainEnds = 0;
    int revives = 0;
    std::vector<Subscription> joined_;
};

}  // namespace dl::testing
