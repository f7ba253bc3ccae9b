/*
 * Implements the scene tree: a parent owns its children through unique_ptr, while parent_ is a
 * plain back pointer that AddChild, Detach and SetParent keep in step with that ownership. World
 * positions, rect sizes and effective activity are not stored but worked out on request by walking
 * up the parents, so a change above shows at the next read. Changes of effective activity and new
 * components are reported to the Scene.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/scene.h"

namespace dl {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() {
    // Children first, then our own components, newest first.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_ || n->destroyed_) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes, since PropagateActive compares it with the state afterwards: a
    // node switched on under an inactive parent stays inactive overall, and the scene is not told.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(was);
}

void Node::PropagateActive(bool wasActive) {
    if (wasActive == activeInHierarchy()) return;
    scene_->OnActiveChanged(*this);
}

Node& Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(*scene_, std::move(name));
    child->parent_ = this;
    Node& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

// Hands ownership to the caller; dropping the result destroys the node and its subtree.
std::unique_ptr<Node> Node::Detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::SetParent(Node& newParent, bool keepWorldPosition) {
    // Moving a node under its own descendant would cut both off from the root in a cycle that owns
    // itself.
    if (&newParent == parent_ || &newParent == this || newParent.IsDescendantOf(*this)) return;
    // The active state and the world position depend on the old parent, so both are taken before
    // Detach. Only the position is restored later; local rotation and scale keep their numbers
    // under the new parent.
    const bool was = activeInHierarchy();
    const Vec2 world = position();
    std::unique_ptr<Node> self = Detach();
    if (!self) return;  // the root cannot move
    parent_ = &newParent;
    newParent.children_.push_back(std::move(self));
    if (keepWorldPosition) SetPosition(world);
    PropagateActive(was);
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = SiblingIndex();
    std::unique_ptr<Node> self = std::move(s[from]);
    s.erase(s.begin() + from);
    // Clamped after the removal, when the list is one shorter: with three children
    // SetAsLastSibling passes 3, which becomes 2, the end of the remaining pair.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// An empty path gives this node itself. At each level the first child with the name is followed,
// with no return to a later sibling of the same name if the rest of the path fails.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node* Node::FindDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node& other) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == &other) return true;
    return false;
}

Vec2 Node::ParentRectSize() const {
    return parent_ && parent_->hasRect_ ? parent_->RectSize() : Vec2{0, 0};
}

Vec2 Node::ParentRectMin() const {
    if (!parent_ || !parent_->hasRect_) return {0, 0};
    return Vec2{0, 0} - parent_->RectSize().Scale(parent_->rect_.pivot);
}

Vec2 Node::localPosition() const {
    if (!hasRect_) return position_;
    // The parent's size once (it is worked out from every rect above it), its corner from that.
    const bool parentRect = parent_ && parent_->hasRect_;
    const Vec2 p = parentRect ? parent_->RectSize() : Vec2{0, 0};
    const Vec2 parentMin = parentRect ? Vec2{0, 0} - p.Scale(parent_->rect_.pivot) : Vec2{0, 0};
    // Anchors are fractions of the parent's rect: with a 200 by 100 parent, pivot (0.5, 0.5), both
    // anchors at (1, 1) and anchoredPosition (-10, -10), lo and hi are (100, 50) and the result is
    // (90, 40).
    const Vec2 lo = parentMin + p.Scale(rect_.anchorMin);
    const Vec2 hi = parentMin + p.Scale(rect_.anchorMax);
    return lo + (hi - lo).Scale(rect_.pivot) + rect_.anchoredPosition;
}

void Node::SetLocalPosition(Vec2 position) {
    if (!hasRect_) {
        position_ = position;
        return;
    }
    // The local position moves one for one with anchoredPosition, so adding the difference reaches
    // the target without undoing the anchor sums.
    rect_.anchoredPosition += position - localPosition();
}

Affine Node::LocalMatrix() const {
    return Affine::Make(localPosition(), rotation_, scale_);
}

Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
    return m;
}

Vec2 Node::position() const {
    return parent_ ? parent_->WorldMatrix().Apply(localPosition()) : localPosition();
}

void Node::SetPosition(Vec2 world) {
    SetLocalPosition(parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world);
}

RectTransform& Node::rect() {
    // Mere access through a non-const node makes it a rect node, after which position_ no longer
    // places it.
    hasRect_ = true;
    return rect_;
}

const RectTransform& Node::rect() const {
    return rect_;
}

Node& Node::MakeRect(Vec2 size) {
    hasRect_ = true;
    rect_.sizeDelta = size;
    return *this;
}

Vec2 Node::RectSize() const {
    if (!hasRect_) return {0, 0};
    // Anchors apart stretch with the parent: a 200 wide parent, anchors 0 to 1 and sizeDelta -20
    // give 180. Anchors together leave sizeDelta as the size.
    return ParentRectSize().Scale(rect_.anchorMax - rect_.anchorMin) + rect_.sizeDelta;
}

Rect Node::LocalRect() const {
    const Vec2 s = RectSize();
    return {-s.x * rect_.pivot.x, -s.y * rect_.pivot.y, s.x, s.y};
}

void Node::Attach(std::unique_ptr<Component> component) {
    component->node_ = this;
    Component* raw = component.get();
    // The component is linked and stored before the scene hears of it, so by then it can reach its
    // node and be found with Get.
    components_.push_back(std::move(component));
    scene_->OnComponentAdded(*raw);
}

Scene& Component::scene() const {
    return node_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the hook runs, so that OnSwitchChanged sees the new value.
    enabled_ = enabled;
    OnSwitchChanged();
}

}  // namespace dl
