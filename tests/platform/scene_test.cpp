// The engine's frame contract: lifecycle calls, the order of one frame, destruction.
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/draw_list.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace dl {
namespace {

// Where hooks and free lambdas write. It points at the fixture's log just while a SceneTest runs
// and is used without a null check, so a Recorder belongs in TEST_F(SceneTest, ...) bodies. A
// scene local to the body is gone before TearDown clears the pointer, so hooks run by its
// destruction still find the log.
std::vector<std::string>* journal = nullptr;

// Writes every hook it gets, and starts one routine of each wait kind.
class Recorder : public Behaviour {
public:
    std::string tag = "r";

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    // Everything is started from the first frame's start phase, so one Step shows where each kind
    // of wait resumes. The tween and the delay last 0 seconds and therefore finish within that
    // same frame, after the update.
    void OnStart() override {
        Note("start");
        StartRoutine(NextFrameRoutine());
        StartRoutine(EndOfFrameRoutine());
        scene().tweens().Float(0, 1, 0, [](float) {}).OnComplete([this] { Note("tween"); });
        Delay(0, [this] { Note("delayed"); });
    }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const std::string& what) { journal->push_back(tag + ":" + what); }
    Routine NextFrameRoutine() {
        // Started during frame 1, this resumes in frame 2, between the update and the late update.
        co_await NextFrame{};
        Note("next-frame");
    }
    Routine EndOfFrameRoutine() {
        // Resumes in the frame that started it, after drawing.
        co_await EndOfFrame{};
        Note("end-of-frame");
    }
};

class SceneTest : public ::testing::Test {
protected:
    // The journal is borrowed from the fixture, which gtest builds anew for each test, so entries
    // cannot leak from one test into the next.
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

TEST_F(SceneTest, OneFrameRunsItsPhasesInOrder) {
    Scene scene;
    scene.onDraw = [] { journal->push_back("draw"); };
    const Subscription joined = scene.onFixedStep.Join([](float) { journal->push_back("fixed"); });
    scene.BeginAuthoring();
    scene.CreateNode("a").Add<Recorder>();
    scene.EndAuthoring();
    // Ending the authoring block creates and enables, but start waits for the first step.
    EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable"}));
    log.clear();

    scene.Step(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "r:start", "r:update", "r:tween", "r:delayed",
                                             "r:late", "draw", "r:end-of-frame"}));
    log.clear();
    scene.Step(1.f / 60);
    // The waits of zero length and the end-of-frame routine were used up in frame 1, and start
    // does not run again. Only the next-frame routine is left to resume.
    EXPECT_EQ(log,
              (std::vector<std::string>{"fixed", "r:update", "r:next-frame", "r:late", "draw"}));
}

TEST_F(SceneTest, AuthoringCreatesEveryBehaviourBeforeEnablingAny) {
    Scene scene;
    scene.BeginAuthoring();
    // The tag is set after Add returns, yet the create entry below carries it: inside an authoring
    // block OnCreate is held back until EndAuthoring. This is what lets a behaviour's fields be
    // filled in before its first hook.
    scene.CreateNode("a").Add<Recorder>().tag = "a";
    Node& b = scene.CreateNode("b");
    b.Add<Recorder>().tag = "b";
    scene.EndAuthoring();
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "b:create", "a:enable", "b:enable"}));
}

TEST_F(SceneTest, ActiveFlagFollowsParentsAndDrivesEnableCalls) {
    Scene scene;
    Node& parent = scene.CreateNode("parent");
    Node& child = parent.AddChild("child");
    child.Add<Recorder>();
    log.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    child.SetActive(false);  // already inactive through the parent: no second call
    parent.SetActive(true);
    // Switching the parent back on enables nothing here, because the child's own flag was turned
    // off meanwhile. A node is active when its own flag and those of its parents are all on.
    EXPECT_EQ(log, (std::vector<std::string>{"r:disable"}));
    child.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:disable", "r:enable"}));
}

// When switched off, switches another node off and destroys a third.
class Switcher : public Behaviour {
public:
    Node* other = nullptr;
    Node* doomed = nullptr;

protected:
    // Runs in the middle of the parent's switch, so both calls change the set of behaviours while
    // the scene is still working through it.
    void OnDisable() override {
        other->SetActive(false);
        scene().Destroy(*doomed);
    }
};

