/*
 * Lists a box with the scene's 2D physics while enabled and derives its rectangle on demand.
 */
#include "platform/core/box_collider_2d.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/core/physics_2d.h"

namespace dl {

Vec2 BoxCollider2D::center() const {
    return node().position() + offset;
}

Rect BoxCollider2D::bounds() const {
    const Vec2 c = center();
    // A negative size counts as positive: centre x 3 and width -2 span 2 to 4.
    const float w = std::fabs(size.x), h = std::fabs(size.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

void BoxCollider2D::OnEnable() {
    Physics2D::Of(scene()).Register(*this);
}

void BoxCollider2D::OnDisable() {
    if (Physics2D* world = Physics2D::Find(scene())) world->Unregister(*this);
}

}  // namespace dl
