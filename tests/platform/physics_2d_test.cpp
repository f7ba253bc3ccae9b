// 2D physics queries over box colliders: ray casts, overlaps and the per-step trigger reports.
#include "platform/core/physics_2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/box_collider_2d.h"
#include "platform/core/scene.h"
#include "platform/core/trigger_handler.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

std::vector<std::string>* reports = nullptr;

// Writes each report as "<self> enter|stay|exit <other>".
class Listener : public Behaviour, public TriggerHandler {
public:
    bool hideOnEnter = false;
    void OnTriggerEnter2D(BoxCollider2D& other) override {
        Note("enter", other);
        if (hideOnEnter) node().SetActive(false);  // a merged block goes back to its pool
    }
    void OnTriggerStay2D(BoxCollider2D& other) override { Note("stay", other); }
    void OnTriggerExit2D(BoxCollider2D& other) override { Note("exit", other); }

private:
    void Note(const char* what, BoxCollider2D& other) {
        reports->push_back(node().name() + " " + what + " " + other.node().name());
    }
};

class Physics2DTest : public ::testing::Test {
protected:
    Physics2DTest() { reports = &log; }
    ~Physics2DTest() override { reports = nullptr; }
    BoxCollider2D& Box(const std::string& name, Vec2 at, bool trigger = true) {
        Node& n = scene.CreateNode(name);
        n.SetPosition(at);
        BoxCollider2D& c = n.Add<BoxCollider2D>();
        c.isTrigger = trigger;
        n.Add<Listener>();
        return c;
    }
    std::vector<std::string> Step() {
        log.clear();
        scene.Step(kFrame);
        return log;
    }
    Scene scene;
    std::vector<std::string> log;
};

TEST_F(Physics2DTest, RaysHitTheNearestBoxTheyEnter) {
    BoxCollider2D& a = Box("A", {0, 0});
    BoxCollider2D& b = Box("B", {1, 0});  // touching A on its right
    BoxCollider2D& far = Box("Far", {0, 3});
    far.layer = 3;
    struct Case {
        Vec2 origin, direction;
        float distance;
        uint32_t mask;
        const char* hit;  // nullptr: no hit
        float at;
    };
    const Case cases[] = {
        {{0.5f, 0.25f}, {1, 0}, 0.1f, Physics2D::kAllLayers, "B", 0},    // from A's edge: the
                                                                         // neighbour
        {{0.5f, 0}, {-1, 0}, 0.1f, Physics2D::kAllLayers, "A", 0},       // from the edge into A
        {{-0.5f, 0}, {-1, 0}, 0.1f, Physics2D::kAllLayers, nullptr, 0},  // leaving A on its free
                                                                         // side
        {{-3, 0}, {2, 0}, 10, Physics2D::kAllLayers, "A", 2.5f},         // any direction length
        {{-3, 0}, {1, 0}, 2, Physics2D::kAllLayers, nullptr, 0},         // too short
        {{0.1f, 0.1f}, {0, 1}, 5, Physics2D::kAllLayers, "A", 0},        // starts inside A
        {{0.2f, 1}, {0, 1}, 5, Physics2D::kAllLayers, "Far", 1.5f},
        {{0.2f, 1}, {0, 1}, 5, ~(1u << 3), nullptr, 0},  // its layer masked out
        {{-3, 0}, {1, 0}, 10, ~1u, nullptr, 0},          // default layer masked out
        {{-3, 0.2f}, {3, -0.2f}, 10, Physics2D::kAllLayers, "A", 2.50555f},  // slanted
        {{0, 0}, {0, 0}, 10, Physics2D::kAllLayers, nullptr, 0},             // no direction
    };
    for (const Case& c : cases) {
        const RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
        SCOPED_TRACE(testing::Message() << "ray from " << c.origin.x << "," << c.origin.y);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->node().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.at, 1e-3f);
    }
    const RaycastHit2D hit = Physics2D::Raycast({-3, 0}, {1, 0}, 10);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-5f);

    a.node().SetActive(false);  // switched off colliders are not seen
    EXPECT_EQ(Physics2D::Raycast({-3, 0}, {1, 0}, 10).collider, &b);
    b.SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast({-3, 0}, {1, 0}, 10));
}

TEST_F(Physics2DTest, OverlapsCountEdgesForPointsButNotForTouchingBoxes) {
    BoxCollider2D& a = Box("A", {0, 0});
    a.offset = {0, 0.5f};
    a.size = {1, 2};  // spans y -0.5 .. 1.5
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), &a);
    EXPECT_EQ(Physics2D::OverlapPoint({0, -0.6f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapBox({1, 0}, {1, 1}), nullptr);  // only touches
    EXPECT_EQ(Physics2D::OverlapBox({0.9f, 0}, {1, 1}), &a);
    EXPECT_EQ(Physics2D::OverlapBox({0.9f, 0}, {1, 1}, ~1u), nullptr);
}

TEST_F(Physics2DTest, OverlapsReportEnterStayAndExitEachFixedStep) {
    Box("Resting", {0, 0});
    BoxCollider2D& moving = Box("Moving", {1, 0});  // touching: no report
    Box("Wall", {-1, 0}, false);
    EXPECT_TRUE(Step().empty());

    moving.node().SetPosition({0.5f, 0});
    EXPECT_EQ(Step(), (std::vector<std::string>{"Resting enter Moving", "Moving enter Resting"}));
    EXPECT_EQ(Step(), (std::vector<std::string>{"Resting stay Moving", "Moving stay Resting"}));
    log.clear();
    scene.Step(kFrame / 2);  // no fixed step due yet
    EXPECT_TRUE(log.empty());
    moving.node().SetPosition({3, 0});
    EXPECT_EQ(Step(), (std::vector<std::string>{"Resting exit Moving", "Moving exit Resting"}));

    // A pair reports when one of the two is a trigger: the solid mover and the solid wall
    // overlap without a word, the trigger beside them hears it.
    moving.node().SetPosition({-0.6f, 0});
    moving.isTrigger = false;
    EXPECT_EQ(Step(), (std::vector<std::string>{"Resting enter Moving", "Moving enter Resting"}));
}

TEST_F(Physics2DTest, AColliderThatLeavesDuringAReportIsNotReportedAgain) {
    BoxCollider2D& moving = Box("Moving", {0.3f, 0});
    BoxCollider2D& resting = Box("Resting", {0, 0});
    moving.node().Get<Listener>()->hideOnEnter = true;
    // Moving hears the enter first and leaves at once, so Resting is not told of it.
    EXPECT_EQ(Step(), (std::vector<std::string>{"Moving enter Resting"}));
    EXPECT_FALSE(moving.node().activeSelf());
    EXPECT_EQ(Step(), (std::vector<std::string>{"Resting exit Moving"}));
    EXPECT_TRUE(Step().empty());

    // Back from the pool: a new overlap starts with an enter.
    moving.node().Get<Listener>()->hideOnEnter = false;
    moving.node().SetActive(true);
    EXPECT_EQ(Step(), (std::vector<std::string>{"Resting enter Moving", "Moving enter Resting"}));

    // A destroyed collider is gone by the next step: it is neither reported nor touched.
    scene.Destroy(resting.node());
    EXPECT_TRUE(Step().empty());
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &moving);
}

}  // namespace
}  // namespace dl
