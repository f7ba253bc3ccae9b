// The effect components: spinning decorations, pooled effects that leave when done, the rocket's
// curve and the rising score notice.
#include <gtest/gtest.h>

#include "app/board_builders.h"
#include "app/class_wide_reset.h"
#include "main_mode/bezier_curve.h"
#include "main_mode/despawn.h"
#include "main_mode/just_rotate.h"
#include "main_mode/score_notice.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/tween.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/text.h"

namespace dl {
namespace {

class Effects : public ::testing::Test {
protected:
    void TearDown() override {
        // The scene goes first, so no component is alive when the class-wide state is cleared.
        // Holding it by pointer makes that order possible.
        scene.reset();
        ResetClassWideState();
    }
    void Run(float seconds) {
        // Rounds to whole frames, so 0.35 s runs 21.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) scene->Step(1.f / 60);
    }
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(Effects, JustRotateTurnsTenDegreesASecondAboutZ) {
    Node& n = scene->CreateNode("Deco");
    JustRotate& spin = n.Add<JustRotate>();
    Run(1);
    EXPECT_NEAR(n.localRotation(), 10, 1e-3);
    EXPECT_EQ(spin.rotateDirection, (JustRotate::Vec3{0, 0, 1}));
    spin.canRotate = false;
    Run(1);
    EXPECT_NEAR(n.localRotation(), 10, 1e-3);
}

TEST_F(Effects, ANewAxisCountsFromTheNextEnable) {
    Node& n = scene->CreateNode("Deco");
    JustRotate& spin = n.Add<JustRotate>();
    // Setting the axis alone has no effect yet, because rotateDirection is worked out from it when
    // the component is enabled.
    spin.rotateAxis = RotateAxis::X;
    Run(1);
    EXPECT_NEAR(n.localRotation(), 10, 1e-3);  // still about z
    n.SetActive(false);
    n.SetActive(true);
    EXPECT_EQ(spin.rotateDirection, (JustRotate::Vec3{1, 0, 0}));
    Run(1);
    EXPECT_NEAR(n.localRotation(), 10, 1e-3);  // a turn about x does not show on the flat board
    // The turn about x is kept here, while localRotation still shows the 10 degrees gathered about
    // z.
    EXPECT_NEAR(spin.eulerAngles().x, 10, 1e-3);
}

TEST_F(Effects, APooledBurstGoesBackToThePoolWhenItsParticlesAreDone) {
    const Prefab burst = MergeBurstPrefab();
    Node& parent = scene->CreateNode("Board");
    Node& fx = scene->pool().Take(burst, parent, {0, 0});
    // The particle effects sit on the children, and the test starts them itself after the take.
    for (const auto& c : fx.children())
        if (auto* p = c->Get<ParticleEffect>()) p->Play();
    Run(0.2f);
    EXPECT_TRUE(fx.activeSelf());
    // Available counts the instances waiting in the pool, so it is 0 while the only one is out.
    EXPECT_EQ(scene->pool().Available(burst.name), 0u);
    Run(1);
    EXPECT_FALSE(fx.activeSelf());
    EXPECT_EQ(scene->pool().Available(burst.name), 1u);
    // Taken again, it plays again and leaves again.
    EXPECT_EQ(&scene->pool().Take(burst, parent, {0, 0}), &fx);
}

TEST_F(Effects, TheRocketsCurveEndsOnItsTarget) {
    BezierCurve& curve = scene->CreateNode("Curve").Add<BezierCurve>();
    Node& a = scene->CreateNode("A");
    Node& b = scene->CreateNode("B");
    Node& c = scene->CreateNode("C");
    a.SetPosition({0, 0});
    b.SetPosition({0, 4});
    c.SetPosition({4, 4});
    curve.DrawQuadraticCurve(a, b, c);
    // The last of the ten points is t = 1, exactly the target. Index 4 being t = 0.5 fits t = (i +
    // 1) / 10, so the start point itself is not stored.
    EXPECT_EQ(curve.positions[9], Vec2(4, 4));
    const Vec2 mid = curve.positions[4];  // t = 0.5
    // At t = 0.5 the weights of a, b and c are 0.25, 0.5 and 0.25: x = 0.25 * 4 = 1 and y = 0.5 *
    // 4 + 0.25 * 4 = 3.
    EXPECT_FLOAT_EQ(mid.x, 1);
    EXPECT_FLOAT_EQ(mid.y, 3);
    // With no points to draw, the call must leave the array alone; the -1 filling would reveal a
    // write.
    curve.numPoints = 0;
    curve.positions.assign(50, Vec2{-1, -1});
    curve.DrawQuadraticCurve(a, b, c);
    EXPECT_EQ(curve.positions[0], Vec2(-1, -1));
}

TEST_F(Effects, AScoreNoticeRisesAndHandsItselfBackWhenFaded) {
    const Prefab notice = ScoreNoticePrefab();
    Node& parent = scene->CreateNode("Board");
    Node& n = scene->pool().Take(notice, parent, {1, 2});
    ScoreNotice& sn = *n.Get<ScoreNotice>();
    sn.DoShow({1, 2}, 64);
    EXPECT_EQ(sn.score->text, "+64");
    Run(0.5f);
    // The notice has climbed one unit, from 2 to 3, yet stays active because the fade outlasts the
    // rise.
    EXPECT_NEAR(n.position().y, 3, 1e-4);
    EXPECT_TRUE(n.activeSelf());
    Run(0.35f);  // the fade ends at 0.8 s and calls OnDone
    EXPECT_FALSE(n.activeSelf());
    EXPECT_EQ(scene->pool().Available(notice.name), 1u);
}

// OnDone on one notice ends the tweens of the others too, not just its own. The second notice is
// caught 0.1 s into its rise and must stay at that height.
TEST_F(Effects, OneNoticeDoneStopsTheRiseOfEveryNotice) {
    const Prefab notice = ScoreNoticePrefab();
    Node& parent = scene->CreateNode("Board");
    Node& first = scene->pool().Take(notice, parent, {0, 0});
    Node& second = scene->pool().Take(notice, parent, {2, 0});
    first.Get<ScoreNotice>()->DoShow({0, 0}, 4);
    second.Get<ScoreNotice>()->DoShow({2, 0}, 8);
    Run(0.1f);
    first.Get<ScoreNotice>()->OnDone();
    const float y = second.position().y;
    Run(0.2f);
    EXPECT_FLOAT_EQ(second.position().y, y);
    // Nothing is left running, neither rise nor fade, for either notice.
    EXPECT_EQ(scene->tweens().Count(), 0u);
}

}  // namespace
}  // namespace dl
