#pragma once
// A resting block put on top of a lane, as a board in the middle of a round has it: the fixtures
// that lay out a board for a case share this one way of doing it.

#include <cstdint>

#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl::testing {

inline Block& PutRestingBlock(Scene& scene, GameController& gc, Lane& lane, int32_t value) {
    Node& n = scene.Instantiate(gc.blockTemplate, lane.node());
    Block& b = *n.Get<Block>();
    const float size = gc.blockSize;
    n.MakeRect({size, size});
    b.value = value;
    b.numTxt->text = Block::Label(value);
    b.SetColor();
    const float t0 = size / 2 - gc.laneHeight / 2;
    for (int i = 0; i < GameStatistic::TotalLine; ++i)
        b.targetList.push_back(t0 + size * static_cast<float>(i));
    b.id = static_cast<int32_t>(lane.allBlocks.size());
    b.laneId = lane.laneIndex;
    n.SetAnchoredPosition({0, b.targetList[static_cast<size_t>(b.id)]});
    b.blockImage->raycastTarget = !gc.ignoreBlockRaycast;  // as the board sets its blocks
    lane.allBlocks.push_back(&b);
    gc.allBlocks.push_back(&b);
    gc.rules().Place(lane.laneIndex, value);  // the rules hold the same board
    return b;
}

}  // namespace dl::testing
