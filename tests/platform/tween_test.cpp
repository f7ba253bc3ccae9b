// Tweens, easing curves and delayed calls.
#include <gtest/gtest.h>

#include "platform/core/ease.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

TEST(EaseTest, EveryCurveStartsAndEndsExactly) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::InBack, Ease::OutBack, Ease::InOutSine}) {
        // Compared without a tolerance: a curve that ended at 0.9999 would fail.
        EXPECT_EQ(Evaluate(e, 0), 0.f);
        EXPECT_EQ(Evaluate(e, 1), 1.f);
    }
}

TEST(EaseTest, BackCurvesOvershoot) {
    float maxOut = 0, minIn = 0;
    // Only the inside of the range is sampled, from 0.01 to 0.99, since the back curves leave the
    // 0 to 1 band between their fixed ends.
    for (int i = 1; i < 100; ++i) {
        maxOut = std::max(maxOut, Evaluate(Ease::OutBack, i / 100.f));
        minIn = std::min(minIn, Evaluate(Ease::InBack, i / 100.f));
    }
    EXPECT_GT(maxOut, 1.05f);
    EXPECT_LT(minIn, -0.05f);
}

TEST(TweenTest, ZeroLengthTweenCompletesOnTheNextStep) {
    Scene scene;
    Node& n = scene.CreateNode("n");
    bool done = false;
    // Even with no duration nothing is applied inside this call, which leaves time to attach
    // OnComplete before the step that finishes the tween.
    scene.tweens().MoveX(n, -10, 0).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_EQ(n.position().x, 0);
    scene.Step(kFrame);
    EXPECT_TRUE(done);
    EXPECT_EQ(n.position().x, -10);
}

TEST(TweenTest, EndsExactlyOnTargetAfterItsDuration) {
    Scene scene;
    Node& n = scene.CreateNode("n");
    n.SetPosition({-10, 2});
    int frames = 0;
    bool done = false;
    float peak = -100;
    scene.tweens().MoveX(n, 0, 0.65f).SetEase(Ease::OutBack).OnComplete([&] { done = true; });
    // The cap of 100 frames ends the loop if completion never comes; the expected count is 0.65 *
    // 60 = 39.
    while (!done && frames < 100) {
        scene.Step(kFrame);
        peak = std::max(peak, n.position().x);
        ++frames;
    }
    EXPECT_EQ(frames, 39);  // 0.65 s at 60 frames a second
    EXPECT_EQ(n.position().x, 0);
    EXPECT_EQ(n.position().y, 2);
    EXPECT_GT(peak, 0.1f);  // out-back passes the target before settling
}

TEST(TweenTest, TweenOnDestroyedNodeDiesSilently) {
    Scene scene;
    Node& n = scene.CreateNode("n");
    bool done = false;
    scene.tweens().Scale(n, 2, 0.5f).OnComplete([&] { done = true; });
    scene.Step(kFrame);
    scene.Destroy(n);
    // 60 more steps are a full second, well past the 0.5 s duration, so a tween that had survived
    // its node would have completed by now.
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    EXPECT_FALSE(done);
    EXPECT_EQ(scene.tweens().Count(), 0u);
}

TEST(TweenTest, KillByIdTagAndTarget) {
    Scene scene;
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    int completed = 0;
    // Node a has one tween with an id and one with a tag, so IsTweening turns false only when both
    // kills have worked.
    scene.tweens().MoveX(a, 5, 1).SetId(7);
    scene.tweens().MoveY(a, 5, 1).SetTag("hint");
    scene.tweens().MoveX(b, 5, 1).OnComplete([&] { ++completed; });
    scene.tweens().MoveY(b, 5, 1);
    scene.tweens().KillById(7);
    scene.tweens().KillByTag("hint");
    EXPECT_FALSE(scene.tweens().IsTweening(&a));
    scene.tweens().KillTarget(&b, true);  // complete: jump to the end, run completion
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b.position().x, 5);
    EXPECT_EQ(b.position().y, 5);
    scene.Step(kFrame);
    // Killed without completing, the tweens leave the node where it was, and a later step does not
    // move it.
    EXPECT_EQ(a.position().x, 0);
}

TEST(TweenTest, FadeChangesOnlyAlpha) {
    Scene scene;
    Image& img = scene.CreateNode("n").Add<Image>(Color::Hex(0x336699));
    scene.tweens().Fade(img, 0, 0.1f);
    // 0.1 s is six frames, just enough to finish the fade.
    for (int i = 0; i < 6; ++i) scene.Step(kFrame);
    EXPECT_EQ(img.color.a, 0);
    EXPECT_EQ(img.color.r, Color::Hex(0x336699).r);
}

TEST(DelayedCallTest, RunsInOrderAndRepeats) {
    Scene scene;
    Node& owner = scene.CreateNode("owner");
    std::vector<int> order;
    // Registered first but due second: calls run by due time, not in the order they were made.
    scene.delayed().After(owner.Watch(), 0.2f, [&] { order.push_back(2); });
    scene.delayed().After(owner.Watch(), 0.1f, [&] { order.push_back(1); });
    // First after 1 s, then 2 s apart. The next run would fall at 5 s, inside the second
    // four-second loop, so an unchanged count there shows that Cancel worked.
    const DelayedCallId every =
        scene.delayed().Every(owner.Watch(), 1, 2, [&] { order.push_back(9); });
    for (int i = 0; i < 60 * 4; ++i) scene.Step(kFrame);  // due at 1 s and 3 s
    EXPECT_EQ(order, (std::vector<int>{1, 2, 9, 9}));
    scene.delayed().Cancel(every);
    for (int i = 0; i < 60 * 4; ++i) scene.Step(kFrame);
    EXPECT_EQ(order.size(), 4u);
}

TEST(DelayedCallTest, CallMadeDuringAStepWaitsForTheNext) {
    Scene scene;
    Node& owner = scene.CreateNode("owner");
    int inner = 0;
    // The inner delay is far shorter than a frame, yet the call must not run in the step that
    // added it. Otherwise a callback that keeps rescheduling itself could hold up a single step.
    scene.delayed().After(owner.Watch(), 0,
                          [&] { scene.delayed().After(owner.Watch(), 1e-7f, [&] { ++inner; }); });
    scene.Step(kFrame);
    EXPECT_EQ(inner, 0);
    scene.Step(kFrame);
    EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace dl
