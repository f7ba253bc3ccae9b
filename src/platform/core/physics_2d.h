#pragma once
// The 2D physics queries of one scene over its enabled box colliders: ray casts, point and box
// overlaps, the topmost box under a pointer, and the per-fixed-step overlap reports sent to
// trigger handlers. A few dozen boxes, so every query simply checks them all.
// The static queries work on the current scene.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/lifetime.h"

namespace dl {

class BoxCollider2D;
class Scene;

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vec2 point;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D : public Component {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Physics2D() = default;  // use Of(scene)
    ~Physics2D() override;

    // The scene's physics world, made on first use (it lives on the scene's root node).
    static Physics2D& Of(Scene& scene);
    // The scene's physics world, or null when no collider was ever enabled in it.
    static Physics2D* Find(Scene& scene);

    // The nearest box that the ray enters within distance. A ray that starts inside a box
    // hits it at distance 0; one that starts on a box's edge and leaves it does not hit it.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                uint32_t layerMask = kAllLayers);
    // A box containing the point (edges included).
    static BoxCollider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
    // A box overlapping the given box by more than a touch.
    static BoxCollider2D* OverlapBox(Vec2 center, Vec2 size, uint32_t layerMask = kAllLayers);
    // The box drawn on top under a world point (draw order, then hierarchy order), or null.
    static BoxCollider2D* TopmostAt(Scene& scene, Vec2 world);

    // Compares this step's overlaps with the last step's and sends enter, stay and exit.
    // Runs on every fixed step of the scene.
    void Step();
    const std::vector<BoxCollider2D*>& colliders() const { return colliders_; }

private:
    friend class BoxCollider2D;
    void Register(BoxCollider2D& collider);
    void Unregister(BoxCollider2D& collider);
    RaycastHit2D Cast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const;
    BoxCollider2D* PointQuery(Vec2 point, uint32_t layerMask) const;
    BoxCollider2D* BoxQuery(Rect box, uint32_t layerMask) const;

    struct Contact {
        BoxCollider2D* a;
        BoxCollider2D* b;
        LifetimeWatch aWatch;
        LifetimeWatch bWatch;
    };
    Scene* scene_ = nullptr;
    Subscription stepSubscription_;
    std::vector<BoxCollider2D*> colliders_;
    std::vector<Contact> contacts_;
};

}  // namespace dl
