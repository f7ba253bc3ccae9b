#pragma once
// Pointer presses on 2D boxes. When a press hits no user-interface raycast target, the topmost
// collider under it takes the press; components on that collider's node implementing this
// interface get the down, every drag while held and the up (the up goes to the pressed one).

#include "platform/core/geometry.h"

namespace dl {

class ColliderPointerHandler {
public:
    virtual ~ColliderPointerHandler() = default;
    virtual void OnColliderPointerDown(Vec2 /*worldPosition*/) {}
    virtual void OnColliderPointerDrag(Vec2 /*worldPosition*/) {}
    virtual void OnColliderPointerUp(Vec2 /*worldPosition*/) {}
};

}  // namespace dl
