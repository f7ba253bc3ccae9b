/*
 * Checks what closing a screen does, by tapping the canvas centre where the close button lies and
 * then running the scene until the slide out is over. The screen reaches the pending coin reward
 * only through a static gate pointer, so each closing test installs a fake gate, or none, before
 * the tap.
 */
#include "feedback/screen_base.h"

#include "feedback/ui_animation.h"
#include "feedback_fixture.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl::test {
namespace {

// A screen controller with a creation step of its own, as the game's screens have.
class SampleScreen : public ScreenBase {
public:
    bool ownStepSawAnim = false;

protected:
    void OnCreate() override {
        ScreenBase::OnCreate();
        // Read after the base step, so true shows that uiAnim is already usable in a derived
        // screen's own step.
        ownStepSawAnim = uiAnim != nullptr;
    }
};

class ScreenBaseTest : public FeedbackTest {
protected:
    SampleScreen& MakeScreen(bool withCloseButton) {
        Node& canvas = scene.CreateCanvas("Canvas", 0);
        scene.BeginAuthoring();
        Node& root = canvas.AddChild("CoinReward");
        root.MakeRect({1080, 1920});
        root.Add<Image>(Color{0, 0, 0, 0.5f}).raycastTarget = false;
        content = &root.AddChild("Content");
        content->MakeRect({800, 600});
        Node& close = content->AddChild("Close");
        close.MakeRect({120, 120});
        close.Add<Image>();
        Button& button = close.Add<Button>();
        UIAnimation& anim = root.Add<UIAnimation>();
        // The close button is a child of the content, so the content has to be visible from the
        // start for a tap to reach it.
        anim.showAtStart = true;
        SampleScreen& screen = root.Add<SampleScreen>();
        // Left unset, the button still exists and can be hit, but the screen does not know it.
        if (withCloseButton) screen.closeButton = &button;
        scene.EndAuthoring();
        return screen;
    }
    void TapCentre() {
        scene.QueuePointerDown({0, 0});
        scene.QueuePointerUp({0, 0});
        scene.Step(kFrame);
    }

    Node* content = nullptr;
};

// The main board's coin reward as a screen's close button sees it.
struct FakeGate : CoinRewardGate {
    bool IsAchivingCoin() const override { return achiving; }
    void ClearCoinReward() override {
        ++cleared;
        // Drops the pending state as well, so the test can see that the reward is no longer
        // waiting.
        achiving = false;
    }
    bool achiving = false;
    int cleared = 0;
};

TEST_F(ScreenBaseTest, TheCloseButtonHidesTheScreenAndClearsAPendingCoinReward) {
    FakeGate gate;
    gate.achiving = true;
    const int& cleared = gate.cleared;
    const bool& achiving = gate.achiving;
    ScreenBase::coinRewardGate = &gate;
    SampleScreen& screen = MakeScreen(true);
    EXPECT_TRUE(screen.ownStepSawAnim);

    TapCentre();
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(achiving);
    // The content stays active while it slides and is switched off at the end, so the checks wait
    // 42 frames.
    StepSeconds(0.7f);
    EXPECT_FALSE(content->activeSelf());
    EXPECT_FALSE(screen.node().Get<Image>()->enabled());
    EXPECT_FLOAT_EQ(content->position().x, -10);
}

TEST_F(ScreenBaseTest, WithoutAPendingRewardClosingOnlyHides) {
    FakeGate gate;
    const int& cleared = gate.cleared;
    ScreenBase::coinRewardGate = &gate;
    MakeScreen(true);
    TapCentre();
    StepSeconds(0.7f);
    EXPECT_EQ(cleared, 0);
    EXPECT_FALSE(content->activeSelf());

    // And with no main mode installed at all, closing still works.
    ScreenBase::coinRewardGate = nullptr;
    // This second screen joins the first in the same scene, and content now points at the new one.
    // The first is already hidden, so its button does not compete for the tap.
    MakeScreen(true);
    TapCentre();
    StepSeconds(0.7f);
    EXPECT_FALSE(content->activeSelf());
}

TEST_F(ScreenBaseTest, AScreenWithoutCloseButtonIgnoresTaps) {
    MakeScreen(false);
    TapCentre();
    StepSeconds(0.7f);
    EXPECT_TRUE(content->activeSelf());
}

}  // namespace
}  // namespace dl::test