TEST_F(SceneTest, ASwitchMadeByAHandlerEndsBeforeTheOuterOneGoesOn) {
    Scene scene;
    Node& parent = scene.CreateNode("parent");
    Node& a = parent.AddChild("a");
    // The Recorder is added before the Switcher, so a's own entry is written before the nested
    // switch starts.
    a.Add<Recorder>().tag = "a";
    Switcher& switcher = a.Add<Switcher>();
    parent.AddChild("b").Add<Recorder>().tag = "b";
    Node& c = parent.AddChild("c");
    c.Add<Recorder>().tag = "c";
    Node& other = scene.CreateNode("other");
    for (const char* tag : {"o1", "o2", "o3"}) other.AddChild(tag).Add<Recorder>().tag = tag;
    switcher.other = &other;
    switcher.doomed = &c;
    log.clear();

    // Traced: a notes its disable, then the Switcher turns off o1, o2 and o3 completely and
    // destroys c, and only then does the outer switch go on to b. If nested switches were queued
    // instead, b would come before o1.
    parent.SetActive(false);
    // The destroyed node's behaviour is skipped; the rest keep tree order.
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "o1:disable", "o2:disable", "o3:disable",
                                             "b:disable"}));
    log.clear();
    // The other tree is switched on by its own call first, so its entries lead. No c appears, as
    // it was destroyed during the switch above.
    other.SetActive(true);
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"o1:enable", "o2:enable", "o3:enable", "a:enable",
                                             "b:enable"}));
}

TEST_F(SceneTest, DestroyEndsLifetimeAtOnceAndFreesAtFrameEnd) {
    Scene scene;
    Node& n = scene.CreateNode("doomed");
    Recorder& r = n.Add<Recorder>();
    scene.Step(1.f / 60);
    bool called = false;
    // Due in half a second. The 60 steps at the end cover a full second, so the flag stays false
    // only if destroying the node drops the call.
    r.Delay(0.5f, [&] { called = true; });
    LifetimeWatch watch = n.Watch();
    log.clear();
    scene.Destroy(n);
    // Destruction has two stages. At once the watch expires and the behaviour is disabled; the
    // node itself stays among the root's children, and OnDestroy is held back, until the next
    // step. Code that holds a node across a Destroy must ask the watch, not the child count.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"r:disable"}));
    EXPECT_EQ(scene.root().ChildCount(), 1u);
    scene.Step(1.f / 60);
    EXPECT_EQ(scene.root().ChildCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"r:disable", "r:destroy"}));
    for (int i = 0; i < 60; ++i) scene.Step(1.f / 60);
    EXPECT_FALSE(called);
}

// After one is destroyed, the others keep their places in the frame: each updates once, none
// starts again, and one switched off stays quiet until it is switched back on.
TEST_F(SceneTest, BehavioursAfterADestroyedOneKeepTheirOrderAndTheirState) {
    Scene scene;
    Node& a = scene.CreateNode("a");
    a.Add<Recorder>().tag = "a";
    scene.CreateNode("b").Add<Recorder>().tag = "b";
    Recorder& c = scene.CreateNode("c").Add<Recorder>();
    c.tag = "c";
    scene.Step(1.f / 60);
    scene.Destroy(a);
    scene.Step(1.f / 60);
    // Runs one frame and keeps just the start, update and late entries. The tweens, delays and
    // routines each Recorder starts would otherwise clutter the comparison in the frame where d
    // starts.
    auto frame = [&] {
        log.clear();
        scene.Step(1.f / 60);
        std::string hooks;
        for (const std::string& entry : log)
            if (entry.find("update") != std::string::npos ||
                entry.find("start") != std::string::npos || entry.find("late") != std::string::npos)
                hooks += entry + " ";
        return hooks;
    };
    EXPECT_EQ(frame(), "b:update c:update b:late c:late ");
    c.SetEnabled(false);
    EXPECT_EQ(frame(), "b:update b:late ");
    // Switching c back on must not start it a second time: the next frame has a start for the new
    // d alone. That start comes before the updates of b and c, which are older.
    c.SetEnabled(true);
    scene.CreateNode("d").Add<Recorder>().tag = "d";
    EXPECT_EQ(frame(), "d:start b:update c:update d:update b:late c:late d:late ");
}

// A frame skips only the base's own empty hooks: an update declared anywhere between the base
// and the class added, public, protected or private, is called every frame.
class PublicUpdate : public Behaviour {
public:
    int updates = 0, lates = 0;
    void OnUpdate() override { ++updates; }
    void OnLateUpdate() override { ++lates; }
};
// Overrides nothing itself, so a check that looks only at the added class would wrongly take its
// hooks for empty.
class InheritsUpdate : public PublicUpdate {};
class PrivateUpdate : public Behaviour {
public:
    int updates = 0;

private:
    // A private override is still called through the base's virtual function. Code that tries to
    // name this member from outside the class would not compile or would miss it.
    void OnUpdate() override { ++updates; }
};

