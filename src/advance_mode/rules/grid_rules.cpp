#include "advance_mode/rules/grid_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dl {

namespace {

// Boxes that only touch (neighbouring cells) do not overlap; a ray leaving a box within this
// distance of its start started on its edge.
constexpr float kTouch = 1e-4f;
constexpr float kEdge = 1e-4f;
constexpr float kHalf = 0.5f;  // a block's box is one cell

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

bool Overlap(Vec2 a, Vec2 b) {
    const float dx = std::min(a.x + kHalf, b.x + kHalf) - std::max(a.x - kHalf, b.x - kHalf);
    const float dy = std::min(a.y + kHalf, b.y + kHalf) - std::max(a.y - kHalf, b.y - kHalf);
    return dx > kTouch && dy > kTouch;
}

// How far along the ray it enters the box around centre, or infinity when it misses within
// the length. A ray starting inside enters at 0; one starting on the edge and leaving misses.
float Enter(Vec2 origin, Vec2 direction, Vec2 centre, float length) {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const float lo[2] = {centre.x - kHalf, centre.y - kHalf};
    const float hi[2] = {centre.x + kHalf, centre.y + kHalf};
    const float o[2] = {origin.x, origin.y}, d[2] = {direction.x, direction.y};
    float enter = -kNever, leave = kNever;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return kNever;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    if (enter > leave || leave <= kEdge) return kNever;
    const float at = std::max(enter, 0.f);
    return at > length ? kNever : at;
}

}  // namespace

GridRules::GridRules(Vec2 origin) : origin_(origin) {
    random_.Seed(0);
    // The extents start from the world's origin, as the grid always spans it on the screen.
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) {
            const Vec2 c = CellCentre(x, y);
            maxBoard_ = {std::max(maxBoard_.x, c.x), std::max(maxBoard_.y, c.y)};
            minBoard_ = {std::min(minBoard_.x, c.x), std::min(minBoard_.y, c.y)};
        }
}

Vec2 GridRules::CellCentre(int x, int y) const {
    return {origin_.x - static_cast<float>(kWidth / 2) + 0.5f + static_cast<float>(x),
            origin_.y - static_cast<float>(kHeight / 2) + 0.5f + static_cast<float>(y)};
}

Vec2 GridRules::LineStart(int x) const {
    return {origin_.x - static_cast<float>(kWidth / 2) + 0.5f + static_cast<float>(x),
            origin_.y - static_cast<float>(kHeight / 2) - 0.5f};
}

int GridRules::LineTicks(int level) {
    // The count a line has always had: its seconds stepped down a tick at a time while above 0.
    float remaining = static_cast<float>(kLineBase - level);
    int ticks = 0;
    while (remaining > 0) {
        remaining -= kTickSeconds;
        ++ticks;
    }
    return ticks;
}

float GridRules::TimeLineFraction() const {
    if (line_.phase == Phase::Off || line_.full <= 0) return 0;
    if (line_.phase == Phase::Begin) return 1;
    return std::max(0.f, line_.remaining / line_.full);
}

// ---- Blocks and cells ----

const GridRules::Block* GridRules::Find(int handle) const {
    for (const Block& b : blocks_)
        if (b.handle == handle) return &b;
    return nullptr;
}

GridRules::Block* GridRules::Get(int handle) {
    return const_cast<Block*>(std::as_const(*this).Find(handle));
}

int GridRules::Spawn(int id, Vec2 at) {
    Block b;
    b.handle = nextHandle_++;
    b.id = id;
    b.position = at;
    b.spawn = nextSpawn_++;
    blocks_.push_back(b);
    return b.handle;
}

int GridRules::Put(int x, int y, int id) {
    const int handle = Spawn(id, CellCentre(x, y));
    Occupy(*Get(handle), x, y);
    return handle;
}

void GridRules::Remove(int handle) {
    if (Block* b = Get(handle)) Free(*b);
    if (selected_ == handle) selected_ = 0;
    std::erase_if(blocks_, [handle](const Block& b) { return b.handle == handle; });
}

void GridRules::Occupy(Block& b, int x, int y) {
    Free(b);
    b.x = x;
    b.y = y;
    cells_[x][y] = b.handle;
}

void GridRules::Free(Block& b) {
    if (b.HasCell() && cells_[b.x][b.y] == b.handle) cells_[b.x][b.y] = 0;
    b.x = b.y = -1;
}

bool GridRules::Nearest(const Block& b, int& nx, int& ny) const {
    float best = 100;
    bool found = false;
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y) {
            if (cells_[x][y] != 0 && cells_[x][y] != b.handle) continue;
            const float d = Distance(b.position, CellCentre(x, y));
            if (d < best) {
                best = d;
                nx = x;
                ny = y;
                found = true;
            }
        }
    return found;
}

