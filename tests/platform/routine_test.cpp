// Timed routines: waits for seconds, the next frame and the end of the frame.
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class Blinker : public Behaviour {
public:
    std::vector<int64_t> stepFrames;
    bool finished = false;
    Routine Blink() {
        for (int c = 0; c < 4; ++c) {
            stepFrames.push_back(Time::frameCount());
            co_await WaitSeconds{0.15f};
        }
        finished = true;
    }
};

TEST(RoutineTest, WaitSecondsFollowsTheFrameClock) {
    Scene scene;
    Blinker& b = scene.CreateNode("b").Add<Blinker>();
    scene.Step(kFrame);  // frame 1
    b.StartRoutine(b.Blink());
    EXPECT_EQ(b.stepFrames, (std::vector<int64_t>{1}));  // runs at once up to its first wait
    for (int i = 0; i < 36; ++i) scene.Step(kFrame);
    // 0.15 s is nine frames: steps at frames 1, 10, 19, 28, done at 37.
    EXPECT_EQ(b.stepFrames, (std::vector<int64_t>{1, 10, 19, 28}));
    EXPECT_TRUE(b.finished);
}

TEST(RoutineTest, StopsWhenTheNodeIsDeactivatedOrOnRequest) {
    Scene scene;
    Node& n = scene.CreateNode("b");
    Blinker& b = n.Add<Blinker>();
    b.StartRoutine(b.Blink());
    n.SetActive(false);
    n.SetActive(true);
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    EXPECT_EQ(b.stepFrames.size(), 1u);
    EXPECT_FALSE(b.finished);

    b.StartRoutine(b.Blink());
    b.StopAllRoutines();
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    EXPECT_FALSE(b.finished);
    EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST(RoutineTest, InactiveNodeStartsNoRoutine) {
    Scene scene;
    Node& n = scene.CreateNode("b");
    Blinker& b = n.Add<Blinker>();
    n.SetActive(false);
    EXPECT_EQ(b.StartRoutine(b.Blink()), 0u);
    EXPECT_TRUE(b.stepFrames.empty());
}

}  // namespace
}  // namespace dl
