/*
 * Moves one numbered block of the advance board between cells and merges it with a resting block
 * of the same number. A block and its cell point at each other, and Occupy keeps both ends in
 * step; a move claims the target cell first and then slides the node there. isMoving marks a block
 * that is dragged or sliding, and it decides which of two touching blocks is absorbed. A merge
 * raises the other block, returns this one, sends its former links to free cells and lets the
 * board fall.
 */
#include "advance_mode/block_game1.h"

#include <algorithm>
#include <string>

#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/cell.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "platform/core/box_collider_2d.h"
#include "platform/core/node.h"
#include "platform/core/physics_2d.h"
#include "platform/core/scene.h"
#include "platform/ui/sprite_renderer.h"

namespace dl {

namespace {

Vec2 CentreOf(const Cell& c) {
    return c.node().position();
}

float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

}  // namespace

void BlockGame1::OnCreate() {
    if (!render) render = node().Get<SpriteRenderer>();
}

void BlockGame1::OnEnable() {
    // Merge sets this flag before handing a block back; left set, it would stop the block from
    // merging when it is used again.
    destroyed = false;
}

void BlockGame1::ID(int value) {
    node().SetName("BlockID_" + std::to_string(value));
    // A number outside 0 to kMaxId leaves the current number and picture alone.
    if (value < 0 || value > kMaxId) return;
    id_ = value;
    GameplayControl* gc = GameplayControl::instance;
    if (render && gc &&
        static_cast<size_t>(value) < gc->blockSpritesDatabase.listBlockSprites.size())
        render->sprite = gc->blockSpritesDatabase.listBlockSprites[static_cast<size_t>(value)];
}

// ---- Side probes ----

BoxCollider2D* BlockGame1::Probe(Vec2 a, Vec2 b, Vec2 c, Vec2 direction) const {
    GameplayControl* gc = GameplayControl::instance;
    // Three parallel rays, and the first that meets a resting block with another number decides.
    // Blocks of the same number are passed over, so that equal ones can come close enough to
    // merge.
    for (Vec2 origin : {a, b, c}) {
        RaycastHit2D hit = Physics2D::Raycast(origin, direction, kProbeLength);
        if (!hit || !gc) continue;
        auto it = gc->AllBlocksDict.find(&hit.collider->node());
        if (it == gc->AllBlocksDict.end()) continue;
        const BlockGame1* other = it->second;
        if (other->ID() != ID() && !other->isMoving) return hit.collider;
    }
    return nullptr;
}

BoxCollider2D* BlockGame1::RightCol() const {
    const Vec2 p = node().position();
    // The rays start on the block's edge, half a unit from its centre: at (2, 3) they leave from x
    // 2.5 at heights 3.25, 2.75 and 3.
    return Probe({p.x + 0.5f, p.y + 0.25f}, {p.x + 0.5f, p.y - 0.25f}, {p.x + 0.5f, p.y}, {1, 0});
}

BoxCollider2D* BlockGame1::LeftCol() const {
    const Vec2 p = node().position();
    return Probe({p.x - 0.5f, p.y + 0.25f}, {p.x - 0.5f, p.y - 0.25f}, {p.x - 0.5f, p.y}, {-1, 0});
}

BoxCollider2D* BlockGame1::UpCol() const {
    const Vec2 p = node().position();
    return Probe({p.x - 0.25f, p.y + 0.5f}, {p.x + 0.25f, p.y + 0.5f}, {p.x, p.y + 0.5f}, {0, 1});
}

BoxCollider2D* BlockGame1::DownCol() const {
    const Vec2 p = node().position();
    return Probe({p.x - 0.25f, p.y - 0.5f}, {p.x + 0.25f, p.y - 0.5f}, {p.x, p.y - 0.5f}, {0, -1});
}

// ---- Cells ----

void BlockGame1::Occupy(Cell* target) {
    // The old cell is cleared only if it still names this block, since another may have claimed it
    // meanwhile.
    if (cell && cell->block == this) cell->block = nullptr;
    cell = target;
    if (target) target->block = this;
}

Cell* BlockGame1::GetNearestCell() const {
    GameplayControl* gc = GameplayControl::instance;
    if (!gc) return nullptr;
    Cell* best = nullptr;
    // Only cells nearer than 100 units count, and at equal distance the first one found wins. The
    // block's own cell passes as free; with no free cell the result is null.
    float bestDistance = 100;
    const Vec2 p = node().position();
    for (const auto& column : gc->Cells)
        for (Cell* c : column) {
            if (!c || (c->block && c->block != this)) continue;
            const float d = Distance(p, CentreOf(*c));
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}

void BlockGame1::ReSnap() {
    if (cell && cell->block == this) cell->block = nullptr;
    cell = nullptr;
    Occupy(GetNearestCell());
}

// ---- Falls, rises and snaps ----

bool BlockGame1::CanMoveDownOne() const {
    // Both the grid and the probe must be clear: the cell below may be unclaimed while a block
    // still reaches into that space.
    return cell && cell->cellDown && !cell->cellDown->block && !DownCol();
}

bool BlockGame1::CanMoveDown() const {
    // One linked block that cannot fall holds the whole group.
    for (const BlockGame1* linked : listAllBlocksAttachTo)
        if (!linked->CanMoveDownOne()) return false;
    return CanMoveDownOne();
}

void BlockGame1::SettleLinked() {
    GameplayControl* gc = GameplayControl::instance;
    // Blocks may have been dragged away from the grid or put under another parent, so each linked
    // one takes its nearest free cell and goes back under the board.
    for (BlockGame1* linked : listAllBlocksAttachTo) {
        linked->ReSnap();
        linked->isMoving = false;
        if (gc && gc->board && linked->node().parent() != gc->board)
            linked->node().SetParent(*gc->board);
    }
    isMoving = false;
}

void BlockGame1::MoveDown(bool moveAttack) {
    if (!CanMoveDown()) {
        SettleLinked();
        return;
    }
    isMoving = true;
    // Each linked block starts its own chain of steps here, while this block goes on through the
    // callback below.
    if (moveAttack)
        for (BlockGame1* linked : listAllBlocksAttachTo)
            if (linked != this) linked->MoveDownOne();
    // Claimed before the slide starts, so no other block can choose the same cell while this one
    // is on its way.
    Occupy(cell->cellDown);
    scene()
        .tweens()
        .Move(node(), CentreOf(*cell), kStepTime)
        .SetEase(Ease::Linear)
        .OnComplete([this, moveAttack] {
            // Only a quick test of its own cell; MoveDown checks the whole group again and settles
            // it if any member is blocked.
            if (cell && cell->cellDown && !cell->cellDown->block) {
                MoveDown(moveAttack);
            } else {
                SettleLinked();
            }
        });
}

void BlockGame1::MoveDownOne() {
    if (!CanMoveDown()) {
        isMoving = false;
        return;
    }
    isMoving = true;
    Occupy(cell->cellDown);
    scene()
        .tweens()
        .Move(node(), CentreOf(*cell), kStepTime)
        .SetEase(Ease::Linear)
        .OnComplete([this] {
            // Falls on cell by cell until something is below. Unlike MoveDown, landing here does
            // not snap the links again.
            if (CanMoveDownOne()) {
                MoveDownOne();
            } else {
                isMoving = false;
            }
        });
}

void BlockGame1::MoveUp() {
    GameplayControl* gc = GameplayControl::instance;
    if (isMoving) return;
    // The dragged block and those linked to it follow the finger, so a rise must leave them out.
    if (gc && gc->blockSelected) {
        const auto& links = gc->blockSelected->listAllBlocksAttachTo;
        if (gc->blockSelected == this || std::find(links.begin(), links.end(), this) != links.end())
            return;
    }
    Cell* target = nullptr;
    if (cell) {
        // The cell above must already be free, so in a full column the upper blocks have to rise
        // first.
        if (!cell->cellUp || cell->cellUp->block) return;
        target = cell->cellUp;
    } else {
        target = GetNearestCell();
        if (!target) return;
    }
    isMoving = true;
    Occupy(target);
    scene()
        .tweens()
        .Move(node(), CentreOf(*target), kRiseTime)
        .SetEase(Ease::Linear)
        .OnComplete([this] { isMoving = false; });
}

void BlockGame1::MoveToNearest() {
    Cell* nearest = GetNearestCell();
    if (!nearest) return;
    Occupy(nearest);
    scene().tweens().Move(node(), CentreOf(*nearest), kStepTime).OnComplete([this] {
        isMoving = false;
    });
}

void BlockGame1::Move(Vec2 pos, float speed) {
    // Speed 0 jumps there and also avoids dividing by zero. Otherwise the time is distance over
    // speed, whatever its sign: 3 units at speed 6 take 0.5 seconds.
    if (speed == 0) {
        node().SetPosition(pos);
        return;
    }
    scene().tweens().Move(node(), pos, Distance(node().position(), pos) / std::abs(speed));
}

Vec2 BlockGame1::GetHitPoint() const {
    // An orthographic camera looks straight along the plane's normal: the pointer's world point.
    return scene().pointer().worldPosition();
}

// ---- Touch and merge ----

void BlockGame1::OnColliderPointerDown(Vec2) {
    GameplayControl* gc = GameplayControl::instance;
    // One block is dragged at a time, and only while playing. Marking it as moving makes it the
    // side that Merge absorbs.
    if (!gc || isMoving || DragAndMergeManager::state != GameState::PLAYING || gc->blockSelected)
        return;
    gc->blockSelected = this;
    isMoving = true;
}

void BlockGame1::OnTriggerEnter2D(BoxCollider2D& other) {
    Merge(other);
}

// Blocks can touch while still farther apart than kMergeDistance, so the test is repeated for as
// long as they overlap.
void BlockGame1::OnTriggerStay2D(BoxCollider2D& other) {
    Merge(other);
}

void BlockGame1::Merge(BoxCollider2D& otherCollider) {
    GameplayControl* gc = GameplayControl::instance;
    if (!gc) return;
    auto it = gc->AllBlocksDict.find(&otherCollider.node());
    if (it == gc->AllBlocksDict.end()) return;
    BlockGame1& other = *it->second;
    const auto& otherLinks = other.listAllBlocksAttachTo;
    // This block must be moving and the other at rest, so of a touching pair only one side carries
    // out the merge. Blocks linked to each other do not merge, and destroyed keeps a block from
    // being merged twice.
    if (ID() != other.ID() || destroyed ||
        Distance(node().position(), other.node().position()) > kMergeDistance ||
        std::find(otherLinks.begin(), otherLinks.end(), this) != otherLinks.end() ||
        other.isMoving || !isMoving)
        return;

    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        audio->PlaySound(AudioClipType::SYNTHESIS);
    // A copy, because the links are still needed after UnAttach and after this block has been
    // returned.
    const std::vector<BlockGame1*> linked = listAllBlocksAttachTo;
    gc->UnAttach(&other);
    gc->UnAttach(this);
    if (gc->board && gc->prefapsDatabase.mergeEffect.build)
        scene().pool().Take(gc->prefapsDatabase.mergeEffect, *gc->board, other.node().position());
    destroyed = true;
    // Two blocks of 3 leave one 4 and add 4 to the score.
    other.ID(other.ID() + 1);
    if (gc->levelMax < other.ID()) gc->levelMax = other.ID();
    // Freed before the fall below, so that blocks above can drop into the gap.
    if (cell && cell->block == this) cell->block = nullptr;
    isMoving = false;
    cell = nullptr;
    gc->Score(gc->Score() + other.ID());
    gc->CountMerge();
    // The drag ends if this block was the one dragged; a merge elsewhere leaves a drag alone, or
    // the dragged block would stay marked moving with no finger on it and hold every line back.
    if (gc->blockSelected == this) gc->blockSelected = nullptr;
    std::erase(gc->listAllBlocks, this);
    gc->ReturnBlock(*this);
    // The former links claim their cells first; only then does the rest of the board fall around
    // them.
    for (BlockGame1* b : linked) b->MoveToNearest();
    gc->AllBlocksMoveDown();
}

}  // namespace dl
