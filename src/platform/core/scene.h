#pragma once
// The scene: owns the node tree and every component, and runs one frame in a fixed order:
//   1. input events are dispatched (pointer, keys)
//   2. fixed physics steps run
//   3. behaviours that became enabled start; every enabled behaviour updates
//   4. routines waiting for seconds or the next frame resume
//   5. tweens and delayed calls advance
//   6. late updates
//   7. the frame is drawn (the runtime's draw hook)
//   8. routines waiting for the end of the frame resume
//   9. destroyed nodes are removed
// One scene is live at a time; Scene::Current() reaches it.

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/delayed_calls.h"
#include "platform/core/draw_list.h"
#include "platform/core/event.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/pointer_input.h"
#include "platform/core/pool.h"
#include "platform/core/prefab.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"

namespace dl {

class Behaviour;
class HorizontalLayoutGroup;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current() { return current_; }

    Node& root() { return *root_; }
    // A new node under parent (the root when none is given).
    Node& CreateNode(std::string name, Node* parent = nullptr);
    // A user-interface root: a canvas of 1080 x 1920 canvas units scaled into the world.
    Node& CreateCanvas(std::string name, int sortingOrder, Node* parent = nullptr);

    // While authoring, behaviours that are added wait; when the outermost authoring ends they
    // are all created in the order they were added, then enabled. This is how the authored
    // scene (and a template instance) wires its references before any creation step runs.
    void BeginAuthoring() { ++authoring_; }
    void EndAuthoring();
    bool authoring() const { return authoring_ > 0; }

    Node& Instantiate(const Prefab& prefab, Node& parent, bool active = true);
    // Marks a node for removal at the end of the frame; it is inactive and its lifetime (and
    // everything bound to it) ends at once.
    void Destroy(Node& node);

    // Runs one frame of realDelta seconds.
    void Step(float realDelta);
    void LayoutPass();

    Tweens& tweens() { return tweens_; }
    DelayedCalls& delayed() { return delayed_; }
    Routines& routines() { return routines_; }
    // Real seconds until the next thing waiting for the clock is due: a delayed call, a routine
    // waiting for seconds, a tween's start; 0 while a tween runs. Infinity when nothing waits. A
    // runtime that steps a still screen seldom wakes for it, so that it comes on time.
    double SecondsToNextTimer() const;
    PointerInput& pointer() { return pointer_; }
    Pool& pool() { return pool_; }

    // Input, queued by the runtime and dispatched at the start of the next frame.
    void QueuePointerDown(Vec2 canvas);
    void QueuePointerMove(Vec2 canvas);
    void QueuePointerUp(Vec2 canvas);
    void QueueWheel(Vec2 canvas, float steps);
    void QueueKey(Key key, bool down);
    void QueueText(std::string text);
    // Text an input method is still composing (shown where it will go, not yet typed); empty
    // when the composition ended.
    void QueueComposition(std::string text);
    // The window lost the focus or was minimised, or a phone sent the app to the background.
    void QueueFocusLost();
    Event<Key> onKeyDown;
    Event<Key> onKeyUp;
    Event<const std::string&> onTextInput;
    Event<const std::string&> onTextComposition;
    Event<> onFocusLost;

    // Hooks: the fixed physics step (fixedDelta scaled seconds) and the draw.
    Event<float> onFixedStep;
    float fixedDelta = 1.f / 60.f;
    std::function<void()> onDraw;

    // What is painted this frame, in order; and the topmost raycast target at a world point.
    std::vector<DrawItem> CollectDrawList() const;
    // The same into out, reusing its items' room: a runtime that collects every frame keeps one.
    // With a lowest order, only the items of that sorting order and above: the same items, in
    // the same order, as the whole list has from there on. A runtime that knows a full-screen
    // backdrop at that order hides everything lower leaves the hidden part unwalked.
    void CollectDrawList(std::vector<DrawItem>& out, int lowestOrder = kAllOrders) const;
    static constexpr int kAllOrders = std::numeric_limits<int>::min();
    Node* HitTest(Vec2 world) const;

    // Engine bookkeeping called by nodes.
    void OnComponentAdded(Component& component);
    void OnActiveChanged(Node& node);
    void OnBehaviourSwitch(Behaviour& behaviour);

private:
    struct InputEvent {
        enum class Type {
            Down,
            Move,
            Up,
            Wheel,
            KeyDown,
            KeyUp,
            Text,
            Composition,
            FocusLost
        } type;
        Vec2 position;
        Key key = Key::Other;
        std::string text;
        float steps = 0;  // of the wheel
    };
    // The component as a behaviour or a layout, when it is one.
    static Behaviour* AsBehaviour(Component* c);
    static HorizontalLayoutGroup* AsLayout(Component* c);
    void Create(Behaviour& b);
    void SyncEnabled(Behaviour& b);
    void NoteState(const Behaviour& b);
    void DispatchInput();
    void RemoveDestroyed();
    void EndLifetimes(Node& node);
    void Unregister(Node& node);
    static signed char DrawRoleOf(const Component& c);
    // Marks the nodes on the way to every component that may give an item the lowest order
    // or above; the rest of the tree below that order is not walked.
    void MarkRaisedOrders(int lowestOrder) const;
    // parentWorld: the world matrix of the node's parent (identity for the root); lowest: the
    // lowest sorting order an item is made for.
    // clip: the box the node is cut to, when clipped; round and corner: the rounded box it is
    // cut to as well (corner zero: none).
    void Collect(const Node& node, const Affine& parentWorld, int order, int lowest, bool clipped,
                 Rect clip, Rect round, Vec2 corner, std::vector<DrawItem>& out) const;

    // The next item of the list being collected: a used one (keeping its sprite name's room)
    // or a new one.
    DrawItem& NextItem(std::vector<DrawItem>& out) const;

    static inline Scene* current_ = nullptr;
    mutable size_t drawListSize_ = 0;   // of the last draw list, to reserve room for the next
    mutable size_t collected_ = 0;      // items of the list being collected
    mutable uint32_t collectMark_ = 0;  // marks the nodes that a collect must walk
    mutable std::vector<uint32_t> places_;
    mutable std::vector<int> orders_;
    mutable std::vector<DrawItem> drawableItems_;  // room for the items of one Drawable
    mutable std::vector<DrawItem> sorted_;         // room to put the items in order
    std::unique_ptr<Node> root_;
    std::vector<Behaviour*> behaviours_;
    // Beside each behaviour, the state its frame hooks depend on (created, started, enabled):
    // a frame reads one byte per behaviour and touches only the ones it calls.
    std::vector<unsigned char> states_;
    bool behaviourRemoved_ = false;  // a place in behaviours_ is empty until the frame's end
    std::vector<HorizontalLayoutGroup*> layouts_;
    // The canvases and sprite renderers: the components that give their items an order of
    // their own, which a collect from a lowest order looks for first.
    std::vector<const Component*> orderSetters_;
    std::vector<Behaviour*> pendingCreate_;
    // Room for the walk of a node that is switched on or off: the nodes still to visit, and
    // the behaviours found. A switch made by a handler meanwhile adds its own behaviours after
    // the ones being handled and takes them off again when it is done.
    struct Affected {
        Behaviour* behaviour;
        LifetimeWatch watch;
    };
    std::vector<Node*> walk_;
    std::vector<Affected> affected_;
    std::vector<Node*> pendingDestroy_;
    std::deque<InputEvent> input_;
    int authoring_ = 0;
    double fixedAccumulator_ = 0;
    Tweens tweens_;
    DelayedCalls delayed_;
    Routines routines_;
    PointerInput pointer_;
    Pool pool_;
};

}  // namespace dl
