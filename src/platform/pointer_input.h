#pragma once
// The one primary pointer (mouse or first finger). Down goes to the topmost enabled raycast
// target under it; while held, moving onto another target sends it "enter" (and the old one
// "exit"); up goes to the target that received the down.

#include "platform/geometry.h"
#include "platform/lifetime.h"
#include "platform/pointer_handler.h"

namespace dl {

class Node;
class Scene;

class PointerInput {
public:
    explicit PointerInput(Scene& scene) : scene_(scene) {}

    void Down(Vec2 canvasPosition);
    void Move(Vec2 canvasPosition);
    void Up(Vec2 canvasPosition);

    bool held() const { return held_; }
    Vec2 position() const { return position_; }  // canvas units
    Vec2 worldPosition() const;
    // The node whose handlers received the down of the current press (null when released).
    Node* pressed() const;

private:
    Node* HandlerNode(Node* hit) const;
    void Send(Node* handlerNode, Node* hit, void (PointerHandler::*method)(const PointerEvent&));

    Scene& scene_;
    bool held_ = false;
    Vec2 position_{0, 0};
    Node* pressed_ = nullptr;
    LifetimeWatch pressedWatch_;
    Node* hovered_ = nullptr;
    LifetimeWatch hoveredWatch_;
};

}  // namespace dl