std::vector<int> GridRules::SpawnOrder() const {
    std::vector<const Block*> order;
    for (const Block& b : blocks_) order.push_back(&b);
    std::sort(order.begin(), order.end(),
              [](const Block* a, const Block* b) { return a->spawn < b->spawn; });
    std::vector<int> handles;
    for (const Block* b : order) handles.push_back(b->handle);
    return handles;
}

const GridRules::Block* GridRules::Raycast(Vec2 origin, Vec2 direction) const {
    const Block* best = nullptr;
    float bestAt = std::numeric_limits<float>::infinity();
    for (int handle : SpawnOrder()) {
        const Block* b = Find(handle);
        const float at = Enter(origin, direction, b->position, kProbeLength);
        if (at < bestAt) {
            bestAt = at;
            best = b;
        }
    }
    return best;
}

const GridRules::Block* GridRules::Probe(const Block& b, Vec2 direction) const {
    const Vec2 p = b.position;
    // Three rays from the middle of the side and a quarter either way, the quarters first.
    const Vec2 side{direction.x * kHalf, direction.y * kHalf};
    const bool horizontal = direction.y == 0;
    const Vec2 first =
        horizontal ? Vec2{p.x + side.x, p.y + 0.25f} : Vec2{p.x - 0.25f, p.y + side.y};
    const Vec2 second =
        horizontal ? Vec2{p.x + side.x, p.y - 0.25f} : Vec2{p.x + 0.25f, p.y + side.y};
    const Vec2 middle{p.x + side.x, p.y + side.y};
    for (Vec2 origin : {first, second, middle}) {
        const Block* hit = Raycast(origin, direction);
        if (hit && hit->id != b.id && !hit->moving) return hit;
    }
    return nullptr;
}

bool GridRules::AnyMoving() const {
    return std::any_of(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.moving; });
}

// ---- Movements ----

void GridRules::StartMotion(Block& b, Vec2 to, int ticks, bool outQuad, Block::Then then) {
    b.motion = {};
    b.motion.active = true;
    b.motion.deferred = inMotionPhase_;
    b.motion.to = to;
    b.motion.ticks = ticks;
    b.motion.outQuad = outQuad;
    b.motion.then = then;
    b.motion.order = nextMotion_++;
}

bool GridRules::CanMoveDown(const Block& b) const {
    return b.HasCell() && b.y > 0 && cells_[b.x][b.y - 1] == 0 && !Probe(b, {0, -1});
}

void GridRules::MoveDown(Block& b) {
    if (!CanMoveDown(b)) {
        b.moving = false;
        return;
    }
    b.moving = true;
    Occupy(b, b.x, b.y - 1);
    StartMotion(b, CellCentre(b.x, b.y), kStepTicks, false, Block::Then::Fall);
}

void GridRules::AllBlocksMoveDown() {
    std::vector<const Block*> order;
    for (const Block& b : blocks_)
        if (b.HasCell()) order.push_back(&b);
    std::stable_sort(order.begin(), order.end(),
                     [](const Block* a, const Block* b) { return a->y < b->y; });
    std::vector<int> handles;
    for (const Block* b : order) handles.push_back(b->handle);
    for (int handle : handles) {
        Block* b = Get(handle);
        // The held block stays in the hand; a block on its way somewhere finishes that first.
        if (!b || handle == selected_ || b->moving) continue;
        MoveDown(*b);
    }
}

void GridRules::MoveUp(Block& b) {
    if (b.moving || b.handle == selected_) return;
    int tx = 0, ty = 0;
    if (b.HasCell()) {
        if (b.y + 1 >= kHeight || cells_[b.x][b.y + 1] != 0) return;
        tx = b.x;
        ty = b.y + 1;
    } else if (!Nearest(b, tx, ty)) {
        return;
    }
    b.moving = true;
    Occupy(b, tx, ty);
    StartMotion(b, CellCentre(tx, ty), kRiseTicks, false, Block::Then::Settle);
}

