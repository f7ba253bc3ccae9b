#pragma once
// One column of the main board: its stack of blocks, its tint and its neighbours.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class Block;
class LaneTouch;
class Image;

class Lane : public Behaviour {
public:
    int32_t laneIndex = 0;
    // The speed its blocks settle at, given by the board once it has its measures.
    float settleSpeed = 0;
    Color defaultColor = Color::White();
    Color hightLineColor = Color::White();
    Image* laneImg = nullptr;
    bool checkToResetPos = false;
    std::vector<Lane*> laneNeighboor;  // the lanes directly beside this one
    std::vector<Block*> allBlocks;     // its stack, bottom first
    std::vector<Block*> blocksToRemove;
    LaneTouch* laneBtn = nullptr;  // fetched at creation; its touches are the board's lane input

    void DoHightLine();
    void DoNormal();
    void RemoveBlocks();
    void ResetIndex();
    // Lets every block fall to its row at the default speed; actionOnDone is not used.
    void ResetPos(std::function<void()> actionOnDone = {});
    // The same fall for the blocks resting on this one only (they came down a row under it).
    void ResetPosAbove(const Block& block);
    void RestartGame();

    Block* TopBlock() const { return allBlocks.empty() ? nullptr : allBlocks.back(); }

protected:
    void OnCreate() override;

private:
    void ResetPosFrom(size_t first);
};

}  // namespace dl
