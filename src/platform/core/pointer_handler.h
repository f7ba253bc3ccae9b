#pragma once
// Pointer events on user-interface targets. A component that implements this interface
// receives the events of the topmost raycast target it sits on (or below which it sits, the
// nearest handler up the hierarchy).

#include "platform/core/geometry.h"

namespace dl {

class Node;

struct PointerEvent {
    Vec2 canvasPosition;          // canvas units, origin at the canvas centre, y up
    Vec2 worldPosition;           // world units
    Node* target = nullptr;       // the node the event is sent to
    Node* pressTarget = nullptr;  // the node that received the down of this press
    Node* hit = nullptr;          // the topmost raycast target under the pointer now
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    // The mouse wheel turned over the target by steps notches (up positive). True when the
    // handler used it; otherwise it goes on to the handlers further up the hierarchy.
    virtual bool OnPointerWheel(const PointerEvent&, float /*steps*/) { return false; }
};

}  // namespace dl