void GridRules::MotionPhase() {
    inMotionPhase_ = true;
    std::vector<std::pair<uint64_t, int>> due;
    for (const Block& b : blocks_)
        if (b.motion.active && !b.motion.deferred) due.push_back({b.motion.order, b.handle});
    std::sort(due.begin(), due.end());
    for (const auto& [order, handle] : due) {
        Block* b = Get(handle);
        if (!b || !b->motion.active || b->motion.order != order) continue;
        Block::Motion& m = b->motion;
        if (!m.begun) {
            m.begun = true;
            m.from = b->position;
        }
        ++m.done;
        const bool finished = m.done >= m.ticks;
        float t = finished ? 1.f : static_cast<float>(m.done) / static_cast<float>(m.ticks);
        if (m.outQuad && !finished) t = t * (2 - t);
        b->position = {Lerp(m.from.x, m.to.x, t), Lerp(m.from.y, m.to.y, t)};
        if (!finished) continue;
        m.active = false;
        switch (m.then) {
            case Block::Then::Settle:
                b->moving = false;
                break;
            case Block::Then::Fall:
                // A fall goes on while the cell below is free.
                if (b->y > 0 && cells_[b->x][b->y - 1] == 0) {
                    Occupy(*b, b->x, b->y - 1);
                    StartMotion(*b, CellCentre(b->x, b->y), kStepTicks, false, Block::Then::Fall);
                } else {
                    b->moving = false;
                }
                break;
            case Block::Then::Drop:
                MoveDown(*b);
                break;
        }
    }
    for (Block& b : blocks_) b.motion.deferred = false;
    inMotionPhase_ = false;
}

// ---- Lines ----

std::vector<GridRules::Step> GridRules::AddNewLine() {
    std::vector<Step> steps;
    for (const Block& b : blocks_)
        if (b.HasCell() && b.y + 1 == kHeight) {
            steps.push_back({StepKind::Lost, 0, 0, 0, {}});
            playing_ = false;
            return steps;
        }
    for (int x = 0; x < kWidth; ++x) Spawn(random_.Range(1, std::max(levelMax_, 2)), LineStart(x));
    ++lines_;
    steps.push_back({StepKind::LineAdded, 0, 0, 0, {}});
    // Highest first, so that each finds the cell above it already vacated; the new line's blocks
    // come last and take the bottom row above them.
    std::stable_sort(blocks_.begin(), blocks_.end(),
                     [](const Block& a, const Block& b) { return a.position.y > b.position.y; });
    std::vector<int> handles;
    for (const Block& b : blocks_) handles.push_back(b.handle);
    for (int handle : handles)
        if (Block* b = Get(handle)) MoveUp(*b);
    return steps;
}

std::vector<GridRules::Step> GridRules::StartRound(int startLevel, int unlocked, int64_t tick) {
    now_ = tick;
    playing_ = true;
    score_ = 0;
    lines_ = 0;
    merges_ = 0;
    heart_ = 2;
    std::vector<Step> steps = AddNewLine();
    for (const Step& s : AddNewLine()) steps.push_back(s);
    // No start level chosen yet: the usual start, so that new blocks always have IDs.
    levelMax_ = unlocked < 5 || startLevel <= 0 ? kStartLevel : startLevel;
    StartTimeLine(kLineBase - levelMax_);
    return steps;
}

void GridRules::StartTimeLine(int seconds) {
    line_ = {};
    line_.phase = Phase::Begin;
    line_.remaining = static_cast<float>(seconds);
    line_.resumeAt = now_;
    ResumeTimeLine();
}

void GridRules::TimeLinePhase() {
    if (line_.phase == Phase::Off || now_ < line_.resumeAt) return;
    ResumeTimeLine();
}

// The time line waits for play, counts down a tick at a time in play, waits while a block is
// held and while any block moves, waits a last 0.1 s (and for play), adds the line and starts
// the next one.
// Each wait of the time line resumes it on a later tick; a start runs it at once.
void GridRules::ResumeTimeLine() {
    auto wait = [this](int ticks) { line_.resumeAt = now_ + ticks; };
    for (;;) switch (line_.phase) {
            case Phase::Off:
                return;
            case Phase::Begin:
                if (!playing_) return wait(kWaitTicks);
                line_.full = line_.remaining;
                line_.phase = Phase::Count;
                break;
            case Phase::Count:
                if (line_.remaining > 0) {
                    if (!playing_) return wait(kWaitTicks);
                    line_.remaining -= kTickSeconds;
                    return wait(1);
                }
                line_.phase = Phase::Drag;
                break;
            case Phase::Drag:
                if (selected_ != 0) return wait(kWaitTicks);
                line_.phase = Phase::MovingFirst;
                break;
            case Phase::MovingFirst:
                line_.lastMoving = AnyMoving();
                line_.phase = Phase::Moving;
                return wait(kWaitTicks);
            case Phase::Moving:
                if (line_.lastMoving) {
                    line_.lastMoving = AnyMoving();
                    return wait(kWaitTicks);
                }
                line_.phase = Phase::Last;
                return wait(kWaitTicks);
            case Phase::Last:
                // A line due in a pause waits for the play: no loss comes unseen.
                if (!playing_) return wait(kWaitTicks);
                for (const Step& s : AddNewLine()) steps_.push_back(s);
                // The next line comes sooner as merges raise the level.
                StartTimeLine(kLineBase - levelMax_);
                return;
        }
}

