#pragma once
// One object of the scene tree: name, active flag, children, transform, optional rect
// and the components it carries.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/lifetime.h"
#include "platform/core/rect_transform.h"

namespace dl {

class Behaviour;
class Scene;

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Active state: its own flag, and the effective one through the parents.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }
    LifetimeWatch Watch() const { return lifetime_.Watch(); }

    // Hierarchy.
    Node* parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node& Child(size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node& AddChild(std::string name);
    // Moves this node under another parent, keeping its world position unless told not to.
    void SetParent(Node& newParent, bool keepWorldPosition = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Finds a descendant by a slash-separated path of names ("Panel/Content/Title").
    Node* Find(std::string_view path) const;
    // Finds the first descendant with this name, depth first.
    Node* FindDeep(std::string_view name) const;
    bool IsDescendantOf(const Node& other) const;

    // Transform. Rotation is the Euler z angle in degrees.
    Vec2 localPosition() const;
    void SetLocalPosition(Vec2 position);
    float localRotation() const { return rotation_; }
    void SetLocalRotation(float degrees) { rotation_ = degrees; }
    Vec2 localScale() const { return scale_; }
    void SetLocalScale(Vec2 scale) { scale_ = scale; }
    void SetLocalScale(float scale) { scale_ = {scale, scale}; }
    Vec2 position() const;  // world
    void SetPosition(Vec2 world);
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;

    // Rect (user-interface nodes). A node without a rect is placed by its local position.
    bool hasRect() const { return hasRect_; }
    RectTransform& rect();
    const RectTransform& rect() const;
    Node& MakeRect(Vec2 size);
    Vec2 RectSize() const;   // actual size from anchors and size delta
    Rect LocalRect() const;  // the rect around the pivot, in the node's own units
    Vec2 anchoredPosition() const { return rect().anchoredPosition; }
    void SetAnchoredPosition(Vec2 p) { rect().anchoredPosition = p; }
    void SetSize(Vec2 size) { rect().sizeDelta = size; }

    // Components.
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // A hook that the class (or a class between it and the base) declares is not seen from
        // here, nor is a private or protected one: only the base's own empty hook is skipped.
        if constexpr (requires { &T::OnUpdate; })
            ref.noUpdate_ = std::is_same_v<decltype(&T::OnUpdate), void (Behaviour::*)()>;
        if constexpr (requires { &T::OnLateUpdate; })
            ref.noLateUpdate_ = std::is_same_v<decltype(&T::OnLateUpdate), void (Behaviour::*)()>;
        Attach(std::move(owned));
        return ref;
    }
    template <typename T>
    T* Get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetInChildren(bool includeInactive = false) const {
        if (auto* t = Get<T>()) return t;
        for (const auto& child : children_) {
            if (!includeInactive && !child->activeSelf()) continue;
            if (auto* t = child->GetInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    T* GetInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->Get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Keeps an event membership for as long as this node lives: the form for the wiring that
    // the scene's builder makes between authored parts (the listening node keeps it). Components
    // keep their own Subscription members instead.
    void Keep(Subscription subscription) { kept_.push_back(std::move(subscription)); }

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);
    std::unique_ptr<Node> Detach();
    Vec2 ParentRectSize() const;
    Vec2 ParentRectMin() const;

    // What each frame's walk over the tree reads comes first, so that it shares the node's first
    // cache lines (a still screen's frame finds them cold).
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool hasRect_ = false;
    // The scene's mark for a collect that must walk this node (see Scene::CollectDrawList).
    mutable uint32_t collectMark_ = 0;
    Vec2 position_{0, 0};
    float rotation_ = 0;
    Vec2 scale_{1, 1};
    RectTransform rect_;
    Scene* scene_;
    std::string name_;
    Lifetime lifetime_;
    std::vector<Subscription> kept_;
};

}  // namespace dl
