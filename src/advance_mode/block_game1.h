#pragma once
// One numbered block of the advance grid on the screen: the picture of its ID at the place the
// grid's rules give it, and the touch that picks it up. The rules decide everything else.

#include "platform/core/behaviour.h"
#include "platform/core/collider_pointer_handler.h"
#include "platform/core/geometry.h"

namespace dl {

class Cell;
class SpriteRenderer;

class BlockGame1 : public Behaviour, public ColliderPointerHandler {
public:
    static constexpr int kMaxId = 19;

    int handle = 0;         // the block of the rules it shows
    bool isMoving = false;  // as the rules have it
    Cell* cell = nullptr;   // as the rules have it
    SpriteRenderer* render = nullptr;

    int ID() const { return id_; }
    // Names the object "BlockID_<value>"; a value of 0 to 19 becomes the ID and its picture.
    void ID(int value);

    void OnColliderPointerDown(Vec2 worldPosition) override;

protected:
    void OnCreate() override;

private:
    int id_ = 0;
};

}  // namespace dl
