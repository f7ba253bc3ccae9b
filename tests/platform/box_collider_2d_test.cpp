// Pointer presses that fall through the user interface to 2D colliders.
#include "platform/core/box_collider_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/collider_pointer_handler.h"
#include "platform/core/pointer_handler.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class Touch : public Behaviour, public ColliderPointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnColliderPointerDown(Vec2 w) override { Note("down", w); }
    void OnColliderPointerDrag(Vec2 w) override { Note("drag", w); }
    void OnColliderPointerUp(Vec2 w) override { Note("up", w); }

private:
    void Note(const char* what, Vec2 w) {
        log->push_back(node().name() + " " + what + " " +
                       std::to_string(static_cast<int>(std::lround(w.x * 10))));
    }
};

class UiTarget : public Component, public PointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEvent&) override { log->push_back("ui down"); }
};

class ColliderPointerTest : public ::testing::Test {
protected:
    Node& Block(const std::string& name, Vec2 world, int sortingOrder = 0) {
        Node& n = scene.CreateNode(name);
        n.SetPosition(world);
        n.Add<BoxCollider2D>().isTrigger = true;
        n.Add<SpriteRenderer>("", Vec2{1, 1}).sortingOrder = sortingOrder;
        n.Add<Touch>().log = &log;
        return n;
    }
    // Canvas units of a world point (the pointer is queued in canvas units).
    static Vec2 At(Vec2 world) { return Viewport::WorldToCanvas(world); }
    Scene scene;
    std::vector<std::string> log;
};

TEST_F(ColliderPointerTest, APressOnNoInterfaceReachesTheColliderAndStaysWithIt) {
    Block("Block", {1, 1});
    scene.QueuePointerDown(At({1.2f, 1}));
    scene.QueuePointerMove(At({2.5f, 1}));  // off the box: the drag still goes to it
    scene.QueuePointerUp(At({3, 1}));
    scene.QueuePointerDown(At({-2, 0}));  // nothing there
    scene.QueuePointerUp(At({-2, 0}));
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"Block down 12", "Block drag 25", "Block up 30"}));
}

TEST_F(ColliderPointerTest, TheInterfaceComesFirstAndTheTopmostColliderWins) {
    Block("Low", {0, 0}, 0);
    Block("High", {0.3f, 0}, 5);  // drawn above Low where they overlap
    Block("Later", {3, 0}, 0);
    Block("Latest", {3.2f, 0}, 0);  // same order: later in the hierarchy is on top
    scene.QueuePointerDown(At({0.2f, 0}));
    scene.QueuePointerUp(At({0.2f, 0}));
    scene.QueuePointerDown(At({3.1f, 0}));
    scene.QueuePointerUp(At({3.1f, 0}));
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"High down 2", "High up 2", "Latest down 31",
                                             "Latest up 31"}));

    // A panel over the board takes the press, even a plain image without a handler.
    log.clear();
    Node& canvas = scene.CreateCanvas("Canvas", 10);
    Node& panel = canvas.AddChild("Panel");
    panel.MakeRect({300, 300});
    panel.Add<Image>();
    scene.QueuePointerDown(At({0.2f, 0}));
    scene.QueuePointerUp(At({0.2f, 0}));
    scene.Step(kFrame);
    EXPECT_TRUE(log.empty());
    panel.Add<UiTarget>().log = &log;
    scene.QueuePointerDown(At({0.2f, 0}));
    scene.QueuePointerUp(At({0.2f, 0}));
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"ui down"}));
}

}  // namespace
}  // namespace dl
