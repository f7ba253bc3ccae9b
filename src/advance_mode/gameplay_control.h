#pragma once
// The advance mode's board: the 6 x 8 grid, the lines that rise in from below on the time
// line, the live blocks, the drag of the selected block, the score labels and the gravity pass.

#include <map>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/prefab.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"

namespace dl {

class AdvanceScreenOrder;
class BlockGame1;
class Button;
class Canvas;
class Cell;
class Image;
class Node;
class SpriteRenderer;
class Text;
class UIAnimation;

struct PrefapsDatabase {
    Prefab cellPrefap;
    Prefab blockPrefap;
    Prefab linePrefap;
    Prefab mergeEffect;
};

struct BlockSpritesDatabase {
    std::vector<std::string> listBlockSprites;  // by block ID, 0 to 19
};

class GameplayControl : public Behaviour, public SingleInstance<GameplayControl> {
public:
    static constexpr int kStartLevel = 3;
    static constexpr float kTimeLineBase = 25;
    static constexpr float kWaitStep = 0.1f;
    static constexpr float kDragSpeed = 20;

    PrefapsDatabase prefapsDatabase;
    BlockSpritesDatabase blockSpritesDatabase;
    Node* board = nullptr;
    std::vector<std::vector<Cell*>> Cells;  // [x][y]
    int boardW = 6;
    int boardH = 8;
    int levelMax = kStartLevel;
    std::vector<BlockGame1*> listAllBlocks;
    float maxBoardX = 0, minBoardX = 0, maxBoardY = 0, minBoardY = 0;
    std::map<const Node*, BlockGame1*> AllBlocksDict;
    BlockGame1* blockSelected = nullptr;
    Image* iTimelineProgress = nullptr;
    Text* tScore = nullptr;
    Text* tBest = nullptr;
    Text* tWinCount = nullptr;
    Canvas* mainCanvas = nullptr;
    std::vector<SpriteRenderer*> cellRenderers;
    std::vector<SpriteRenderer*> blockRenderers;
    UIAnimation* pauseAnim = nullptr;
    Button* pauseBtn = nullptr;    // the advance screen's pause button
    Canvas* pauseLayer = nullptr;  // the shared pause panel's layer: raised when pausing
    int pauseLayerOrder = 0;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;
    Vec2 mousePos{0, 0};
    AdvanceScreenOrder* screenOrder = nullptr;  // the play screen's order of the advance board

    void CreateBoard();
    void StartNewGame();
    void AddNewLine();
    void MoveAllUp();
    void AllBlocksMoveDown();
    void ClearLevel();
    Routine TimeLineCounter(float time);
    void Lose();
    void Pause();
    void GoHome();

    int Score() const;
    void Score(int value);

    void SetCellOrder(int order);
    void SetBlSprOrder(int order);
    void SetAdvanceSortingOrder(int order);

    void MoveBlockSelected();
    void Attach2Block(BlockGame1* bl1, BlockGame1* bl2);
    void UnAttach(BlockGame1* bl);

    // The centre of a cell and the height new lines come in at, in world units.
    Vec2 CellCentre(int x, int y) const;
    // Takes a block out of play: no tween moves it any more and the pool keeps it.
    void ReturnBlock(BlockGame1& block);
    // Lines added and merges made since the current game started (for the play bot).
    int linesAdded() const { return linesAdded_; }
    int merges() const { return merges_; }
    void CountMerge() { ++merges_; }
    // Whether the time line is counting (a game is running).
    bool timeLineRunning() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnRestart();
    void OnGameOver();
    void ShowWinCount();
    void StartTimeLine(float seconds);

    RoutineId timeLine_ = 0;
    int linesAdded_ = 0;
    int merges_ = 0;
    Subscription goHome_, restart_, gameOver_, scoreChange_, bestChange_, pause_, keys_;
};

}  // namespace dl