TEST_F(SceneTest, EveryDeclaredUpdateIsCalledHoweverItIsDeclared) {
    Scene scene;
    PublicUpdate& direct = scene.CreateNode("a").Add<PublicUpdate>();
    InheritsUpdate& inherited = scene.CreateNode("b").Add<InheritsUpdate>();
    PrivateUpdate& hidden = scene.CreateNode("c").Add<PrivateUpdate>();
    scene.CreateNode("d").Add<Behaviour>();
    for (int i = 0; i < 3; ++i) scene.Step(1.f / 60);
    EXPECT_EQ(direct.updates, 3);
    EXPECT_EQ(direct.lates, 3);
    EXPECT_EQ(inherited.updates, 3);
    EXPECT_EQ(inherited.lates, 3);
    EXPECT_EQ(hidden.updates, 3);
}

// The 30 steps make 0.5 s of real time and, at scale 0.5, 0.25 s of scaled time. The linear tween
// over one second has therefore reached 0.25, while the delayed call set for 0.5 s has already
// fired.
TEST_F(SceneTest, TimeScaleSlowsTweensButNotDelayedCalls) {
    Scene scene;
    Node& n = scene.CreateNode("n");
    float value = 0;
    bool delayed = false;
    scene.tweens().Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
    scene.delayed().After(n.Watch(), 0.5f, [&] { delayed = true; });
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 30; ++i) scene.Step(1.f / 60);  // half a second of real time
    EXPECT_TRUE(delayed);
    EXPECT_NEAR(value, 0.25f, 1e-4);
}

// What a runtime asks before it lets a still screen sleep: how long until something waiting on
// the clock is due, at the time scale in force, whatever kind of wait it is.
class Waiter : public Behaviour {
public:
    Routine Wait(float seconds, bool realtime) {
        if (realtime)
            co_await WaitSecondsRealtime{seconds};
        else
            co_await WaitSeconds{seconds};
    }
    Routine EveryFrame() {
        // Never finishes by itself; it ends with its owner or when stopped.
        for (;;) co_await NextFrame{};
    }
};

TEST_F(SceneTest, TheNextTimerIsTheEarliestThingWaitingOnTheClock) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        float timeScale;
        std::function<void(Scene&, Waiter&)> make;
        double expected;
    };
    const std::vector<Case> cases = {
        {"nothing waits", 1, [](Scene&, Waiter&) {}, kNone},
        {"a routine waiting frames does not count", 1,
         [](Scene&, Waiter& w) { w.StartRoutine(w.EveryFrame()); }, kNone},
        {"a delayed call", 1, [](Scene&, Waiter& w) { w.Delay(0.4f, [] {}); }, 0.4},
        {"the earliest of two, a repeat's first", 1,
         [](Scene&, Waiter& w) {
             w.Delay(0.4f, [] {});
             w.Repeat(0.25f, 2, [] {});
         },
         0.25},
        {"a cancelled call", 1, [](Scene&, Waiter& w) { w.CancelDelayed(w.Delay(0.1f, [] {})); },
         kNone},
        {"delayed calls keep real time when slowed", 0.5f,
         [](Scene&, Waiter& w) { w.Delay(0.3f, [] {}); }, 0.3},
        {"a routine's scaled wait, slowed", 0.5f,
         [](Scene&, Waiter& w) { w.StartRoutine(w.Wait(0.5f, false)); }, 1.0},
        {"a routine's scaled wait, paused", 0,
         [](Scene&, Waiter& w) { w.StartRoutine(w.Wait(0.5f, false)); }, kNone},
        {"a routine's real-time wait, paused", 0,
         [](Scene&, Waiter& w) { w.StartRoutine(w.Wait(0.2f, true)); }, 0.2},
        {"a tween's start delay", 1,
         [](Scene& s, Waiter&) { s.tweens().Float(0, 1, 1, [](float) {}).SetDelay(0.6f); }, 0.6},
        // A running tween needs every frame, even while what it moves paints nothing (a shine
        // still under its button's mask): a still screen's slow steps would make it jump.
        {"a running tween", 1, [](Scene& s, Waiter&) { s.tweens().Float(0, 1, 1, [](float) {}); },
         0},
        {"a running tween, paused", 0,
         [](Scene& s, Waiter&) { s.tweens().Float(0, 1, 1, [](float) {}); }, kNone},
        {"an unscaled tween's start delay, paused", 0,
         [](Scene& s, Waiter&) {
             s.tweens().Float(0, 1, 1, [](float) {}).SetDelay(0.6f).SetUnscaled();
         },
         0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Waiter& waiter = scene.CreateNode("n").Add<Waiter>();
        scene.Step(1.f / 60);
        Time::SetTimeScale(c.timeScale);
        c.make(scene, waiter);
        if (std::isfinite(c.expected))
            EXPECT_NEAR(scene.SecondsToNextTimer(), c.expected, 1e-6);
        else
            EXPECT_EQ(scene.SecondsToNextTimer(), kNone);
        // Time passing brings it nearer; the call itself comes on the step that reaches it.
        if (std::isfinite(c.expected) && c.expected > 0.1) {
            scene.Step(0.1f);
            EXPECT_NEAR(scene.SecondsToNextTimer(), c.expected - 0.1, 1e-5);
        }
        Time::SetTimeScale(1);
    }
}

