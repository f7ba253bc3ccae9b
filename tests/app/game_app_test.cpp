// The command line as the game reads it, and the reset that lets a scene be built again.
#include "app/game_app.h"

#include <gtest/gtest.h>

#include "app/class_wide_reset.h"
#include "platform/core/time.h"
#include "platform/services/audio_device.h"
#include "platform/services/http_client.h"
#include "platform/services/key_value_store.h"
#include "platform/services/silent_audio_device.h"
#include "platform/services/system_services.h"

namespace dl {
namespace {

// Flags are given in both forms, a separate value ("--seed", "...") and a joined one
// ("--frames=90"), so a change to the parser has to keep the two working. The seed is 2^64 - 1,
// the largest unsigned 64-bit value, which a signed or floating-point conversion on the way would
// lose. The screenshot name holds a space and must arrive whole, since each list element is one
// argument.
TEST(GameAppArgsTest, EveryFlagLandsInTheOptions) {
    GameApp::Options o;
    std::string error;
    ASSERT_EQ(GameApp::ParseArgs({"--headless", "--seed", "18446744073709551615", "--frames=90",
                                  "--screenshot", "a b.png", "--data-dir", "/tmp/dl", "--server",
                                  "https://h.example/api/v1/", "--bot", "--rounds", "3"},
                                 o, error),
              GameApp::Parsed::Run)
        << error;
    EXPECT_TRUE(o.config.headless);
    ASSERT_TRUE(o.config.seed.has_value());
    EXPECT_EQ(*o.config.seed, 18446744073709551615ull);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.screenshot, "a b.png");
    EXPECT_EQ(o.config.dataDir, "/tmp/dl");
    EXPECT_EQ(o.config.service.serverURL, "https://h.example/api/v1/");
    EXPECT_TRUE(o.config.bot);
    EXPECT_EQ(o.config.rounds, 3);

    GameApp::Options plain;
    ASSERT_EQ(GameApp::ParseArgs({}, plain, error), GameApp::Parsed::Run);
    EXPECT_FALSE(plain.config.headless);
    EXPECT_FALSE(plain.config.seed.has_value());
    // With no --frames the count is -1, which keeps "not given" apart from a given count of 0.
    EXPECT_EQ(plain.frames, -1);
    EXPECT_TRUE(plain.screenshot.empty());

    GameApp::Options other;
    // --help decides the result although the unknown --bogus follows it, so the parse must not end
    // in Error here.
    EXPECT_EQ(GameApp::ParseArgs({"--frames", "5", "--help", "--bogus"}, other, error),
              GameApp::Parsed::Help);
    EXPECT_EQ(GameApp::ParseArgs({"--version"}, other, error), GameApp::Parsed::Version);
    // One more than the largest seed: it has to be refused, not wrapped round to 0 or clamped.
    EXPECT_EQ(GameApp::ParseArgs({"--seed", "18446744073709551616"}, other, error),
              GameApp::Parsed::Error);
    EXPECT_EQ(GameApp::VersionLine(), std::string("Doublane ") + DOUBLANE_VERSION);
}

TEST(GameAppArgsTest, TheWindowSizeIsTakenOrRefusedWithAReason) {
    GameApp::Options plain;
    std::string error;
    ASSERT_EQ(GameApp::ParseArgs({}, plain, error), GameApp::Parsed::Run);
    EXPECT_EQ(plain.windowWidth, 540);
    EXPECT_EQ(plain.windowHeight, 960);
    GameApp::Options big;
    ASSERT_EQ(GameApp::ParseArgs({"--window", "1080x1920"}, big, error), GameApp::Parsed::Run);
    EXPECT_EQ(big.windowWidth, 1080);
    EXPECT_EQ(big.windowHeight, 1920);
    // Each entry breaks the WxH form or its range in its own way: a side missing, a side too
    // small, negative or too large (20000), a third number, letters, nothing at all.
    for (const char* bad :
         {"1080", "x1920", "1080x", "100x200", "-5x900", "1080x1920x3", "20000x900", "axb", ""}) {
        GameApp::Options o;
        // Emptied on each pass, so the text checked below comes from this value and not from the
        // one before.
        error.clear();
        // The joined form keeps "-5x900" attached to its flag and lets the empty entry arrive as a
        // flag with an empty value.
        EXPECT_EQ(GameApp::ParseArgs({std::string("--window=") + bad}, o, error),
                  GameApp::Parsed::Error)
            << bad;
        EXPECT_NE(error.find("--window"), std::string::npos) << bad;
    }
    EXPECT_NE(GameApp::Usage().find("--window WxH"), std::string::npos);
}

TEST(GameAppArgsTest, TheRendererIsChosenByTheMachineUnlessTheFlagSaysOtherwise) {
    GameApp::Options plain;
    std::string error;
    ASSERT_EQ(GameApp::ParseArgs({}, plain, error), GameApp::Parsed::Run);
    EXPECT_EQ(plain.renderer, RendererChoice::Auto);
    GameApp::Options software;
    ASSERT_EQ(GameApp::ParseArgs({"--renderer", "software"}, software, error),
              GameApp::Parsed::Run);
    EXPECT_EQ(software.renderer, RendererChoice::Software);
    GameApp::Options bad;
    EXPECT_EQ(GameApp::ParseArgs({"--renderer=opengl"}, bad, error), GameApp::Parsed::Error);
    EXPECT_NE(error.find("auto, software or hardware"), std::string::npos) << error;
}

// Each setting is first moved off its default, so an expectation below fails if the reset skips
// it.
TEST(ClassWideResetTest, TheEngineFallsBackToItsDefaultsAndForgetsTheRun) {
    KeyValueStore store;
    SilentAudioDevice audio;
    KeyValueStore::SetCurrent(&store);
    AudioDevice::SetCurrent(&audio);
    Time::SetTimeScale(0.5f);
    Time::SetTargetFrameRate(30);
    Time::BeginFrame(0.1f);
    SystemServices::Vibrate(20);
    // With no current store set, Current() is the in-memory default, which is given a key of its
    // own. The local store is then put back, so the reset has two things to undo: the pointer and
    // the default's contents.
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore::Current().SetInt("Coins", 5);  // left in the in-memory default by a test
    KeyValueStore::SetCurrent(&store);

    ResetClassWideState();
    EXPECT_NE(&KeyValueStore::Current(), &store);
    // Current() is the default store again by now, so this shows that it was emptied, not just
    // reinstated.
    EXPECT_FALSE(KeyValueStore::Current().HasKey("Coins"));
    EXPECT_NE(&AudioDevice::Current(), &audio);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_TRUE(SystemServices::Vibrations().empty());
}

}  // namespace
}  // namespace dl
