/*
 * Keeps a tree of nodes alive and runs it frame by frame. Added behaviours are registered in
 * behaviours_, with a state byte at the same index in states_, and SyncEnabled tells them when
 * they become enabled or disabled. Step runs layout, input, fixed steps, behaviour hooks, timers,
 * drawing and finally removal, in that order. Destroy only disables nodes and ends their
 * lifetimes; their memory stays until RemoveDestroyed at the end of the step. The draw list comes
 * from a walk of the tree sorted by order, and HitTest reads the same list backwards, so what is
 * drawn on top is also hit first.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/time.h"
#include "platform/core/viewport.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/sprite_renderer.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// Cached in each component's drawRole_, where a negative value means that the role has not been
// worked out yet; hence the signed type.
enum DrawRole : signed char { kOther, kImage, kText, kSpriteRenderer, kDrawable, kCanvas, kMask };

// What a behaviour's frame hooks depend on, as kept beside it: the hooks it has are called once
// it is started and enabled.
enum BehaviourState : unsigned char {
    kCreated = 1,
    kStarted = 2,
    kEnabled = 4,
    kUpdates = 8,
    kLateUpdates = 16,
};
// Masks off the hook bits for the start test: a created and enabled behaviour with an update hook
// has state 1 + 4 + 8 = 13, and 13 & 7 = 5 shows that it is not started.
constexpr unsigned char kLife = kCreated | kStarted | kEnabled;

}  // namespace

Scene::Scene() : pointer_(*this), pool_(*this) {
    root_ = std::make_unique<Node>(*this, "Root");
    current_ = this;
    Time::Reset();
}

Scene::~Scene() {
    // Say goodbye to every behaviour before anything is freed.
    for (Behaviour* b : behaviours_)
        if (b && b->enabledCalled_) {
            // Cleared before the call, so the behaviour is no longer marked enabled while its
            // handler runs.
            b->enabledCalled_ = false;
            b->OnDisable();
        }
    // A second pass, so that every OnDisable has run before the first OnDestroy. Behaviours whose
    // OnCreate never ran get no OnDestroy.
    for (Behaviour* b : behaviours_)
        if (b && b->created_) b->OnDestroy();
    // These lists hold raw pointers into the tree, so they are emptied before root_ frees the
    // nodes.
    behaviours_.clear();
    states_.clear();
    layouts_.clear();
    tweens_.KillAll();
    delayed_.Clear();
    routines_.Clear();
    root_.reset();
    // Another scene may have become current since, and must stay so.
    if (current_ == this) current_ = nullptr;
}

Node& Scene::CreateNode(std::string name, Node* parent) {
    return (parent ? *parent : *root_).AddChild(std::move(name));
}

Node& Scene::CreateCanvas(std::string name, int sortingOrder, Node* parent) {
    Node& n = CreateNode(std::move(name), parent);
    n.MakeRect({Viewport::kCanvasWidth, Viewport::kCanvasHeight});
    // The rect is measured in canvas units; this scale brings it and everything below it to world
    // units.
    n.SetLocalScale(1.f / Viewport::kCanvasUnitsPerWorld);
    n.Add<Canvas>(sortingOrder);
    return n;
}

// The kind tag makes the static_cast valid without a dynamic_cast; null gives null.
Behaviour* Scene::AsBehaviour(Component* c) {
    return c && c->kind_ == Component::Kind::Behaviour ? static_cast<Behaviour*>(c) : nullptr;
}

HorizontalLayoutGroup* Scene::AsLayout(Component* c) {
    return c && c->kind_ == Component::Kind::Layout ? static_cast<HorizontalLayoutGroup*>(c)
                                                    : nullptr;
}

void Scene::OnComponentAdded(Component& component) {
    if (auto* layout = AsLayout(&component)) layouts_.push_back(layout);
    if (const signed char role = DrawRoleOf(component); role == kCanvas || role == kSpriteRenderer)
        orderSetters_.push_back(&component);
    auto* b = AsBehaviour(&component);
    if (!b) return;
    // The index finds the behaviour's slot in both behaviours_ and states_, so the two vectors
    // must grow and shrink together.
    b->sceneIndex_ = static_cast<uint32_t>(behaviours_.size());
    behaviours_.push_back(b);
    states_.push_back(0);
    // While a template is being built, creation waits until EndAuthoring, so OnCreate sees the
    // finished nodes and not a half-built tree.
    if (authoring_ > 0) {
        pendingCreate_.push_back(b);
    } else {
        Create(*b);
        SyncEnabled(*b);
    }
}

void Scene::EndAuthoring() {
    // Authoring can nest; only the outermost end creates the batch.
    if (authoring_ == 0 || --authoring_ > 0) return;
    std::vector<Behaviour*> batch;
    // Taken out of the member first: authoring_ is 0 by now, so behaviours added by the handlers
    // below are created at once and do not join this batch.
    batch.swap(pendingCreate_);
    std::vector<LifetimeWatch> alive;
    alive.reserve(batch.size());
    for (Behaviour* b : batch) alive.push_back(b->Watch());
    // Every OnCreate of the batch runs before any OnEnable of it, so an enable handler can count
    // on its siblings being created. The watches skip behaviours that an earlier handler
    // destroyed.
    for (size_t i = 0; i < batch.size(); ++i)
        if (!alive[i].expired()) Create(*batch[i]);
    for (size_t i = 0; i < batch.size(); ++i)
        if (!alive[i].expired()) SyncEnabled(*batch[i]);
}

void Scene::Create(Behaviour& b) {
    if (b.created_) return;
    // Set before the call, so that a nested Create during OnCreate returns early and a nested
    // SyncEnabled is not turned away.
    b.created_ = true;
    NoteState(b);
    b.OnCreate();
}

// Must follow every change to these flags, because the loops in Step read only the byte and not
// the behaviour.
void Scene::NoteState(const Behaviour& b) {
    states_[b.sceneIndex_] = static_cast<unsigned char>(
        (b.created_ ? kCreated : 0) | (b.started_ ? kStarted : 0) |
        (b.enabledCalled_ ? kEnabled : 0) | (b.noUpdate_ ? 0 : kUpdates) |
        (b.noLateUpdate_ ? 0 : kLateUpdates));
}

// Compares what should be with what the behaviour was last told, so repeated calls are harmless
// and OnEnable and OnDisable strictly alternate. Before creation it does nothing; EndAuthoring
// syncs again afterwards.
void Scene::SyncEnabled(Behaviour& b) {
    if (!b.created_) return;
    const bool should = b.enabled() && b.node().activeInHierarchy();
    if (should == b.enabledCalled_) return;
    // Updated before the handler runs, so a handler that switches the behaviour again is compared
    // with the new state.
    b.enabledCalled_ = should;
    NoteState(b);
    // Switching off just the component leaves its routines running; they stop here only when the
    // node itself is inactive in the hierarchy.
    if (should) {
        b.OnEnable();
    } else {
        // A node that goes inactive stops the routines of its behaviours.
        if (!b.node().activeInHierarchy()) routines_.StopOwner(&b);
        b.OnDisable();
    }
}

void Scene::OnBehaviourSwitch(Behaviour& b) {
    SyncEnabled(b);
}

void Scene::OnActiveChanged(Node& node) {
    // Collect first, depth first in tree order: handlers may change the tree. No handler runs
    // during the walk, so the walk's room is free whenever one starts.
    const size_t first = affected_.size();
    walk_.clear();
    walk_.push_back(&node);
    while (!walk_.empty()) {
        Node* n = walk_.back();
        walk_.pop_back();
        for (const auto& c : n->components())
            if (Behaviour* b = AsBehaviour(c.get())) affected_.push_back({b, b->Watch()});
        // Pushed in reverse because the last one pushed is popped first: for children A and B, B
        // goes in before A, so A and its subtree are visited first.
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
            walk_.push_back(it->get());
    }
    const size_t end = affected_.size();
    // Uses indices, not iterators, since a handler that toggles another node appends to affected_
    // and may move its storage.
    for (size_t i = first; i < end; ++i)
        if (!affected_[i].watch.expired()) SyncEnabled(*affected_[i].behaviour);
    affected_.resize(first);
}

Node& Scene::Instantiate(const Prefab& prefab, Node& parent, bool active) {
    BeginAuthoring();
    Node& n = parent.AddChild(prefab.name);
    // Kept inactive during the build, so OnCreate runs without OnEnable. With active false the
    // caller can place the instance first and enable it afterwards.
    n.SetActive(false);
    prefab.build(n);
    EndAuthoring();
    if (active) n.SetActive(true);
    return n;
}

// Marks the whole subtree and expires its watches, but frees nothing; pointers held further up the
// call stack can still be read until RemoveDestroyed.
void Scene::EndLifetimes(Node& node) {
    node.destroyed_ = true;
    node.lifetime_.End();
    node.kept_.clear();  // a destroyed node hears nothing more
    for (const auto& c : node.components()) c->lifetime_.End();
    for (const auto& child : node.children()) EndLifetimes(*child);
}

void Scene::Destroy(Node& node) {
    if (node.destroyed_ || &node == root_.get()) return;
    // Disable while the behaviours are still reachable, then end every lifetime.
    if (node.activeInHierarchy()) {
        // Switched off just for this call, so that SyncEnabled sees the whole subtree as inactive
        // and sends each enabled behaviour its OnDisable.
        node.activeSelf_ = false;
        OnActiveChanged(node);
        node.activeSelf_ = true;
    }
    // SyncEnabled skips behaviours that were disabled already, and those may still own routines,
    // so the subtree is walked once more to stop them all.
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (const auto& c : n->components())
            if (Behaviour* b = AsBehaviour(c.get())) routines_.StopOwner(b);
        for (const auto& child : n->children()) stack.push_back(child.get());
    }
    EndLifetimes(node);
    pendingDestroy_.push_back(&node);
}

// Works from the children up, so a child's OnDestroy runs before its parent's. Slots are set to
// null and not erased, which keeps every other sceneIndex_ valid until RemoveDestroyed closes the
// gaps.
void Scene::Unregister(Node& node) {
    for (const auto& child : node.children()) Unregister(*child);
    for (const auto& c : node.components()) {
        Component* raw = c.get();
        if (Behaviour* b = AsBehaviour(raw)) {
            // An OnDisable that is still owed comes before OnDestroy.
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                NoteState(*b);
                b->OnDisable();
            }
            if (b->created_) b->OnDestroy();
            behaviours_[b->sceneIndex_] = nullptr;
            states_[b->sceneIndex_] = 0;
            behaviourRemoved_ = true;
            std::erase(pendingCreate_, b);
        }
        if (HorizontalLayoutGroup* layout = AsLayout(raw))
            std::replace(layouts_.begin(), layouts_.end(), layout,
                         static_cast<HorizontalLayoutGroup*>(nullptr));
        if (const signed char role = DrawRoleOf(*raw); role == kCanvas || role == kSpriteRenderer)
            std::replace(orderSetters_.begin(), orderSetters_.end(),
                         static_cast<const Component*>(raw),
                         static_cast<const Component*>(nullptr));
    }
}

void Scene::RemoveDestroyed() {
    // An OnDestroy handler may destroy further nodes; those land in a new batch and go in the same
    // call.
    while (!pendingDestroy_.empty()) {
        std::vector<Node*> batch;
        batch.swap(pendingDestroy_);
        for (Node* n : batch) {
            // A node inside another destroyed node goes with its ancestor.
            bool insideOther = false;
            for (Node* other : batch)
                if (other != n && n->IsDescendantOf(*other)) insideOther = true;
            if (insideOther) continue;
            // Runs while the node is still attached, so the handlers can reach its parents. The
            // subtree is freed when owned leaves scope.
            Unregister(*n);
            std::unique_ptr<Node> owned = n->Detach();
        }
    }
    if (behaviourRemoved_) {
        behaviourRemoved_ = false;
        // Closes the gaps in both vectors without changing the order: with slots A, null, C, C
        // moves from index 2 to 1 and its sceneIndex_ follows.
        size_t kept = 0;
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            if (!behaviours_[i]) continue;
            behaviours_[kept] = behaviours_[i];
            states_[kept] = states_[i];
            behaviours_[kept]->sceneIndex_ = static_cast<uint32_t>(kept);
            ++kept;
        }
        behaviours_.resize(kept);
        states_.resize(kept);
    }
    std::erase(layouts_, nullptr);
    std::erase(orderSetters_, nullptr);
}

// Queued input waits for the next DispatchInput, so handlers run at a fixed point of Step and in
// the order of arrival across all kinds of event.
void Scene::QueuePointerDown(Vec2 c) {
    input_.push_back({InputEvent::Type::Down, c, Key::Other, {}});
}
void Scene::QueuePointerMove(Vec2 c) {
    input_.push_back({InputEvent::Type::Move, c, Key::Other, {}});
}
void Scene::QueuePointerUp(Vec2 c) {
    input_.push_back({InputEvent::Type::Up, c, Key::Other, {}});
}
void Scene::QueueWheel(Vec2 c, float steps) {
    input_.push_back({InputEvent::Type::Wheel, c, Key::Other, {}, steps});
}
void Scene::QueueKey(Key key, bool down) {
    input_.push_back({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, {}, key, {}});
}
void Scene::QueueText(std::string text) {
    input_.push_back({InputEvent::Type::Text, {}, Key::Other, std::move(text)});
}
void Scene::QueueComposition(std::string text) {
    input_.push_back({InputEvent::Type::Composition, {}, Key::Other, std::move(text)});
}
void Scene::QueueFocusLost() {
    input_.push_back({InputEvent::Type::FocusLost, {}, Key::Other, {}});
}

void Scene::DispatchInput() {
    while (!input_.empty()) {
        // Moved out and popped before dispatch, because a handler may queue more input; that is
        // delivered by this same loop.
        InputEvent e = std::move(input_.front());
        input_.pop_front();
        switch (e.type) {
            case InputEvent::Type::Down:
                pointer_.Down(e.position);
                break;
            case InputEvent::Type::Move:
                pointer_.Move(e.position);
                break;
            case InputEvent::Type::Up:
                pointer_.Up(e.position);
                break;
            case InputEvent::Type::Wheel:
                pointer_.Wheel(e.position, e.steps);
                break;
            case InputEvent::Type::KeyDown:
                onKeyDown.Invoke(e.key);
                break;
            case InputEvent::Type::KeyUp:
                onKeyUp.Invoke(e.key);
                break;
            case InputEvent::Type::Text:
                onTextInput.Invoke(e.text);
                break;
            case InputEvent::Type::Composition:
                onTextComposition.Invoke(e.text);
                break;
            case InputEvent::Type::FocusLost:
                onFocusLost.Invoke();
                break;
        }
    }
}

void Scene::LayoutPass() {
    // Indexed because the list may grow during a Layout call; null slots belong to groups removed
    // since the last clean-up.
    for (size_t i = 0; i < layouts_.size(); ++i) {
        HorizontalLayoutGroup* l = layouts_[i];
        if (l && l->enabled() && l->node().activeInHierarchy()) l->Layout();
    }
}

// The delayed calls take no time scale because they step on unscaled time; routines and tweens are
// given the scale to convert their waits.
double Scene::SecondsToNextTimer() const {
    const float scale = Time::timeScale();
    return std::min({delayed_.SecondsToNext(), routines_.SecondsToNext(scale),
                     tweens_.SecondsToNextStep(scale)});
}

void Scene::Step(float realDelta) {
    current_ = this;
    Time::BeginFrame(realDelta);
    // Comes before input so that hit tests use rects that reflect changes made since the last
    // frame.
    LayoutPass();
    DispatchInput();

    fixedAccumulator_ += Time::deltaTime();
    // Whole fixed steps are taken and the rest is carried over: with a fixedDelta of 0.02, a frame
    // of 0.05 runs two steps and leaves 0.01. The small tolerance keeps rounding from delaying a
    // step that is due.
    while (fixedAccumulator_ + 1e-9 >= fixedDelta) {
        fixedAccumulator_ -= fixedDelta;
        onFixedStep.Invoke(fixedDelta);
    }

    // Index loops: behaviours added meanwhile wait for the next frame.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count && i < behaviours_.size(); ++i) {
        // Picks behaviours that are created and enabled but not started. One that is disabled now
        // keeps its OnStart for the first frame in which it is enabled.
        if ((states_[i] & kLife) != (kCreated | kEnabled)) continue;
        Behaviour* b = behaviours_[i];
        b->started_ = true;
        NoteState(*b);
        b->OnStart();
    }
    constexpr unsigned char kUpdating = kStarted | kEnabled | kUpdates;
    // The state is read afresh at each turn, so a behaviour disabled or destroyed by an earlier
    // OnUpdate in this loop is skipped.
    for (size_t i = 0; i < count && i < behaviours_.size(); ++i)
        if ((states_[i] & kUpdating) == kUpdating) behaviours_[i]->OnUpdate();
    routines_.ResumeAfterUpdate(Time::deltaTime(), Time::unscaledDeltaTime());
    tweens_.Step(Time::deltaTime(), Time::unscaledDeltaTime());
    delayed_.Step(Time::unscaledDeltaTime());
    constexpr unsigned char kLateUpdating = kStarted | kEnabled | kLateUpdates;
    for (size_t i = 0; i < count && i < behaviours_.size(); ++i)
        if ((states_[i] & kLateUpdating) == kLateUpdating) behaviours_[i]->OnLateUpdate();
    // Repeated so that drawing sees the layout after this frame's updates, routines and tweens.
    LayoutPass();
    if (onDraw) onDraw();
    routines_.ResumeEndOfFrame();
    // Comes last, because until here handlers, routines and the draw list may still point at nodes
    // destroyed during the frame.
    RemoveDestroyed();
}

namespace {
// The upright box around all four transformed corners, since a turned rect has no fixed lowest
// corner: a 2 by 2 square turned by 45 degrees gives a box about 2.83 wide.
Rect WorldBox(const Affine& m, const Rect& r) {
    const Vec2 pts[4] = {m.Apply({r.xMin, r.yMin}), m.Apply({r.xMin + r.width, r.yMin}),
                         m.Apply({r.xMin, r.yMin + r.height}),
                         m.Apply({r.xMin + r.width, r.yMin + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rects that do not meet give zero size, never a negative one: x ranges 0..10 and 20..30 give x0 =
// 20, x1 = 10 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin, b.xMin), y0 = std::max(a.yMin, b.yMin);
    const float x1 = std::min(a.xMin + a.width, b.xMin + b.width);
    const float y1 = std::min(a.yMin + a.height, b.yMin + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

// The first matching type wins, so the general Drawable test must stay after the concrete ones.
// The casts run once for each component; later calls read the cached role.
signed char Scene::DrawRoleOf(const Component& c) {
    if (c.drawRole_ < 0) {
        DrawRole role = kOther;
        if (dynamic_cast<const Image*>(&c))
            role = kImage;
        else if (dynamic_cast<const Text*>(&c))
            role = kText;
        else if (dynamic_cast<const SpriteRenderer*>(&c))
            role = kSpriteRenderer;
        else if (dynamic_cast<const Drawable*>(&c))
            role = kDrawable;
        else if (dynamic_cast<const Canvas*>(&c))
            role = kCanvas;
        else if (dynamic_cast<const RectMask*>(&c))
            role = kMask;
        c.drawRole_ = role;
    }
    return c.drawRole_;
}

// Appends a node's own items and then its children's, so children are drawn over their parent
// within one order. Order and clip are passed by value, which limits a canvas or mask to its own
// subtree.
void Scene::Collect(const Node& node, const Affine& parentWorld, int order, int lowest,
                    bool clipped, Rect clip, Rect round, Vec2 corner,
                    std::vector<DrawItem>& out) const {
    if (!node.activeSelf() || node.destroyed()) return;
    // The node's first canvas and first mask, as Get would find them.
    const Canvas* canvas = nullptr;
    const RectMask* mask = nullptr;
    const auto& components = node.components();
    for (const auto& c : components) {
        const signed char role = DrawRoleOf(*c);
        if (role == kCanvas && !canvas) canvas = static_cast<const Canvas*>(c.get());
        if (role == kMask && !mask) mask = static_cast<const RectMask*>(c.get());
    }
    // An enabled canvas sets the order for this node and everything below it, until a deeper
    // canvas replaces it.
    if (canvas && canvas->enabled()) order = canvas->sortingOrder;
    // Below the lowest order, only the way to something raised above it is walked.
    if (order < lowest && node.collectMark_ != collectMark_) return;
    const Affine world = parentWorld * node.LocalMatrix();
    for (const auto& c : components) {
        if (!c->enabled()) continue;
        const signed char role = DrawRoleOf(*c);
        if (role == kOther || role == kCanvas || role == kMask) continue;
        // A sprite is measured by its own order, not its canvas's, so it can pass the limit when
        // the node around it does not.
        if ((role == kSpriteRenderer ? static_cast<const SpriteRenderer*>(c.get())->sortingOrder
                                     : order) < lowest)
            continue;
        if (role == kText) {
            const auto* txt = static_cast<const Text*>(c.get());
            // Text that shows nothing gets no item, and so it cannot be hit by the pointer either.
            if (txt->text.empty() || txt->color.a <= 0) continue;
        }
        if (role == kDrawable) {
            // Its items are made aside and moved into the list's next places, which keeps the
            // room of the items after them (cutting the list there would free it every frame).
            const auto* d = dynamic_cast<const Drawable*>(c.get());
            drawableItems_.clear();
            d->AppendDrawItems(drawableItems_, order);
            for (DrawItem& made : drawableItems_) {
                DrawItem& item = NextItem(out);
                item = std::move(made);
                item.node = &node;
                // Outside any mask the item keeps the clip fields that the drawable gave it.
                if (clipped) {
                    item.clipped = true;
                    item.clip = clip;
                    item.roundClip = round;
                    item.roundCorner = corner;
                }
            }
            continue;
        }
        // Taken only after all the skips above, because NextItem counts the slot as used.
        DrawItem& item = NextItem(out);
        item.node = &node;
        item.world = world;
        item.sortingOrder = order;
        item.clipped = clipped;
        item.clip = clip;
        item.roundClip = round;
        item.roundCorner = corner;
        if (role == kImage) {
            const auto* img = static_cast<const Image*>(c.get());
            item.kind = DrawItem::Kind::Image;
            item.local = node.LocalRect();
            item.color = img->color;
            item.sprite = img->sprite;
            item.cornerRadius = img->cornerRadius;
            item.fillAmount = img->fillAmount;
            item.preserveAspect = img->preserveAspect;
        } else if (role == kText) {
            const auto* txt = static_cast<const Text*>(c.get());
            item.kind = DrawItem::Kind::Text;
            item.local = node.LocalRect();
            item.color = txt->color;
            item.text = txt;
        } else {
            const auto* sr = static_cast<const SpriteRenderer*>(c.get());
            item.kind = DrawItem::Kind::Sprite;
            // Centred on the node's origin: a size of 4 by 2 gives a rect from (-2, -1).
            item.local = {-sr->size.x / 2, -sr->size.y / 2, sr->size.x, sr->size.y};
            item.color = sr->color;
            item.sprite = sr->sprite;
            item.cornerRadius = sr->cornerRadius;
            item.sortingOrder = sr->sortingOrder;
        }
    }
    // Applied after the node's own items, so a mask cuts its children but not an image on the same
    // node.
    if (mask && mask->enabled() && node.hasRect()) {
        const Rect box = WorldBox(world, node.LocalRect());
        // Nested masks can only narrow the clip. The first one replaces it, because the rect
        // passed in means nothing while clipped is false.
        clip = clipped ? Intersect(clip, box) : box;
        clipped = true;
        // The innermost rounded mask rounds the cut (one rounded mask inside another keeps only
        // the inner one's corners).
        const Vec2 radius = mask->cornerRadius;
        if (radius.x > 0 && radius.y > 0) {
            round = box;
            // The radius is scaled to world units by the length of each transformed axis: a radius
            // of 10 with a = 0.01 and b = 0 becomes 0.1.
            corner = {radius.x * std::hypot(world.a, world.b),
                      radius.y * std::hypot(world.c, world.d)};
        }
    }
    for (const auto& child : node.children())
        Collect(*child, world, order, lowest, clipped, clip, round, corner, out);
}

// Reuses items left in the list by an earlier frame and appends only when they run out. Reset
// clears the old values. The reference holds only until the next call, which may move the storage.
DrawItem& Scene::NextItem(std::vector<DrawItem>& out) const {
    if (collected_ == out.size()) {
        ++collected_;
        return out.emplace_back();
    }
    DrawItem& item = out[collected_++];
    item.Reset();
    return item;
}

std::vector<DrawItem> Scene::CollectDrawList() const {
    std::vector<DrawItem> out;
    // Leaves an eighth more room than the last list needed: 80 items reserve 90.
    out.reserve(drawListSize_ + drawListSize_ / 8);
    CollectDrawList(out);
    return out;
}

void Scene::MarkRaisedOrders(int lowestOrder) const {
    // A new number makes every mark of earlier passes stale at once, without a walk to clear them.
    ++collectMark_;
    for (const Component* c : orderSetters_) {
        const int order =
            DrawRoleOf(*c) == kCanvas
                ? (c->enabled() ? static_cast<const Canvas*>(c)->sortingOrder : kAllOrders)
                : static_cast<const SpriteRenderer*>(c)->sortingOrder;
        if (order < lowestOrder) continue;
        // Up to the first node marked already: its parents are marked too.
        for (const Node* n = &c->node(); n && n->collectMark_ != collectMark_; n = n->parent())
            n->collectMark_ = collectMark_;
    }
}

void Scene::CollectDrawList(std::vector<DrawItem>& out, int lowestOrder) const {
    collected_ = 0;
    if (lowestOrder != kAllOrders) MarkRaisedOrders(lowestOrder);
    Collect(*root_, Affine{}, 0, lowestOrder, false, {}, {}, {0, 0}, out);
    // Drops the items left over from a longer earlier list.
    out.resize(collected_);
    drawListSize_ = out.size();
    // Items are put in their canvases' order by sorting their places, not the items: each is
    // then moved once, and not at all when the canvases came in order already.
    auto earlier = [](const DrawItem& a, const DrawItem& b) {
        return a.sortingOrder < b.sortingOrder;
    };
    if (std::is_sorted(out.begin(), out.end(), earlier)) return;
    // The orders are few (one a canvas or sorted sprite): the places are gathered order by
    // order, which keeps the tree's order within each and needs no room but the lists kept.
    constexpr size_t kFewOrders = 16;
    std::vector<int>& orders = orders_;
    orders.clear();
    // Stops once a seventeenth order turns up, which is enough to tell that there are too many for
    // the simple way.
    for (size_t i = 0; i < out.size() && orders.size() <= kFewOrders; ++i)
        if (std::find(orders.begin(), orders.end(), out[i].sortingOrder) == orders.end())
            orders.push_back(out[i].sortingOrder);
    std::sort(orders.begin(), orders.end());
    std::vector<uint32_t>& places = places_;
    places.clear();
    // With item orders 0, 5, 0 the distinct orders are 0 and 5, and the places come out as 0, 2,
    // 1: both items of order 0 first, in tree order.
    if (orders.size() <= kFewOrders) {
        for (const int order : orders)
            for (uint32_t i = 0; i < out.size(); ++i)
                if (out[i].sortingOrder == order) places.push_back(i);
    } else {
        for (uint32_t i = 0; i < out.size(); ++i) places.push_back(i);
        // Must be stable, so that items of equal order keep their tree order as they do in the
        // branch above.
        std::stable_sort(places.begin(), places.end(), [&out, &earlier](uint32_t a, uint32_t b) {
            return earlier(out[a], out[b]);
        });
    }
    sorted_.resize(out.size());
    for (size_t k = 0; k < places.size(); ++k) sorted_[k] = std::move(out[places[k]]);
    // The swap leaves the old storage in sorted_, where the next sort can use it again.
    out.swap(sorted_);
}

Node* Scene::HitTest(Vec2 world) const {
    const std::vector<DrawItem> items = CollectDrawList();
    // Backwards through the drawing order, so the first match is the topmost one.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind != DrawItem::Kind::Image && it->kind != DrawItem::Kind::Text) continue;
        bool target = false;
        // The flag is sought on the node and not on the item: one enabled image or text marked as
        // a raycast target makes all the node's image and text items count.
        for (const auto& c : it->node->components()) {
            if (const auto* img = dynamic_cast<const Image*>(c.get());
                img && img->enabled() && img->raycastTarget)
                target = true;
            if (const auto* txt = dynamic_cast<const Text*>(c.get());
                txt && txt->enabled() && txt->raycastTarget)
                target = true;
        }
        if (!target) continue;
        // The clip is in world units and is tested directly; the item's rect is in the node's own
        // space, so the point is brought there through the inverse matrix, which also handles
        // turned and scaled nodes.
        if (it->clipped && !it->clip.Contains(world)) continue;
        const Vec2 local = it->world.Inverse().Apply(world);
        if (it->local.Contains(local)) return const_cast<Node*>(it->node);
    }
    return nullptr;
}

}  // namespace dl
