#pragma once
// Overlap reports between 2D boxes. A component on a collider's node that implements this
// interface hears, on every fixed step, when another box starts, keeps on or stops overlapping
// its own (at least one of the two being a trigger).

namespace dl {

class BoxCollider2D;

class TriggerHandler {
public:
    virtual ~TriggerHandler() = default;
    virtual void OnTriggerEnter2D(BoxCollider2D& /*other*/) {}
    virtual void OnTriggerStay2D(BoxCollider2D& /*other*/) {}
    virtual void OnTriggerExit2D(BoxCollider2D& /*other*/) {}
};

}  // namespace dl
