/*
 * Keeps a column's stack and the heights of its blocks in step. A block's index in allBlocks is
 * its row, so once blocks have left, ResetIndex renumbers the rest and ResetPos slides them to
 * their new rows. The lists hold plain pointers and nothing here destroys a block.
 */
#include "main_mode/lane.h"

#include <algorithm>
#include <string>

#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane_touch.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {

void Lane::OnCreate() {
    laneBtn = node().Get<LaneTouch>();
    if (!laneImg) laneImg = node().Get<Image>();
}

void Lane::DoHightLine() {
    if (laneImg) laneImg->color = hightLineColor;
}

void Lane::DoNormal() {
    if (laneImg) laneImg->color = defaultColor;
}

void Lane::RemoveBlocks() {
    if (blocksToRemove.empty()) return;
    // Closes the gaps in the list only; ids and heights stay old until ResetIndex and ResetPos
    // run.
    for (Block* b : blocksToRemove) std::erase(allBlocks, b);
    blocksToRemove = {};
}

void Lane::ResetIndex() {
    for (size_t i = 0; i < allBlocks.size(); ++i) {
        allBlocks[i]->node().SetName("Block: " + std::to_string(i) +
                                     " Lane: " + std::to_string(laneIndex));
        allBlocks[i]->id = static_cast<int32_t>(i);
    }
}

void Lane::ResetPos(std::function<void()>) {
    ResetPosFrom(0);
}

void Lane::ResetPosAbove(const Block& block) {
    const auto at = std::find(allBlocks.begin(), allBlocks.end(), &block);
    // For a block in row 2 the fall starts at row 3; a block not in this lane moves nothing.
    if (at != allBlocks.end()) ResetPosFrom(static_cast<size_t>(at - allBlocks.begin()) + 1);
}

void Lane::ResetPosFrom(size_t first) {
    for (size_t i = first; i < allBlocks.size(); ++i) {
        Block* b = allBlocks[i];
        if (!b || i >= b->targetList.size()) continue;
        Node* n = b->rectTransform;
        const float from = b->GetAnchorY();
        const float to = b->targetList[i];
        // Time follows distance, so all fall equally fast; settleSpeed must be set first, as it
        // starts at 0.
        scene()
            .tweens()
            .Float(from, to, GameStatistic::TimeBlockMove(from, to, settleSpeed),
                   [n](float y) {
                       n->SetAnchoredPosition({n->anchoredPosition().x, y});
                   })
            .SetTarget(n->Watch(), n);
    }
}

void Lane::RestartGame() {
    allBlocks = {};
    blocksToRemove = {};
    checkToResetPos = false;
}

}  // namespace dl
