#include "feedback/button_base.h"

#include <string>
#include <vector>

#include "feedback/audio_manager.h"
#include "feedback_fixture.h"
#include "platform/ui/image.h"
#include "platform/core/node.h"

namespace dl::test {
namespace {

// Stand-ins for the main mode's lane and block components.
class FakeLane : public Component {};
class FakeBlock : public Component {};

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

        ButtonBase::isLane = [](Node& node) { return node.Get<FakeLane>() != nullptr; };
        ButtonBase::isPlacedBlock = [](Node& node) { return node.Get<FakeBlock>() != nullptr; };
        ButtonBase::hasCurrentSpawning = [this] { return spawning; };
        ButtonBase::preUseItem = [this] { return armed; };
        ButtonBase::onLaneDown = [this](Node& node) { calls.push_back("down " + node.name()); };
        ButtonBase::onLaneEnter = [this](Node& node) { calls.push_back("enter " + node.name()); };
        ButtonBase::onLaneUp = [this](Node& node) { calls.push_back("up " + node.name()); };
        ButtonBase::onBlockUp = [this](Node& node) { calls.push_back("aim " + node.name()); };
    }

    // A touch target of 180 x 180 centred at canvas x.
    ButtonBase& MakeTarget(const std::string& name, float x, bool lane, bool block = false) {
        scene.BeginAuthoring();
        Node& n = canvas->AddChild(name);
        n.MakeRect({180, 180});
        n.SetAnchoredPosition({x, 0});
        n.Add<Image>();
        ButtonBase& b = n.Add<ButtonBase>();
        if (lane) n.Add<FakeLane>();
        if (block) n.Add<FakeBlock>();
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
    bool spawning = false;
    bool armed = false;
    std::vector<std::string> calls;
};

TEST_F(ButtonBaseTest, EveryPressClicksUnlessTheButtonIgnoresSound) {
    MakeTarget("Play", 0, false);
    ButtonBase& quiet = MakeTarget("Quiet", 300, false);
    quiet.ignoreSound = true;

    scene.QueuePointerDown({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(Clicks(), 1u);  // on the press, before any release
    scene.QueuePointerUp({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(Clicks(), 1u);

    Tap(300);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonBaseTest, APressOnALaneClicksEvenWhenTheLaneRefusesIt) {
    MakeTarget("Lane 1", 0, true);
    ButtonBase::onLaneDown = [this](Node&) {
        calls.push_back("refused");
        EXPECT_EQ(Clicks(), 1u);  // the click has already played
    };
    scene.QueuePointerDown({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"refused"}));
}

TEST_F(ButtonBaseTest, TheLaneRoleNeedsTheNameAndTheLane) {
    struct Case {
        const char* name;
        bool lane;
        bool acts;
    };
    float x = -400;
    for (const Case c :
         {Case{"Lane 0", true, true}, Case{"Lane", false, false}, Case{"Column", true, false}}) {
        calls.clear();
        MakeTarget(c.name, x, c.lane);
        Tap(x);
        x += 200;
        EXPECT_EQ(!calls.empty() && calls[0] == std::string("down ") + c.name, c.acts) << c.name;
    }
}

TEST_F(ButtonBaseTest, SlidingOntoAnotherLaneWhileHeldEntersIt) {
    MakeTarget("Lane 1", -100, true);
    MakeTarget("Lane 2", 100, true);
    MakeTarget("Other", 300, false);
    scene.QueuePointerDown({-100, 0});
    scene.QueuePointerMove({100, 0});
    scene.QueuePointerMove({300, 0});
    scene.Step(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"down Lane 1", "enter Lane 2"}));
}

TEST_F(ButtonBaseTest, ReleaseDropsOnALaneOrAimsAtABlockByTheFlags) {
    struct Case {
        const char* name;
        bool lane, block, spawning, armed;
        const char* expected;  // "" when nothing happens
    };
    const Case cases[] = {
        {"Lane 3", true, false, true, false, "up Lane 3"},
        {"Lane 3", true, false, false, false, ""},  // nothing is falling
        {"Lane 3", true, false, true, true, ""},    // a power-up is armed
        // The release looks at the name only: any node named after a lane releases.
        {"Lane marker", false, false, true, false, "up Lane marker"},
        {"Block: 0 Lane: 2", false, true, false, true, "aim Block: 0 Lane: 2"},
        {"Block: 0 Lane: 2", false, true, true, true, "aim Block: 0 Lane: 2"},
        {"Block: 0 Lane: 2", false, true, false, false, ""},
        {"7", false, true, true, true, "aim 7"},  // a block never renumbered by its lane
    };
    float x = -450;
    for (const Case& c : cases) {
        ButtonBase& target = MakeTarget(c.name, x, c.lane, c.block);
        spawning = c.spawning;
        armed = c.armed;
        calls.clear();
        scene.QueuePointerDown({x, 0});
        scene.Step(kFrame);
        calls.clear();  // only the release matters here
        scene.QueuePointerUp({x, 0});
        scene.Step(kFrame);
        const std::vector<std::string> want =
            *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(calls, want) << c.name << " spawning=" << c.spawning << " armed=" << c.armed;
        scene.Destroy(target.node());
        scene.Step(kFrame);
    }
}

TEST_F(ButtonBaseTest, WithoutTheMainModeALaneIsJustAButton) {
    ButtonBase::ResetHooks();
    MakeTarget("Lane 0", 0, true);
    Tap(0);
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_TRUE(calls.empty());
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