// ---- Touch, drag and drop ----

bool GridRules::Select(int handle, bool playing) {
    Block* b = Get(handle);
    if (!b || b->moving || !playing || selected_ != 0) return false;
    selected_ = handle;
    b->moving = true;
    return true;
}

void GridRules::MoveSelected(Block& b, Vec2 target) {
    const Vec2 p = b.position;
    float maxX = maxBoard_.x, minX = minBoard_.x, maxY = maxBoard_.y, minY = minBoard_.y;
    // A resting block of another ID stops the held one a cell short of it.
    if (p.x <= maxBoard_.x)
        if (const Block* c = Probe(b, {1, 0})) maxX = std::min(maxX, c->position.x - 1);
    if (p.x >= minBoard_.x)
        if (const Block* c = Probe(b, {-1, 0})) minX = std::max(minX, c->position.x + 1);
    if (p.y <= maxBoard_.y)
        if (const Block* c = Probe(b, {0, 1})) maxY = std::min(maxY, c->position.y - 1);
    if (p.y >= minBoard_.y)
        if (const Block* c = Probe(b, {0, -1})) minY = std::max(minY, c->position.y + 1);
    target.x = std::max(minX, std::min(maxX, target.x));
    target.y = std::max(minY, std::min(maxY, target.y));
    const Vec2 delta = target - p;
    const float step = kDragSpeed * kTickSeconds;
    const float length = delta.Length();
    b.position = length <= step || length == 0 ? target : p + delta * (step / length);
}

void GridRules::DragPhase(const Input& input) {
    Block* b = Get(selected_);
    if (!b) {
        selected_ = 0;
        return;
    }
    MoveSelected(*b, input.pointer);
    // The held block's cell follows it, and what rested on its old cell falls at once.
    int x = 0, y = 0;
    if (Nearest(*b, x, y) && (x != b->x || y != b->y) && cells_[x][y] == 0) {
        Occupy(*b, x, y);
        AllBlocksMoveDown();
    }
    if (input.held) return;
    // Let go: the block snaps to the nearest free cell and falls from there.
    selected_ = 0;
    if (!Nearest(*b, x, y)) {
        b->moving = false;
        return;
    }
    Occupy(*b, x, y);
    StartMotion(*b, CellCentre(x, y), kStepTicks, true, Block::Then::Drop);
}

// ---- Merges ----

// A moving block within 0.6 of a resting one of the same ID merges into it: the resting one
// grows by one (up to 19) and the new ID is scored.
bool GridRules::TryMerge(int self, int other) {
    Block* a = Get(self);
    Block* b = Get(other);
    if (!a || !b || a->id != b->id || !a->moving || b->moving ||
        Distance(a->position, b->position) > kMergeDistance)
        return false;
    b->id = std::min(b->id + 1, kMaxId);
    levelMax_ = std::max(levelMax_, b->id);
    score_ += b->id;
    ++merges_;
    steps_.push_back({StepKind::Merged, self, other, b->id, b->position});
    Remove(self);
    AllBlocksMoveDown();
    return true;
}

void GridRules::MergePhase() {
    // Overlaps are found first, then each pair is looked at both ways, in the order the blocks
    // came into play.
    const std::vector<int> order = SpawnOrder();
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            if (Overlap(Find(order[i])->position, Find(order[j])->position))
                pairs.push_back({order[i], order[j]});
    for (const auto& [a, b] : pairs)
        if (!TryMerge(a, b)) TryMerge(b, a);
}

// ---- The tick ----

std::vector<GridRules::Step> GridRules::Tick(const Input& input) {
    std::vector<Step> steps = TickHand(input);
    for (const Step& s : TickClock(input.playing)) steps.push_back(s);
    return steps;
}

std::vector<GridRules::Step> GridRules::TickHand(const Input& input) {
    now_ = input.tick;
    steps_.clear();
    MergePhase();
    if (selected_ != 0) DragPhase(input);
    return std::exchange(steps_, {});
}

std::vector<GridRules::Step> GridRules::TickClock(bool playing) {
    playing_ = playing;
    steps_.clear();
    TimeLinePhase();
    MotionPhase();
    return std::exchange(steps_, {});
}

void GridRules::Continue() {
    --heart_;
    std::vector<int> gone;
    for (const Block& b : blocks_)
        if (b.HasCell() && b.y >= kContinueRowLow && b.y < kContinueRowLow + kContinueRows)
            gone.push_back(b.handle);
    for (int handle : gone) Remove(handle);
    AllBlocksMoveDown();
}

void GridRules::Clear() {
    blocks_.clear();
    for (auto& column : cells_)
        for (int& c : column) c = 0;
    selected_ = 0;
    line_ = {};
}

}  // namespace dl
