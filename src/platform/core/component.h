#pragma once
// Base of every part a node can carry (images, texts, buttons, behaviours...).

#include "platform/core/lifetime.h"

namespace dl {

class Node;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Scene& scene() const;

    // A component's own switch; a behaviour runs only when it is on and its node is active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    LifetimeWatch Watch() const { return lifetime_.Watch(); }

protected:
    // What the scene keeps a list of: told once by the base class, so that adding a component
    // or switching a node needs no type test.
    enum class Kind : unsigned char { Plain, Behaviour, Layout };
    Component() = default;
    explicit Component(Kind kind) : kind_(kind) {}
    // Called when the component's own switch changes (the node's state is separate).
    virtual void OnSwitchChanged() {}

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    Lifetime lifetime_;
    bool enabled_ = true;
    Kind kind_ = Kind::Plain;
    // For a behaviour whose class keeps the base's empty per-frame hooks (as its node found when
    // it was added): the frame need not call them.
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    // What the scene's draw list makes of it (an image, a text...), told once by its type.
    mutable signed char drawRole_ = -1;
};

}  // namespace dl
