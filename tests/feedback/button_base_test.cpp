#include "feedback/button_base.h"

#include <string>
#include <vector>

#include "feedback/audio_manager.h"
#include "feedback_fixture.h"
#include "platform/core/node.h"
#include "platform/ui/image.h"

namespace dl::test {
namespace {

class ButtonBaseTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        Node& n = scene.CreateNode("AudioManager");
        scene.BeginAuthoring();
        AudioManager& audio = n.Add<AudioManager>();
        audio.uiAudioSource = std::make_unique<AudioSource>("ui");
        audio.buttonClick = MakeClip("click");
        scene.EndAuthoring();
        canvas = &scene.CreateCanvas("Canvas", 0);
    }

    // A touch target of 180 x 180 centred at canvas x.
    ButtonBase& MakeTarget(const std::string& name, float x) {
        scene.BeginAuthoring();
        Node& n = canvas->AddChild(name);
        n.MakeRect({180, 180});
        n.SetAnchoredPosition({x, 0});
        n.Add<Image>();
        ButtonBase& b = n.Add<ButtonBase>();
        scene.EndAuthoring();
        return b;
    }
    void Tap(float x) {
        scene.QueuePointerDown({x, 0});
        scene.QueuePointerUp({x, 0});
        scene.Step(kFrame);
    }
    size_t Clicks() const { return Plays().size(); }

    Node* canvas = nullptr;
};

TEST_F(ButtonBaseTest, EveryPressClicksUnlessTheButtonIgnoresSound) {
    MakeTarget("Play", 0);
    ButtonBase& quiet = MakeTarget("Quiet", 300);
    quiet.ignoreSound = true;

    scene.QueuePointerDown({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(Clicks(), 1u);  // on the press, before any release
    scene.QueuePointerUp({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(Clicks(), 1u);

    Tap(300);
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(ButtonBaseTest, TheShineSweepsAcrossOneSecondAfterEnablingThenEveryTwoSeconds) {
    scene.BeginAuthoring();
    Node& face = canvas->AddChild("PlayButton");
    face.MakeRect({400, 160});
    face.Add<Image>();
    Node& shine = face.AddChild("Shine");
    shine.MakeRect({60, 200});
    ButtonBase& b = face.Add<ButtonBase>();
    b.highLightObj = &shine;
    b.isHightLight = true;
    scene.EndAuthoring();
    EXPECT_TRUE(shine.activeSelf());

    std::vector<float> xs;  // local x after each frame, frame 1 first
    for (int i = 0; i < 200; ++i) {
        scene.Step(kFrame);
        xs.push_back(shine.localPosition().x);
    }
    auto at = [&](float seconds) { return xs[static_cast<size_t>(seconds * 60 + 0.5f) - 1]; };
    EXPECT_EQ(at(0.95f), 0);                    // untouched before the first second
    EXPECT_NEAR(at(61 / 60.f), -512 + 40, 40);  // the sweep starts at -512...
    EXPECT_GT(at(1.5f), 0);
    EXPECT_FLOAT_EQ(at(121 / 60.f), 512);  // ...and reaches 512 one second later
    EXPECT_FLOAT_EQ(at(2.9f), 512);        // rests until the next sweep
    EXPECT_LT(at(3.1f), -200);

    // Off, the strip is hidden; disabling stops the timer and enabling starts just one.
    b.isHightLight = false;
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_FALSE(shine.activeSelf());
    int sweepsStarted = 0;
    float last = shine.localPosition().x;
    for (int i = 0; i < 320; ++i) {
        scene.Step(kFrame);
        const float x = shine.localPosition().x;
        if (x < last - 500) ++sweepsStarted;
        last = x;
    }
    EXPECT_EQ(sweepsStarted, 3);  // at 1, 3 and 5 s
}

}  // namespace
}  // namespace dl::test
