// Multicast events and the object pool.
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/core/single_instance.h"

namespace dl {
namespace {

// Exercises multicast events, class-wide state with its reset, and node reuse through a scene's
// pool. Joining an event yields a Subscription that holds the membership, so the event tests
// change who is heard by resetting, moving or destroying those objects, sometimes from inside a
// running handler. The class-wide test declares its own holder type and checks that one reset call
// covers both its values and its event. The pool test takes a node, returns it and takes it again,
// with a counting behaviour that shows the enable handler ran both times.
TEST(EventTest, HandlersRunInOrderAndMayJoinOrLeaveDuringACall) {
    Event<int> e;
    std::vector<std::string> calls;
    Subscription second;
    // Keeps the subscriptions made inside the handler alive; a discarded one would leave the event
    // at once.
    std::vector<Subscription> late;
    Subscription first = e.Join([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();  // removed before its turn: not called
        late.push_back(e.Join([&](int) { calls.push_back("late"); }));
    });
    second = e.Join([&](int) { calls.push_back("second"); });
    Subscription third = e.Join([&](int) { calls.push_back("third"); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));
    third.Reset();
    calls.clear();
    e.Invoke(2);  // the handler joined during the first raise is heard from the second on
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
}

TEST(EventTest, LeavingItselfInsideTheCallIsSafe) {
    Event<> e;
    int count = 0;
    Subscription self;
    // The lambda captures self by reference because Join has not yet returned the subscription it
    // will reset.
    self = e.Join([&] {
        ++count;
        self.Reset();
    });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, ASubscriptionLeavesWhenDestroyedMovedFromOrReset) {
    Event<> e;
    int a = 0, b = 0;
    {
        Subscription first = e.Join([&] { ++a; });
        Subscription second = e.Join([&] { ++b; });
        e.Invoke();
        Subscription moved = std::move(first);  // the membership moves, it does not double
        e.Invoke();
        second.Reset();
        e.Invoke();
    }
    e.Invoke();  // both gone with their scope
    // a counts raises one to three, the last two through moved; b misses the third because second
    // was reset before it.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(e.HasSubscribers());

    // Leaving during the raise stops the later handler; outliving the event is harmless.
    auto late = std::make_unique<Event<>>();
    Subscription other;
    Subscription self = late->Join([&] { other.Reset(); });
    other = late->Join([&] { ++b; });
    late->Invoke();
    EXPECT_EQ(b, 2);
    late.reset();
    self.Reset();
}

struct Counter : SingleInstance<Counter> {
    static inline ClassWide<int> total{5};
    static inline ClassWide<Counter*> last{nullptr};
    static inline ClassWideEvent<> changed;
};

TEST(ClassWideTest, ResetAllRestoresValuesDropsHandlersAndInstancesClearThemselves) {
    Counter::total = 9;
    Counter::last = nullptr;
    int heard = 0;
    // s lives to the end of the test, so a count of 0 comes from ResetAll dropping the handler,
    // not from the subscription leaving.
    Subscription s = Counter::changed.Join([&] { ++heard; });
    {
        Counter c;
        EXPECT_EQ(Counter::instance, &c);
        Counter::last = &c;
        {
            Counter newer;  // the latest one wins, and leaving does not clear someone else's
            EXPECT_EQ(Counter::instance, &newer);
        }
        // The older c is still alive, but it is not put back as the instance when newer goes.
        EXPECT_EQ(Counter::instance, nullptr);
    }
    // last still holds the address of the destroyed c until this call.
    ClassWideState::ResetAll();
    EXPECT_EQ(Counter::total, 5);
    EXPECT_EQ(Counter::last.get(), nullptr);
    Counter::changed.Invoke();
    EXPECT_EQ(heard, 0);
}

// An effect whose enable handler resets its flags.
class Puff : public Behaviour {
public:
    bool used = false;
    int enables = 0;

protected:
    void OnEnable() override {
        used = false;
        ++enables;
    }
};

TEST(PoolTest, ReturnedInstanceComesBackEnabledWithFlagsReset) {
    Scene scene;
    Node& board = scene.CreateNode("board");
    const Prefab puff{"puff", [](Node& root) { root.Add<Puff>(); }};

    Node& first = scene.pool().Take(puff, board, {1, 2});
    EXPECT_TRUE(first.activeInHierarchy());
    EXPECT_EQ(first.parent(), &board);
    EXPECT_EQ(first.position(), (Vec2{1, 2}));
    // Sets the flag so that reading false after the second Take shows OnEnable ran again on the
    // same object.
    first.Get<Puff>()->used = true;

    scene.pool().Return(first);
    EXPECT_FALSE(first.activeInHierarchy());
    EXPECT_EQ(scene.pool().Available("puff"), 1u);

    Node& again = scene.pool().Take(puff, board, {3, 4});
    EXPECT_EQ(&again, &first);  // reused, not rebuilt
    EXPECT_TRUE(again.activeInHierarchy());
    EXPECT_FALSE(again.Get<Puff>()->used);
    EXPECT_EQ(again.Get<Puff>()->enables, 2);
    EXPECT_EQ(again.position(), (Vec2{3, 4}));
    EXPECT_EQ(scene.pool().Available("puff"), 0u);
}

}  // namespace
}  // namespace dl
