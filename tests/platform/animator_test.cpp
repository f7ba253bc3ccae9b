// Named animation states: poses, the event at a state's end, next states and triggers.
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace dl {
namespace {

// At this step a 0.5 s state lasts 30 frames and a 0.25 s state 15, which gives the frame numbers
// expected below.
constexpr float kFrame = 1.f / 60;

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : animator(scene.CreateNode("Cannon").Add<Animator>()) {
        // Each end is noted with the frame it came in, as in "CannonShoot@30", so one comparison
        // checks the order, the timing and that nothing was raised twice.
        joined_.push_back(animator.onStateEnd.Join(
            [this](const std::string& s) { ends.push_back(s + "@" + std::to_string(frame)); }));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so an event raised during the nth step is stamped n.
            ++frame;
            scene.Step(kFrame);
        }
    }
    // Must stay above animator: members are built in the order they are declared, and the
    // constructor creates the animator inside this scene.
    Scene scene;
    Animator& animator;
    std::vector<std::string> ends;
    int frame = 0;
    std::vector<Subscription> joined_;
};

TEST_F(AnimatorTest, AStatePosesOverItsLengthRaisesItsEndOnceAndGoesOn) {
    std::vector<float> poses;
    animator.AddState(
        "CannonShoot", 0.5f, [&](float t) { poses.push_back(t); }, "Idle");
    animator.AddState("Idle", 0.25f);
    animator.Play("CannonShoot");
    ASSERT_FALSE(poses.empty());
    EXPECT_FLOAT_EQ(poses.front(), 0);  // the first pose is shown at once

    Frames(29);
    EXPECT_TRUE(ends.empty());
    // 29 of 30 frames have passed; the tolerance absorbs the rounding of the added-up frame times.
    EXPECT_NEAR(animator.normalizedTime(), 29.f / 30, 1e-4f);
    Frames(1);
    EXPECT_EQ(ends, (std::vector<std::string>{"CannonShoot@30"}));
    EXPECT_FLOAT_EQ(poses.back(), 1);
    for (size_t i = 1; i < poses.size(); ++i) EXPECT_GT(poses[i], poses[i - 1]);
    EXPECT_EQ(animator.currentState(), "Idle");

    Frames(60);  // Idle has no next state: it ends once and stays
    // Idle started when CannonShoot ended at frame 30 and lasts 15 frames, hence 45. The 45 frames
    // run after that must add no further end.
    EXPECT_EQ(ends, (std::vector<std::string>{"CannonShoot@30", "Idle@45"}));
    EXPECT_FALSE(animator.isPlaying());
}

TEST_F(AnimatorTest, PlayingAgainRestartsAndAHandlerMayChooseTheNextState) {
    animator.AddState("hammerAnim", 0.5f, {}, "Rest");
    animator.AddState("Rest", 1);
    animator.AddState("Other", 1);
    animator.Play("hammerAnim");
    Frames(20);
    // The replay at frame 20 starts the time from zero, so the end moves from frame 30 to 20 + 30
    // = 50.
    animator.Play("hammerAnim");  // a second tap before the end replays it
    Frames(20);
    EXPECT_TRUE(ends.empty());
    Frames(10);
    EXPECT_EQ(ends, (std::vector<std::string>{"hammerAnim@50"}));

    const Subscription joined = animator.onStateEnd.Join([&](const std::string& s) {
        // The handler calls Play while the end is being raised, and its choice must win over
        // "Rest", the next state given to hammerAnim.
        if (s == "hammerAnim") animator.Play("Other");
    });
    animator.Play("hammerAnim");
    Frames(30);
    EXPECT_EQ(animator.currentState(), "Other");
}

TEST_F(AnimatorTest, TriggersAndScaledTime) {
    std::vector<std::string> shown;
    animator.AddState("Highlighted", 0.2f, [&](float) { shown.push_back("H"); });
    animator.AddState("Normal", 0.2f, [&](float) { shown.push_back("N"); });
    animator.AddState("Pressed", 0.2f);
    animator.AddTrigger("Press", "Pressed");
    animator.SetTrigger("Highlighted");  // no mapping: the state of that name
    EXPECT_EQ(animator.currentState(), "Highlighted");
    animator.SetTrigger("Press");
    EXPECT_EQ(animator.currentState(), "Pressed");
    animator.SetTrigger("Unknown");  // ignored
    EXPECT_EQ(animator.currentState(), "Pressed");

    Time::SetTimeScale(0);
    // With the time scale at 0 the frame counter runs on but the state stands still. The 12 frames
    // after it cover the whole 0.2 s, so the end comes at 30 + 12 = 42.
    Frames(30);
    EXPECT_TRUE(ends.empty());
    Time::SetTimeScale(1);
    Frames(12);
    EXPECT_EQ(ends, (std::vector<std::string>{"Pressed@42"}));
}

TEST(AnimatorDefaultState, PlaysWhenEnabled) {
    Scene scene;
    scene.BeginAuthoring();
    Animator& a = scene.CreateNode("Button").Add<Animator>();
    a.AddState("Normal", 1);
    // Set before EndAuthoring, since the state is expected to be playing as soon as that returns,
    // with no Step and no call to Play.
    a.defaultState = "Normal";
    scene.EndAuthoring();
    EXPECT_EQ(a.currentState(), "Normal");
    a.Play("Missing");
    EXPECT_EQ(a.currentState(), "Normal");
}

}  // namespace
}  // namespace dl
