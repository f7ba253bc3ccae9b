// The headless runtime: fixed frames, pointer and keys on points and named nodes, and the
// records of what the game played, opened, vibrated and logged.
#include "runtime/headless/headless_runtime.h"

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/audio_source.h"
#include "platform/services/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl {
namespace {

class FrameCounter : public Behaviour {
public:
    std::vector<float> deltas;

protected:
    void OnUpdate() override { deltas.push_back(Time::deltaTime()); }
};

// What a button press in the game does: a click sound, a store page, a buzz and a log line.
class ClickEffects : public Behaviour {
public:
    AudioSource source{"uiAudioSource"};
    AudioClip click{"buttonClick", std::vector<int16_t>(4410, 1000), 44100};  // 0.1 s

protected:
    void OnCreate() override {
        joined_.push_back(node().Get<Button>()->onClick.Join([this] {
            source.SetClip(click);
            source.Play();
            SystemServices::OpenUrl("https://example.org/store");
            SystemServices::Vibrate(40);
            Log::Debug("play pressed");
        }));
    }
    std::vector<Subscription> joined_;
};

class HeadlessRuntimeTest : public ::testing::Test {
protected:
    HeadlessRuntimeTest() { Log::SetEcho(false); }
    ~HeadlessRuntimeTest() override { Log::SetEcho(true); }

    // Canvas/Panel/Play: a button inside a moved and scaled panel.
    Node& BuildMenu() {
        Node& canvas = scene.CreateCanvas("Canvas", 0);
        Node& panel = canvas.AddChild("Panel");
        panel.MakeRect({600, 800});
        panel.SetAnchoredPosition({-150, 300});
        panel.SetLocalScale(0.5f);
        Node& play = panel.AddChild("Play");
        play.MakeRect({200, 100});
        play.SetAnchoredPosition({200, -300});
        play.Add<Image>();
        joined_.push_back(play.Add<Button>().onClick.Join([this] { ++clicks; }));
        return play;
    }

