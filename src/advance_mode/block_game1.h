#pragma once
// One numbered block of the advance grid: its ID and picture, its cell, the side probes that
// find blocking neighbours, its fall, rise and snap, its selection by touch and the merge
// with a resting block of the same ID.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/collider_pointer_handler.h"
#include "platform/core/geometry.h"
#include "platform/core/trigger_handler.h"

namespace dl {

class BoxCollider2D;
class Cell;
class Node;
class SpriteRenderer;

class BlockGame1 : public Behaviour, public TriggerHandler, public ColliderPointerHandler {
public:
    static constexpr int kMaxId = 19;
    static constexpr float kProbeLength = 0.1f;
    static constexpr float kMergeDistance = 0.6f;
    static constexpr float kStepTime = 0.1f;  // one row of a fall, a snap
    static constexpr float kRiseTime = 0.5f;

    bool isMoving = false;
    Cell* cell = nullptr;
    SpriteRenderer* render = nullptr;
    std::vector<BlockGame1*> listAllBlocksAttachTo;
    std::vector<Node*> listLine;
    bool destroyed = false;

    int ID() const { return id_; }
    // Names the object "BlockID_<value>"; a value of 0 to 19 becomes the ID and its picture.
    void ID(int value);

    BoxCollider2D* RightCol() const;
    BoxCollider2D* LeftCol() const;
    BoxCollider2D* UpCol() const;
    BoxCollider2D* DownCol() const;

    bool CanMoveDownOne() const;
    bool CanMoveDown() const;
    void MoveDownOne();
    void MoveDown(bool moveAttack);
    void MoveUp();
    Cell* GetNearestCell() const;
    void MoveToNearest();

    // Moves the block's occupancy to a cell: the old cell lets go, the new one takes it.
    void Occupy(Cell* target);
    // Lets go of the cell and takes the nearest one (a linked block's re-snap).
    void ReSnap();
    // A tween of the position to a point at a speed (units per second); at speed 0 at once.
    void Move(Vec2 pos, float speed);
    Vec2 GetHitPoint() const;

    void OnColliderPointerDown(Vec2 worldPosition) override;
    void OnTriggerEnter2D(BoxCollider2D& other) override;
    void OnTriggerStay2D(BoxCollider2D& other) override;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    BoxCollider2D* Probe(Vec2 a, Vec2 b, Vec2 c, Vec2 direction) const;
    void Merge(BoxCollider2D& other);
    void SettleLinked();
    int id_ = 0;
};

}  // namespace dl
