#pragma once
// The one primary pointer (mouse or first finger). Down goes to the topmost enabled raycast
// target under it; while held, moving onto another target sends it "enter" (and the old one
// "exit"); up goes to the target that received the down. A press that hits no raycast target
// falls through to the topmost 2D collider under it (see collider_pointer_handler.h).

#include <cstdint>

#include "platform/core/collider_pointer_handler.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/lifetime.h"
#include "platform/core/pointer_handler.h"

namespace dl {

class BoxCollider2D;
class Node;
class Scene;

class PointerInput {
public:
    explicit PointerInput(Scene& scene) : scene_(scene) {}

    void Down(Vec2 canvasPosition);
    void Move(Vec2 canvasPosition);
    void Up(Vec2 canvasPosition);
    // The mouse wheel over a point: the nearest handler up from the target there that wants it.
    void Wheel(Vec2 canvasPosition, float steps);

    bool held() const { return held_; }
    // Whether the primary pointer was released during the current frame.
    bool releasedThisFrame() const;
    Vec2 position() const { return position_; }  // canvas units
    Vec2 worldPosition() const;
    // The node whose handlers received the down of the current press (null when released).
    Node* pressed() const;
    // The collider that took the current press when no user-interface target was hit.
    BoxCollider2D* pressedCollider() const;
    // Raised at the start of every press, before the target hears it, with the node whose
    // handlers take it (null when none does). Focus-holding widgets use it to let go.
    Event<Node*> onDown;

private:
    Node* HandlerNode(Node* hit) const;
    void Send(Node* handlerNode, Node* hit, void (PointerHandler::*method)(const PointerEvent&));
    void SendCollider(void (ColliderPointerHandler::*method)(Vec2));

    Scene& scene_;
    bool held_ = false;
    int64_t releasedFrame_ = -1;
    Vec2 position_{0, 0};
    Node* pressed_ = nullptr;
    LifetimeWatch pressedWatch_;
    Node* hovered_ = nullptr;
    LifetimeWatch hoveredWatch_;
    BoxCollider2D* pressedCollider_ = nullptr;
    LifetimeWatch pressedColliderWatch_;
};

}  // namespace dl
