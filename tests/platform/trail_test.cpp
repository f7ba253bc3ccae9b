// The fading ribbon behind a moving node.
#include "platform/ui/trail.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class TrailTest : public ::testing::Test {
protected:
    TrailTest() : mover(scene.CreateNode("Block")) {
        trail = &mover.Add<Trail>();
        trail->time = 0.25f;
        trail->width = 0.2f;
        trail->color = Color{0.2f, 0.6f, 1, 1};
    }
    // Moves the node 0.1 world units right per frame.
    void Move(int frames) {
        for (int i = 0; i < frames; ++i) {
            mover.SetPosition(mover.position() + Vec2{0.1f, 0});
            scene.Step(kFrame);
        }
    }
    Scene scene;
    Node& mover;
    Trail* trail = nullptr;
};

TEST_F(TrailTest, KeepsTheLastSecondsOfThePathAndFadesTowardsTheTail) {
    Move(60);  // one second at 6 units per second
    const auto items = scene.CollectDrawList();
    ASSERT_FALSE(items.empty());
    float length = 0, tailX = 1e9f;
    for (const DrawItem& item : items) {
        EXPECT_EQ(item.kind, DrawItem::Kind::Quad);
        EXPECT_FLOAT_EQ(item.local.height, 0.2f);
        length += item.local.width;
        tailX = std::min(tailX, item.world.Apply({item.local.xMin, 0}).x);
    }
    // 0.25 s of a 6 units per second path, and it ends at the node.
    EXPECT_NEAR(length, 1.5f, 0.11f);
    EXPECT_NEAR(tailX, mover.position().x - 1.5f, 0.11f);
    const DrawItem& tail = items.front();
    const DrawItem& head = items.back();
    EXPECT_LT(tail.color.a, 0.3f);
    EXPECT_GT(head.color.a, 0.9f);
    EXPECT_FLOAT_EQ(head.color.b, 1);

    // Standing still, the ribbon shrinks into the node and disappears.
    for (int i = 0; i < 20; ++i) scene.Step(kFrame);
    EXPECT_TRUE(scene.CollectDrawList().empty());
}

TEST_F(TrailTest, ClearAndReactivationStartAfreshWithoutAStreak) {
    Move(10);
    trail->Clear();
    EXPECT_TRUE(scene.CollectDrawList().empty());
    Move(3);
    EXPECT_FALSE(scene.CollectDrawList().empty());

    mover.SetActive(false);
    mover.SetPosition({-3, 4});  // teleported while off (a pooled block)
    mover.SetActive(true);
    Move(1);
    const auto items = scene.CollectDrawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].local.width, 0.1f, 1e-4f);
}

}  // namespace
}  // namespace dl
