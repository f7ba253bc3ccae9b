#pragma once
// An axis-aligned box in world units centred on its node (plus an offset), seen by the 2D
// physics queries while it is enabled and its node is active. Rotation and scale of the node
// do not change the box.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class BoxCollider2D : public Behaviour {
public:
    Vec2 offset{0, 0};  // world units from the node's world position
    Vec2 size{1, 1};    // world units
    bool isTrigger = false;
    int layer = 0;  // 0..31, matched against the queries' layer masks

    Vec2 center() const;
    Rect bounds() const;
    uint32_t layerBit() const { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dl
