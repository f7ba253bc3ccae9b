/*
 * Turns pointer downs, moves, ups and wheel turns into calls on handler components. A press is
 * resolved once: a hit test finds the topmost target, the climb from it finds the node with a
 * handler, and that node, or a collider if nothing was hit, keeps the press until Up. Handlers may
 * destroy what they are called on, so each remembered raw pointer is paired with a lifetime watch
 * and read only while the watch is live.
 */
#include "platform/core/pointer_input.h"

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/box_collider_2d.h"
#include "platform/core/node.h"
#include "platform/core/physics_2d.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/viewport.h"

namespace dl {

Vec2 PointerInput::worldPosition() const {
    return Viewport::CanvasToWorld(position_);
}

bool PointerInput::releasedThisFrame() const {
    return releasedFrame_ == Time::frameCount();
}

Node* PointerInput::pressed() const {
    return pressedWatch_.expired() ? nullptr : pressed_;
}

// The climb starts at the hit node itself, so a press on a label inside a button finds the button
// when only the button has an enabled handler.
Node* PointerInput::HandlerNode(Node* hit) const {
    for (Node* n = hit; n; n = n->parent())
        for (const auto& c : n->components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->enabled()) return n;
    return nullptr;
}

BoxCollider2D* PointerInput::pressedCollider() const {
    return pressedColliderWatch_.expired() ? nullptr : pressedCollider_;
}

// The handlers are listed before the first call, because a call may add or remove components on
// the node being walked. One that dies during an earlier call is skipped by its watch.
void PointerInput::SendCollider(void (ColliderPointerHandler::*method)(Vec2)) {
    BoxCollider2D* collider = pressedCollider();
    if (!collider) return;
    const Vec2 world = worldPosition();
    std::vector<std::pair<ColliderPointerHandler*, LifetimeWatch>> handlers;
    for (const auto& c : collider->node().components()) {
        auto* h = dynamic_cast<ColliderPointerHandler*>(c.get());
        if (!h || !c->enabled()) continue;
        if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->isActiveAndEnabled())
            continue;
        handlers.push_back({h, c->Watch()});
    }
    for (auto& [h, watch] : handlers)
        if (!watch.expired()) (h->*method)(world);
}

void PointerInput::Send(Node* handlerNode, Node* hit,
                        void (PointerHandler::*method)(const PointerEvent&)) {
    // Listeners of onDown, or an exit handler in Move, can destroy the target between its lookup
    // and this call.
    if (!handlerNode || handlerNode->destroyed()) return;
    PointerEvent e;
    e.canvasPosition = position_;
    e.worldPosition = worldPosition();
    e.target = handlerNode;
    e.pressTarget = pressed();
    e.hit = hit;
    // Handlers may change the tree: take the list first and check each is still there.
    std::vector<std::pair<PointerHandler*, LifetimeWatch>> handlers;
    for (const auto& c : handlerNode->components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->enabled())
            handlers.push_back({h, c->Watch()});
    for (auto& [h, watch] : handlers)
        if (!watch.expired()) (h->*method)(e);
}

void PointerInput::Down(Vec2 canvasPosition) {
    // The old press ends at the last known position, so its target gets its up before the new
    // press overwrites the state.
    if (held_) Up(position_);  // a lost release: finish the old press first
    position_ = canvasPosition;
    held_ = true;
    Node* hit = scene_.HitTest(worldPosition());
    Node* target = HandlerNode(hit);
    pressed_ = target;
    pressedWatch_ = target ? target->Watch() : LifetimeWatch{};
    // The press target counts as already hovered, so the first Move within it sends no enter.
    hovered_ = target;
    hoveredWatch_ = pressedWatch_;
    // User-interface targets come first; only a press on nothing reaches the world's colliders.
    BoxCollider2D* collider = hit ? nullptr : Physics2D::TopmostAt(scene_, worldPosition());
    // The collider is looked up only when hit is null. A target without any handler therefore
    // still blocks the world behind it.
    pressedCollider_ = collider;
    pressedColliderWatch_ = collider ? collider->Watch() : LifetimeWatch{};
    onDown.Invoke(target);
    Send(target, hit, &PointerHandler::OnPointerDown);
    SendCollider(&ColliderPointerHandler::OnColliderPointerDown);
}

// Leaves the press and the stored position alone. Each handler's event names its own node as the
// target, and the first handler to return true ends the climb.
void PointerInput::Wheel(Vec2 canvasPosition, float steps) {
    const Vec2 world = Viewport::CanvasToWorld(canvasPosition);
    Node* hit = scene_.HitTest(world);
    for (Node* n = hit; n; n = n->parent())
        for (const auto& c : n->components()) {
            auto* handler = dynamic_cast<PointerHandler*>(c.get());
            if (!handler || !c->enabled()) continue;
            const PointerEvent e{canvasPosition, world, n, nullptr, hit};
            if (handler->OnPointerWheel(e, steps)) return;
        }
}

void PointerInput::Move(Vec2 canvasPosition) {
    position_ = canvasPosition;
    if (!held_) return;
    Node* hit = scene_.HitTest(worldPosition());
    Node* target = HandlerNode(hit);
    // A hovered node that was destroyed gets no exit; the new target still gets its enter.
    Node* old = hoveredWatch_.expired() ? nullptr : hovered_;
    if (target != old) {
        Send(old, hit, &PointerHandler::OnPointerExit);
        hovered_ = target;
        hoveredWatch_ = target ? target->Watch() : LifetimeWatch{};
        Send(target, hit, &PointerHandler::OnPointerEnter);
    }
    // Drags stay with the node that took the press, even while the pointer is over another one.
    Send(pressed(), hit, &PointerHandler::OnPointerDrag);
    SendCollider(&ColliderPointerHandler::OnColliderPointerDrag);
}

void PointerInput::Up(Vec2 canvasPosition) {
    position_ = canvasPosition;
    if (!held_) return;
    // Cleared before the handlers run, so they see held() as false, while pressed() and the
    // event's pressTarget stay valid until the up has been sent.
    held_ = false;
    releasedFrame_ = Time::frameCount();
    Node* hit = scene_.HitTest(worldPosition());
    Node* target = pressed();
    Send(target, hit, &PointerHandler::OnPointerUp);
    SendCollider(&ColliderPointerHandler::OnColliderPointerUp);
    pressedCollider_ = nullptr;
    pressedColliderWatch_ = {};
    pressed_ = nullptr;
    pressedWatch_ = {};
    hovered_ = nullptr;
    hoveredWatch_ = {};
}

}  // namespace dl