TEST_F(SceneTest, AWaitThatIsOverOrWhoseOwnerIsGoneIsNotWaitedFor) {
    Scene scene;
    Node& n = scene.CreateNode("n");
    Waiter& waiter = n.Add<Waiter>();
    scene.Step(1.f / 60);
    bool called = false;
    waiter.Delay(0.2f, [&] { called = true; });
    scene.Step(0.2f);
    EXPECT_TRUE(called);
    EXPECT_EQ(scene.SecondsToNextTimer(), std::numeric_limits<double>::infinity());
    waiter.StartRoutine(waiter.Wait(1, false));
    waiter.Delay(0.5f, [] {});
    // No step follows: the routine and the delayed call must stop counting as soon as their owner
    // is destroyed, before the node is freed.
    scene.Destroy(n);
    EXPECT_EQ(scene.SecondsToNextTimer(), std::numeric_limits<double>::infinity());
}

TEST_F(SceneTest, SetParentKeepsWorldPosition) {
    Scene scene;
    Node& a = scene.CreateNode("a");
    a.SetLocalPosition({10, 0});
    a.SetLocalScale(2);
    Node& b = scene.CreateNode("b");
    b.SetLocalPosition({3, 4});
    b.SetParent(a);
    EXPECT_NEAR(b.position().x, 3, 1e-5);
    EXPECT_NEAR(b.position().y, 4, 1e-5);
    // The world position is turned into the parent's units: (3 - 10) / 2 = -3.5.
    EXPECT_NEAR(b.localPosition().x, -3.5f, 1e-5);
    EXPECT_EQ(b.parent(), &a);
}

// The draw list comes in canvas order (lowest first), and in tree order within a canvas,
// whether the canvases are few or many and however they were made.
TEST(DrawListTest, ItemsComeInCanvasOrderAndTreeOrderWithinEach) {
    for (const int canvases : {3, 40}) {
        Scene scene;
        for (int c = 0; c < canvases; ++c) {
            // Made from the highest order down, every second one twice: the tree's order is
            // the reverse of the drawing order.
            const int order = (canvases - c) / 2;
            // With three canvases, C0 and C1 both get order 1 and C2 gets 0, so the list must run
            // C2, C0, C1.
            Node& canvas = scene.CreateCanvas("C" + std::to_string(c), order);
            for (int i = 0; i < 2; ++i) {
                Node& box = scene.CreateNode("B" + std::to_string(i), &canvas);
                box.SetSize({10, 10});
                box.Add<Image>();
            }
        }
        const std::vector<DrawItem> items = scene.CollectDrawList();
        ASSERT_EQ(items.size(), static_cast<size_t>(2 * canvases));
        for (size_t i = 1; i < items.size(); ++i) {
            const DrawItem& a = items[i - 1];
            const DrawItem& b = items[i];
            ASSERT_LE(a.sortingOrder, b.sortingOrder) << canvases << " canvases, item " << i;
            if (a.sortingOrder != b.sortingOrder) continue;
            if (a.node->parent() == b.node->parent()) {
                EXPECT_EQ(a.node->name() + b.node->name(), "B0B1");
            } else {  // two canvases of one order: as made
                // The numbers are compared, not the names, since as text "C10" sorts before "C9".
                EXPECT_LT(std::stoi(a.node->parent()->name().substr(1)),
                          std::stoi(b.node->parent()->name().substr(1)));
            }
        }
    }
}