    Scene scene;
    HeadlessRuntime runtime{scene};
    int clicks = 0;
    std::vector<Subscription> joined_;
};

TEST_F(HeadlessRuntimeTest, FramesAreExactlyOneSixtiethOfASecond) {
    FrameCounter& counter = scene.CreateNode("Counter").Add<FrameCounter>();
    runtime.Step(3);
    runtime.RunFor(1.0f);
    EXPECT_EQ(runtime.framesRun(), 63);
    EXPECT_EQ(Time::frameCount(), 63);
    ASSERT_EQ(counter.deltas.size(), 63u);
    for (float d : counter.deltas) EXPECT_FLOAT_EQ(d, 1.f / 60.f);
    EXPECT_NEAR(Time::time(), 63.0 / 60.0, 1e-5);
    runtime.RunFor(0.001f);
    EXPECT_EQ(runtime.framesRun(), 64);
}

TEST_F(HeadlessRuntimeTest, ANamedNodeIsPressedAtTheCentreOfItsWorldRect) {
    Node& play = BuildMenu();
    // Panel centre (-150, 300) plus half of the button's offset (200, -300).
    EXPECT_NEAR(HeadlessRuntime::CanvasCentreOf(play).x, -50, 1e-3);
    EXPECT_NEAR(HeadlessRuntime::CanvasCentreOf(play).y, 150, 1e-3);

    ASSERT_TRUE(runtime.TapNode("Root/Canvas/Panel/Play"));
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(runtime.TapNode("Canvas/Panel/Play"));
    ASSERT_TRUE(runtime.TapNode("Play"));
    EXPECT_EQ(clicks, 3);

    // Press, wander off, release there: no click. Press and release on it: a click.
    ASSERT_TRUE(runtime.PressNode("Play"));
    EXPECT_TRUE(play.Get<Button>()->pressed());
    runtime.PointerMove({400, -800});
    runtime.PointerUp({400, -800});
    EXPECT_EQ(clicks, 3);
    ASSERT_TRUE(runtime.PressNode("Play"));
    ASSERT_TRUE(runtime.ReleaseNode("Play"));
    EXPECT_EQ(clicks, 4);
    runtime.Tap({-50, 150});
    EXPECT_EQ(clicks, 5);
}

TEST_F(HeadlessRuntimeTest, APressGoesWhereAFingerWouldAndUnknownNamesFail) {
    Node& play = BuildMenu();
    // An input cover over the button takes the press, as it would on a phone.
    Node& cover = play.parent()->AddChild("Cover");
    cover.MakeRect({600, 800});
    cover.Add<Image>(Color::Clear());
    ASSERT_TRUE(runtime.TapNode("Play"));
    EXPECT_EQ(clicks, 0);
    cover.SetActive(false);
    ASSERT_TRUE(runtime.TapNode("Play"));
    EXPECT_EQ(clicks, 1);

    const int64_t frames = runtime.framesRun();
    EXPECT_FALSE(runtime.TapNode("Canvas/Nowhere"));
    EXPECT_FALSE(runtime.PressNode("Nothing"));
    EXPECT_EQ(runtime.framesRun(), frames);
    EXPECT_TRUE(runtime.Logged("no node \"Canvas/Nowhere\""));
}

TEST_F(HeadlessRuntimeTest, RecordsWhatWasPlayedOpenedVibratedAndLogged) {
    Node& play = BuildMenu();
    ClickEffects& effects = play.Add<ClickEffects>();
    ASSERT_TRUE(runtime.TapNode("Play"));

    EXPECT_EQ(runtime.PlayedClips(), std::vector<std::string>{"buttonClick"});
    ASSERT_EQ(runtime.AudioRecords().size(), 1u);
    EXPECT_EQ(runtime.AudioRecords()[0].source, "uiAudioSource");
    EXPECT_EQ(runtime.OpenedUrls(), std::vector<std::string>{"https://example.org/store"});
    EXPECT_EQ(runtime.Vibrations(), std::vector<int>{40});
    EXPECT_TRUE(runtime.Logged("play pressed"));
    EXPECT_TRUE(runtime.Logged("Open URL: https://example.org/store"));  // the logging backend

    // The audio clock follows the frames: the 0.1 s click is over after 0.1 s.
    EXPECT_TRUE(effects.source.IsPlaying());
    runtime.RunFor(0.1f);
    EXPECT_FALSE(effects.source.IsPlaying());

    runtime.ClearRecords();
    EXPECT_TRUE(runtime.PlayedClips().empty());
    EXPECT_TRUE(runtime.OpenedUrls().empty());
    EXPECT_TRUE(runtime.Vibrations().empty());
    EXPECT_TRUE(runtime.LogLines().empty());
}

TEST_F(HeadlessRuntimeTest, KeysAndTextReachTheScene) {
    std::vector<std::string> seen;
    const Subscription joined = scene.onKeyDown.Join(
        [&](Key k) { seen.push_back("down " + std::to_string(static_cast<int>(k))); });
    const Subscription joined2 = scene.onKeyUp.Join(
        [&](Key k) { seen.push_back("up " + std::to_string(static_cast<int>(k))); });
    const Subscription joined3 =
        scene.onTextInput.Join([&](const std::string& t) { seen.push_back("text " + t); });
    runtime.PressKey(Key::Left);
    runtime.TypeText("ab");
    const std::vector<std::string> expected{"down 0", "up 0", "text ab"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(runtime.framesRun(), 3);
}

TEST(HeadlessRuntimeLifetimeTest, ItsSilentDeviceIsCurrentOnlyWhileItLives) {
    Scene scene;
    {
        HeadlessRuntime runtime(scene);
        EXPECT_EQ(&AudioDevice::Current(), &runtime.audio());
    }
    EXPECT_EQ(dynamic_cast<SilentAudioDevice*>(&AudioDevice::Current()) != nullptr, true);
    AudioSource source("after");
    source.SetClip(AudioClip("c", std::vector<int16_t>(10, 1), 1000));
    source.Play();  // on the default device, not the runtime's freed one
}

}  // namespace
}  // namespace dl
