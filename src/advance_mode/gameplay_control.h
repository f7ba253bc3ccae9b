#pragma once
// The advance mode's board on the screen: it runs the grid's rules a tick at a time, shows their
// blocks on the grid's cells, plays their merges and lines, and keeps the score labels, the time
// line's bar, the pause and the round's log.

#include <map>
#include <string>
#include <vector>

#include "advance_mode/grid_hud.h"
#include "advance_mode/grid_ticker.h"
#include "advance_mode/rules/grid_log.h"
#include "advance_mode/rules/grid_rules.h"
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
    static constexpr int kStartLevel = GridRules::kStartLevel;

    PrefapsDatabase prefapsDatabase;
    BlockSpritesDatabase blockSpritesDatabase;
    Node* board = nullptr;
    std::vector<std::vector<Cell*>> Cells;  // [x][y]
    int boardW = GridRules::kWidth;
    int boardH = GridRules::kHeight;
    // The blocks on the screen, in the rules' order; each stands for one block of the rules.
    std::vector<BlockGame1*> listAllBlocks;
    float maxBoardX = 0, minBoardX = 0, maxBoardY = 0, minBoardY = 0;
    std::map<const Node*, BlockGame1*> AllBlocksDict;
    BlockGame1* blockSelected = nullptr;
    Canvas* mainCanvas = nullptr;
    std::vector<SpriteRenderer*> cellRenderers;
    std::vector<SpriteRenderer*> blockRenderers;
    UIAnimation* pauseAnim = nullptr;
    Button* pauseBtn = nullptr;    // the advance screen's pause button
    Button* resumeBtn = nullptr;   // the shared pause panel's resume: P again presses it
    Canvas* pauseLayer = nullptr;  // the shared pause panel's layer: raised when pausing
    int pauseLayerOrder = 0;
    AdvanceScreenOrder* screenOrder = nullptr;  // the play screen's order of the advance board
    uint64_t seed = 0;  // the grid's random stream starts from it (the game's --seed)

    void CreateBoard();
    void StartNewGame();
    void AddNewLine();
    void MoveAllUp();
    void AllBlocksMoveDown();
    void ClearLevel();
    void Lose();
    void Pause();
    void GoHome();

    int Score() const;
    void Score(int value);

    void SetCellOrder(int order);
    void SetBlSprOrder(int order);
    void SetAdvanceSortingOrder(int order);

    // A finger came down on a block: it is held if the rules allow.
    void Select(BlockGame1& block);
    // The continue after a loss: a heart less, two rows cleared, the blocks above fall.
    void ContinueRound();
    // A resting block laid in a cell, as a running game has it (tests and demonstrations).
    BlockGame1& Put(int x, int y, int id);

    // The labels of the screen (their authored references are hud().labels).
    GridHud& hud() { return hud_; }
    const GridRules& rules() const { return rules_; }
    // The calls that made the current round, from its start.
    const GridLog& roundLog() const { return log_; }
    int levelMax() const { return rules_.levelMax(); }
    void SetLevelMax(int level) { rules_.SetLevelMax(level); }
    // The centre of a cell, in world units.
    Vec2 CellCentre(int x, int y) const;
    // Lines added and merges made since the current game started.
    int linesAdded() const { return rules_.lines(); }
    int merges() const { return rules_.merges(); }
    bool timeLineRunning() const { return rules_.timeLineRunning(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void OnRestart();
    void OnGameOver();
    // The tick a call made now belongs to: this frame's, or the next if this frame's has run.
    int64_t ActionTick() const;
    // Shows the rules' blocks: takes and returns views, moves them, marks cells and IDs.
    void Sync();
    void Play(const std::vector<GridRules::Step>& steps);
    // The clock's half of each tick, after every behaviour's update of the frame.
    Routine Clock();

    GridRules rules_;
    GridLog log_;
    std::map<int, BlockGame1*> views_;  // by the rules' handle
    GridHud hud_;
    GridTicker ticker_{rules_, log_};
    // A half tick's steps on the screen.
    GridTicker::Show show_ = [this](const std::vector<GridRules::Step>& steps) {
        Sync();
        Play(steps);
    };
    Subscription goHome_, restart_, gameOver_, pause_, keys_;
};

}  // namespace dl
