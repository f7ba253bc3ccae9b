/*
 * Finds overlaps and ray hits among registered colliders by going through the whole list, with no
 * spatial index. One Physics2D sits on the scene's root: Of creates it on demand and hooks Step to
 * the scene's fixed step, while the static queries only look it up and come back empty without it.
 * Step compares the present overlaps with contacts_ from the step before and reports exits first,
 * then enters and stays. Handlers may destroy or disable colliders, so contacts carry lifetime
 * watches that are checked before use.
 */
#include "platform/core/physics_2d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/box_collider_2d.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/trigger_handler.h"

namespace dl {

namespace {

// Boxes that only touch (neighbouring cells of a grid) do not overlap.
constexpr float kTouch = 1e-4f;
// A ray leaving a box within this distance of its start started on its edge.
constexpr float kEdge = 1e-4f;

// A negative extent means a gap on that axis. Boxes spanning 0..1 and 1..2 give dx = 0 and do not
// overlap, and a box of zero width overlaps nothing.
bool Overlap(const Rect& a, const Rect& b) {
    const float dx = std::min(a.xMin + a.width, b.xMin + b.width) - std::max(a.xMin, b.xMin);
    const float dy = std::min(a.yMin + a.height, b.yMin + b.height) - std::max(a.yMin, b.yMin);
    return dx > kTouch && dy > kTouch;
}

// The watch must be tested first: c may point to a destroyed collider and is read only while the
// watch holds.
bool Live(BoxCollider2D* c, const LifetimeWatch& w) {
    return !w.expired() && c->isActiveAndEnabled();
}

bool Takes(const Component& c) {
    if (const auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
    return c.enabled();
}

// Calls method on every enabled trigger handler of the collider's node. Enter and stay need
// both colliders in play; an exit only needs both to exist (one may just have been disabled).
void Report(BoxCollider2D& self, const LifetimeWatch& selfWatch, BoxCollider2D& other,
            const LifetimeWatch& otherWatch, void (TriggerHandler::*method)(BoxCollider2D&)) {
    const bool exit = method == &TriggerHandler::OnTriggerExit2D;
    auto ok = [&] {
        if (exit) return !selfWatch.expired() && !otherWatch.expired();
        return Live(&self, selfWatch) && Live(&other, otherWatch);
    };
    if (!ok()) return;
    // Collected up front because a handler may add components to this node, which would upset a
    // loop over components().
    std::vector<std::pair<TriggerHandler*, LifetimeWatch>> handlers;
    for (const auto& c : self.node().components())
        if (auto* h = dynamic_cast<TriggerHandler*>(c.get()); h && Takes(*c))
            handlers.push_back({h, c->Watch()});
    for (auto& [h, watch] : handlers) {
        // Asked again before each handler, as the previous one may have destroyed or disabled
        // either collider.
        if (!ok()) return;
        if (!watch.expired()) (h->*method)(other);
    }
}

// Numbers a parent before its children and siblings in order, so a larger number comes later in
// the hierarchy.
void PreOrder(const Node& node, int& counter, std::map<const Node*, int>& out) {
    out[&node] = counter++;
    for (const auto& child : node.children()) PreOrder(*child, counter, out);
}

}  // namespace

Physics2D::~Physics2D() = default;

Physics2D* Physics2D::Find(Scene& scene) {
    return scene.root().Get<Physics2D>();
}

Physics2D& Physics2D::Of(Scene& scene) {
    if (Physics2D* found = Find(scene)) return *found;
    Physics2D& world = scene.root().Add<Physics2D>();
    world.scene_ = &scene;
    // The captured reference stays valid because the node holds the component by pointer, and the
    // subscription is the component's own member, so it leaves the event when the component goes.
    world.stepSubscription_ = scene.onFixedStep.Join([&world](float) { world.Step(); });
    return world;
}

void Physics2D::Register(BoxCollider2D& collider) {
    // A duplicate entry would make the collider pair with itself in Step.
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
        colliders_.push_back(&collider);
}

void Physics2D::Unregister(BoxCollider2D& collider) {
    std::erase(colliders_, &collider);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    Scene* scene = Scene::Current();
    Physics2D* world = scene ? Find(*scene) : nullptr;
    return world ? world->Cast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

BoxCollider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    Scene* scene = Scene::Current();
    Physics2D* world = scene ? Find(*scene) : nullptr;
    return world ? world->PointQuery(point, layerMask) : nullptr;
}

BoxCollider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, uint32_t layerMask) {
    Scene* scene = Scene::Current();
    Physics2D* world = scene ? Find(*scene) : nullptr;
    const float w = std::fabs(size.x), h = std::fabs(size.y);
    return world ? world->BoxQuery({center.x - w / 2, center.y - h / 2, w, h}, layerMask) : nullptr;
}

RaycastHit2D Physics2D::Cast(Vec2 origin, Vec2 direction, float distance,
                             uint32_t layerMask) const {
    RaycastHit2D best;
    const float len = direction.Length();
    // A zero direction cannot be normalised. The negated test refuses a NaN distance along with
    // negative ones.
    if (len <= 0 || !(distance >= 0)) return best;
    const Vec2 d = direction / len;
    for (BoxCollider2D* c : colliders_) {
        if (!(c->layerBit() & layerMask)) continue;
        const Rect r = c->bounds();
        const float lo[2] = {r.xMin, r.yMin}, hi[2] = {r.xMin + r.width, r.yMin + r.height};
        const float o[2] = {origin.x, origin.y}, dir[2] = {d.x, d.y};
        // The stretch from enter to leave is where the ray is within both axis ranges. From (0, 0)
        // along (1, 0), a box with x 2..4 and y -1..1 gives enter = 2 and leave = 4, a hit at (2,
        // 0).
        float enter = -kInfinity, leave = kInfinity;
        bool miss = false;
        for (int axis = 0; axis < 2 && !miss; ++axis) {
            // The ray does not move along this axis, so it is within the range all the way or
            // misses; dividing by zero is avoided.
            if (dir[axis] == 0) {
                miss = o[axis] < lo[axis] || o[axis] > hi[axis];
                continue;
            }
            float t1 = (lo[axis] - o[axis]) / dir[axis], t2 = (hi[axis] - o[axis]) / dir[axis];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
        }
        // A leave at or below kEdge means that the box lies behind the start or is only touched
        // there.
        if (miss || enter > leave || leave <= kEdge) continue;
        // A start inside the box has a negative enter and hits at distance 0.
        const float at = std::max(enter, 0.f);
        if (at > distance) continue;
        if (!best || at < best.distance) best = {c, origin + d * at, at};
    }
    return best;
}

BoxCollider2D* Physics2D::PointQuery(Vec2 point, uint32_t layerMask) const {
    // The first match in registration order wins, whatever is painted on top; TopmostAt is the
    // query that ranks by painting.
    for (BoxCollider2D* c : colliders_)
        if ((c->layerBit() & layerMask) && c->bounds().Contains(point)) return c;
    return nullptr;
}

BoxCollider2D* Physics2D::BoxQuery(Rect box, uint32_t layerMask) const {
    for (BoxCollider2D* c : colliders_)
        if ((c->layerBit() & layerMask) && Overlap(c->bounds(), box)) return c;
    return nullptr;
}

BoxCollider2D* Physics2D::TopmostAt(Scene& scene, Vec2 world) {
    Physics2D* physics = Find(scene);
    if (!physics) return nullptr;
    std::vector<BoxCollider2D*> under;
    for (BoxCollider2D* c : physics->colliders_)
        if (c->bounds().Contains(world)) under.push_back(c);
    // With no rival there is nothing to rank, which spares collecting the draw list.
    if (under.size() <= 1) return under.empty() ? nullptr : under.front();
    // Rank by the last item each node paints, then by hierarchy order for nodes that paint nothing.
    std::map<const Node*, int> drawn;
    const std::vector<DrawItem> items = scene.CollectDrawList();
    // Later items overwrite earlier ones: a node that paints items 3 and 7 ranks as 7.
    for (size_t i = 0; i < items.size(); ++i) drawn[items[i].node] = static_cast<int>(i);
    std::map<const Node*, int> order;
    int counter = 0;
    PreOrder(scene.root(), counter, order);
    auto rank = [&](BoxCollider2D* c) {
        auto it = drawn.find(&c->node());
        // Pairs compare by paint index first, and -1 puts nodes that paint nothing below the
        // painted ones.
        return std::pair{it == drawn.end() ? -1 : it->second, order[&c->node()]};
    };
    return *std::max_element(under.begin(), under.end(),
                             [&](BoxCollider2D* a, BoxCollider2D* b) { return rank(a) < rank(b); });
}

void Physics2D::Step() {
    // Overlaps are gathered before any handler runs, so handlers can register or unregister
    // colliders without disturbing the loops over colliders_.
    std::vector<Contact> now;
    for (size_t i = 0; i < colliders_.size(); ++i)
        for (size_t j = i + 1; j < colliders_.size(); ++j) {
            BoxCollider2D* a = colliders_[i];
            BoxCollider2D* b = colliders_[j];
            if ((a->isTrigger || b->isTrigger) && Overlap(a->bounds(), b->bounds()))
                now.push_back({a, b, a->Watch(), b->Watch()});
        }
    // The watches rule out a new collider that took a destroyed one's address. Both orders are
    // tried because unregistering and registering again moves a collider to the end of the list
    // and can swap the pair.
    auto same = [](const Contact& x, const Contact& y) {
        return !x.aWatch.expired() && !x.bWatch.expired() &&
               ((x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a));
    };
    std::vector<Contact> before;
    before.swap(contacts_);
    contacts_ = now;  // handlers below may enable or disable colliders

    for (const Contact& old : before) {
        if (std::any_of(now.begin(), now.end(), [&](const Contact& c) { return same(old, c); }))
            continue;
        // A destroyed collider is gone before this step: nobody can be handed it any more.
        if (old.aWatch.expired() || old.bWatch.expired()) continue;
        Report(*old.a, old.aWatch, *old.b, old.bWatch, &TriggerHandler::OnTriggerExit2D);
        Report(*old.b, old.bWatch, *old.a, old.aWatch, &TriggerHandler::OnTriggerExit2D);
    }
    for (const Contact& c : now) {
        const bool stay = std::any_of(before.begin(), before.end(),
                                      [&](const Contact& old) { return same(old, c); });
        auto method = stay ? &TriggerHandler::OnTriggerStay2D : &TriggerHandler::OnTriggerEnter2D;
        // Both sides are told. Report checks the pair each time, so the second call does nothing
        // if a handler of the first destroyed or disabled either collider.
        Report(*c.a, c.aWatch, *c.b, c.bWatch, method);
        Report(*c.b, c.bWatch, *c.a, c.aWatch, method);
    }
}

}  // namespace dl
