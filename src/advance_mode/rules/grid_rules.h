#pragma once
// The advance mode's rules on plain state: the 6 x 8 grid, the lines that rise in on the time
// line, the drag of one block at a bounded speed, where a released block comes to rest, merges,
// the level, the loss and the continue. Time is counted in ticks of 1/60 s and every new block's
// ID comes from the round's own random stream, so a round replays from its seed and its inputs.
//
// One tick runs in this order: merges of moving blocks with resting ones, the drag (the hand's
// half), then the time line and the blocks' movements (the clock's half). A screen may run the
// halves at two moments of its frame; `Tick` runs both. Calls between ticks (a start, a touch, a
// continue) take effect at once. Blocks are named by handles that count up from 1.

#include <cstdint>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/pcg32.h"

namespace dl {

class GridRules {
public:
    static constexpr int kWidth = 6;
    static constexpr int kHeight = 8;
    static constexpr int kMaxId = 19;
    static constexpr int kStartLevel = 3;
    static constexpr int kLineBase = 25;  // a line takes 25 - level seconds
    static constexpr float kTickSeconds = 1.f / 60.f;
    static constexpr int kWaitTicks = 6;     // the time line looks again every 0.1 s
    static constexpr int kStepTicks = 6;     // a row of a fall, and a drop's snap: 0.1 s
    static constexpr int kRiseTicks = 30;    // a line's rise: 0.5 s
    static constexpr float kDragSpeed = 20;  // units per second
    static constexpr float kMergeDistance = 0.6f;
    static constexpr float kProbeLength = 0.1f;
    static constexpr int kContinueRowLow = 4;  // a continue clears rows 4 and 5
    static constexpr int kContinueRows = 2;

    struct Block {
        int handle = 0;
        int id = 0;
        int x = -1;  // the cell; -1 while a new line's block is below the grid
        int y = -1;
        Vec2 position;  // world units
        bool moving = false;
        bool HasCell() const { return x >= 0; }

    private:
        friend class GridRules;
        enum class Then { Settle, Fall, Drop };
        struct Motion {
            bool active = false;
            bool begun = false;
            bool deferred = false;  // made while movements were stepped: it starts next tick
            Vec2 from, to;
            int ticks = 0;
            int done = 0;
            bool outQuad = false;
            Then then = Then::Settle;
            uint64_t order = 0;
        };
        Motion motion;
        uint64_t spawn = 0;  // the order blocks came into play in
    };

    enum class StepKind {
        LineAdded,  // six new blocks below the grid, rising in
        Merged,     // `handle` moved onto `target`, which became `id`; `id` was scored
        Lost,       // a line fell due with a block in the top row: no line came
    };
    struct Step {
        StepKind kind = StepKind::LineAdded;
        int handle = 0;
        int target = 0;
        int id = 0;
        Vec2 at;
    };

    // What the player does during one tick. The pointer is in world units; `held` is false on
    // the tick it lifts. `playing` is false while the round is paused, lost or over.
    struct Input {
        int64_t tick = 0;
        Vec2 pointer;
        bool held = false;
        bool playing = true;
    };

    // The grid's centre in world units.
    explicit GridRules(Vec2 origin = {0, 0});

    void Seed(uint64_t seed) { random_.Seed(seed); }
    const Pcg32& random() const { return random_; }
    void SetRandom(const Pcg32& random) { random_ = random; }

    // A new round on the grid as it is (clear it first): score 0, two hearts, two lines with the
    // level as the last round left it, then the start level (3 until a level of 5 or more has
    // been reached in some round, `unlocked`), and the time line. `tick` is the tick it happens
    // on: the time line counts from the next one.
    std::vector<Step> StartRound(int startLevel, int unlocked, int64_t tick);
    // Adds a line below the grid and lets every block rise a row, or reports the loss.
    std::vector<Step> AddNewLine();
    // A finger on a block: it is held unless it moves, another is held, or the round is not on.
    bool Select(int handle, bool playing);
    std::vector<Step> Tick(const Input& input);
    std::vector<Step> TickHand(const Input& input);
    std::vector<Step> TickClock(bool playing);
    // The continue after a loss: one heart less, rows 4 and 5 emptied, the blocks above fall.
    void Continue();
    // Empties the grid and stops the time line; score and level stay.
    void Clear();
    // A resting block laid in a cell (the tests' and the tutorials' boards). Returns its handle.
    int Put(int x, int y, int id);
    // The gravity pass: every block falls as far as it can, lowest first.
    void AllBlocksMoveDown();

    const std::vector<Block>& blocks() const { return blocks_; }
    const Block* Find(int handle) const;
    int BlockAt(int x, int y) const { return cells_[x][y]; }
    int selected() const { return selected_; }
    int score() const { return score_; }
    int levelMax() const { return levelMax_; }
    void SetLevelMax(int level) { levelMax_ = level; }
    int heart() const { return heart_; }
    int lines() const { return lines_; }
    int merges() const { return merges_; }
    bool timeLineRunning() const { return line_.phase != Phase::Off; }
    // The part of the current line's time still to run, 1 down to 0.
    float TimeLineFraction() const;
    // Ticks a line of this level counts down in play.
    static int LineTicks(int level);

    Vec2 CellCentre(int x, int y) const;
    Vec2 LineStart(int x) const;  // where a new line's block comes in
    // The extents of the cell centres, widened to take in the world's origin.
    float maxBoardX() const { return maxBoard_.x; }
    float minBoardX() const { return minBoard_.x; }
    float maxBoardY() const { return maxBoard_.y; }
    float minBoardY() const { return minBoard_.y; }

private:
    enum class Phase { Off, Begin, Count, Drag, MovingFirst, Moving, Last };
    struct TimeLine {
        Phase phase = Phase::Off;
        float remaining = 0;
        float full = 0;
        int64_t resumeAt = 0;
        bool lastMoving = false;
    };

    Block* Get(int handle);
    int Spawn(int id, Vec2 at);
    void Remove(int handle);
    void Occupy(Block& b, int x, int y);
    void Free(Block& b);
    bool Nearest(const Block& b, int& x, int& y) const;
    bool CanMoveDown(const Block& b) const;
    void MoveDown(Block& b);
    void MoveUp(Block& b);
    void StartMotion(Block& b, Vec2 to, int ticks, bool outQuad, Block::Then then);
    // The side probes: the first resting block of another ID met by one of three short rays out
    // of that side, or null.
    const Block* Probe(const Block& b, Vec2 direction) const;
    const Block* Raycast(Vec2 origin, Vec2 direction) const;
    bool AnyMoving() const;
    std::vector<int> SpawnOrder() const;

    void MergePhase();
    bool TryMerge(int self, int other);
    void DragPhase(const Input& input);
    void MoveSelected(Block& b, Vec2 target);
    void TimeLinePhase();
    void ResumeTimeLine();
    void StartTimeLine(int seconds);
    void MotionPhase();

    Vec2 origin_;
    Vec2 maxBoard_, minBoard_;
    Pcg32 random_;
    std::vector<Block> blocks_;  // in the order the rules walk them
    int cells_[kWidth][kHeight] = {};
    int nextHandle_ = 1;
    uint64_t nextSpawn_ = 1;
    uint64_t nextMotion_ = 1;
    int selected_ = 0;
    int score_ = 0;
    int levelMax_ = kStartLevel;
    int heart_ = 0;
    int lines_ = 0;
    int merges_ = 0;
    TimeLine line_;
    int64_t now_ = 0;
    bool playing_ = true;
    bool inMotionPhase_ = false;
    std::vector<Step> steps_;
};

}  // namespace dl