// A node notes which of its parts paint or set the order; parts past the ones it notes are
// still read, on a node with many.
TEST(DrawListTest, APictureAndACanvasAfterManyOtherPartsAreCollected) {
    // The Image lands at index 0, 15, 16 or 20 among the node's parts and the Canvas one after it.
    // With 15 others the two fall on either side of index 16.
    for (const int others : {0, 15, 16, 20}) {
        Scene scene;
        Node& node = scene.CreateNode("Busy");
        node.SetSize({10, 10});
        for (int i = 0; i < others; ++i) node.Add<Behaviour>();
        node.Add<Image>();
        node.Add<Canvas>(3);
        const std::vector<DrawItem> items = scene.CollectDrawList();
        ASSERT_EQ(items.size(), 1u) << others << " other parts";
        EXPECT_EQ(items[0].sortingOrder, 3) << others << " other parts";
    }
}

// Collected from a lowest order, the list is the whole list's items of that order and above, in
// the same order, whatever raised them there: a nested canvas, a sprite renderer's own order
// (a plain field, changed between frames), a canvas switched off, a part moved or destroyed.
TEST(DrawListTest, ACollectFromALowestOrderIsTheWholeListFromThatOrderOn) {
    Scene scene;
    // The return type is spelled out because a lambda would otherwise deduce Node and return by
    // value.
    auto box = [&scene](const std::string& name, Node& parent) -> Node& {
        Node& n = scene.CreateNode(name, &parent);
        n.SetSize({10, 10});
        n.Add<Image>();
        return n;
    };
    Node& play = scene.CreateCanvas("Play", 0);
    Node& board = box("Board", play);
    Node& cell = box("Cell", board);
    SpriteRenderer& piece = scene.CreateNode("Piece", &cell).Add<SpriteRenderer>("", Vec2{1, 1});
    piece.sortingOrder = 1;
    Node& popup = box("Popup", board);
    Canvas& popupCanvas = popup.Add<Canvas>(7);
    box("PopupText", popup);
    Node& menu = scene.CreateCanvas("Menu", 5);
    box("Backdrop", menu);
    Node& low = box("LowInMenu", menu);
    // An order below the enclosing menu's 5. Collecting from 5 must leave this part out though its
    // parent stays in, so a subtree cannot be judged by its top canvas alone.
    low.Add<Canvas>(2);
    box("LowChild", low);

    auto names = [](const std::vector<DrawItem>& items) {
        std::string out;
        for (const DrawItem& item : items)
            out += item.node->name() + "@" + std::to_string(item.sortingOrder) + " ";
        return out;
    };
    // The full list, filtered here by hand, is the reference for the shortened collect. It is
    // taken again on each call, since the tree changes in between. The lowest orders run from
    // below everything to 8, hitting used orders and gaps alike.
    auto check = [&](const std::string& when) {
        const std::vector<DrawItem> whole = scene.CollectDrawList();
        for (const int lowest : {-1, 0, 1, 2, 5, 6, 7, 8}) {
            std::vector<DrawItem> expected;
            for (const DrawItem& item : whole)
                if (item.sortingOrder >= lowest) expected.push_back(item);
            std::vector<DrawItem> from;
            scene.CollectDrawList(from, lowest);
            EXPECT_EQ(names(from), names(expected)) << when << ", from order " << lowest;
        }
    };
    check("as built");
    // A plain assignment tells the scene nothing, so anything it remembers about orders must not
    // hide the new value: collecting from 6 has to find this sprite under a canvas of order 0.
    piece.sortingOrder = 6;
    check("a sprite raised by its field");
    popupCanvas.SetEnabled(false);
    check("a nested canvas switched off");
    popupCanvas.SetEnabled(true);
    popup.SetActive(false);
    check("a raised part switched off");
    popup.SetActive(true);
    scene.CreateNode("Late", &board).Add<Canvas>(9);
    box("LateText", *board.Find("Late"));
    check("a raised part added under a hidden one");
    // The popup brings its own canvas and its text along to a parent of another order.
    popup.SetParent(menu);
    check("a raised part moved under the menu");
    // The raised sprite is a child of this cell and goes with it. The step then frees the nodes,
    // so the check runs on a tree they have really left.
    scene.Destroy(cell);
    scene.Step(1.f / 60);
    check("a raised sprite's part destroyed");
}

}  // namespace
}  // namespace dl
