// The ad settings a player or a test overrides: flags, environment and a JSON file.
#include "ad_networks/ad_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/service_test_dir.h"
#include "platform/services/log.h"

namespace dl {
namespace {

TEST(AdSettingsTest, TheBuildDefaultsAreTheGamesIdentifiersWithEveryAdFilled) {
    const AdSettings s;
    EXPECT_EQ(s.bannerAdUnitId, "doublane-banner");
    EXPECT_EQ(s.interstitialAdUnitId, "doublane-inter");
    EXPECT_EQ(s.rewardedAdUnitId, "doublane-reward");
    EXPECT_EQ(s.gameId, "doublane-game");
    EXPECT_FALSE(s.testMode) << "a player's ads carry no test labels";
    EXPECT_EQ(s.rewardedPlacementId, "rewardedVideo");
    EXPECT_EQ(s.bannerPlacementId, "Banner");
    // Two networks with three formats each: six sets of switches are checked.
    for (const AdNetworkSettings* n : {&s.a, &s.b})
        for (const AdFormatSettings* f : {&n->banner, &n->interstitial, &n->rewarded}) {
            EXPECT_TRUE(f->fill);
            EXPECT_FALSE(f->failLoad);
            EXPECT_FALSE(f->failShow);
        }
}

TEST(AdSettingsTest, FlagsSetFillFailuresAndTimes) {
    AdSettings s;
    std::string error;
    // A bare value without a target reaches both networks; one format of each is sampled here.
    ASSERT_TRUE(s.ApplyFlag("--ads-fill", "never", error)) << error;
    EXPECT_FALSE(s.a.banner.fill);
    EXPECT_FALSE(s.b.rewarded.fill);
    // Targeted entries are separated by commas, and a space after the comma is accepted. They
    // change only what they name: b.interstitial still has the "never" of the call before.
    ASSERT_TRUE(s.ApplyFlag("--ads-fill", "b.rewarded=always, a.interstitial=always", error))
        << error;
    EXPECT_TRUE(s.b.rewarded.fill);
    EXPECT_TRUE(s.a.interstitial.fill);
    EXPECT_FALSE(s.b.interstitial.fill);

    // A target may be a network or a format, and the list is their union. "a" covers a.rewarded,
    // "interstitial" covers b.interstitial, and b.rewarded is in neither.
    ASSERT_TRUE(s.ApplyFlag("--ads-fail-load", "a,interstitial", error)) << error;
    EXPECT_TRUE(s.a.rewarded.failLoad);
    EXPECT_TRUE(s.b.interstitial.failLoad);
    EXPECT_FALSE(s.b.rewarded.failLoad);
    // "none" takes back the failures set by the call before, so the flag replaces the old list and
    // doesn't add to it.
    ASSERT_TRUE(s.ApplyFlag("--ads-fail-load", "none", error));
    EXPECT_FALSE(s.a.rewarded.failLoad);
    ASSERT_TRUE(s.ApplyFlag("--ads-fail-show", "b.rewarded", error));
    EXPECT_TRUE(s.b.rewarded.failShow);
    EXPECT_FALSE(s.a.rewarded.failShow);

    // The error text and the two delays name no network, so one value serves both; each check
    // looks at just one of them.
    ASSERT_TRUE(s.ApplyFlag("--ads-load-error", "Network down", error));
    EXPECT_EQ(s.b.loadError, "Network down");
    ASSERT_TRUE(s.ApplyFlag("--ads-load-delay", "2.5", error));
    EXPECT_FLOAT_EQ(s.a.loadDelay, 2.5f);
    ASSERT_TRUE(s.ApplyFlag("--ads-init-delay", "0", error));
    EXPECT_FLOAT_EQ(s.b.initDelay, 0);
    ASSERT_TRUE(s.ApplyFlag("--ads-video-seconds", "3", error));
    EXPECT_FLOAT_EQ(s.rewardedVideoSeconds, 3);
}

// The fill case with a.banner and c.banner matters most: its first half is valid, yet it must not
// be applied when the second names an unknown network. The times cover a negative number, a
// trailing unit, "nan", a lone point, and values too short (0.1) or too long (3601).
TEST(AdSettingsTest, BadValuesAreRefusedAndChangeNothing) {
    const struct {
        const char* flag;
        const char* value;
    } cases[] = {
        {"--ads-fill", "sometimes"},     {"--ads-fill", "a.banner=never,c.banner=never"},
        {"--ads-fill", "a.popup=never"}, {"--ads-fail-load", "x"},
        {"--ads-load-delay", "-1"},      {"--ads-load-delay", "1s"},
        {"--ads-load-delay", "nan"},     {"--ads-video-seconds", "0.1"},
        {"--ads-load-delay", "."},       {"--ads-load-delay", "3601"},
        {"--ads-load-error", ""},        {"--ads-config", "/no/such/file.json"},
    };
    // Fresh settings for each case, so one that slipped through can't hide behind another.
    // Comparing the JSON with that of default settings covers each field ToJson writes.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.value);
        AdSettings s;
        std::string error;
        EXPECT_FALSE(s.ApplyFlag(c.flag, c.value, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(s.ToJson(), AdSettings{}.ToJson()) << "a refused value changes nothing";
    }
    AdSettings s;
    std::string error;
    EXPECT_FALSE(AdSettings::IsFlag("--seed"));
    // False with an empty error means the flag belongs to someone else; false with a text means it
    // is an ad flag with a bad value. Callers can tell the two apart only by the error.
    EXPECT_FALSE(s.ApplyFlag("--seed", "1", error)) << "not one of ours";
    EXPECT_TRUE(error.empty());
}

TEST(AdSettingsTest, AJsonFileSetsAnyKeyAndRefusesUnknownOnes) {
    ServiceTestDir dir;
    const std::string path = dir.File("ads.json");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the flag reads it.
    std::ofstream(path) << R"({"gameId": "my-game", "testMode": true, "rewardedVideoSeconds": 8,
                              "b": {"loadDelay": 0.25, "rewarded": {"fill": false}}})";
    AdSettings s;
    std::string error;
    ASSERT_TRUE(s.ApplyFlag("--ads-config", path, error)) << error;
    EXPECT_EQ(s.gameId, "my-game");
    EXPECT_TRUE(s.testMode);
    EXPECT_FLOAT_EQ(s.rewardedVideoSeconds, 8);
    EXPECT_FLOAT_EQ(s.b.loadDelay, 0.25f);
    // The file is laid over the defaults key by key: b.rewarded.fill is turned off, while
    // b.interstitial, which the file doesn't mention, keeps its fill.
    EXPECT_FALSE(s.b.rewarded.fill);
    EXPECT_TRUE(s.b.interstitial.fill);

    // What ToJson writes reads back the same.
    AdSettings copy;
    ASSERT_TRUE(copy.ApplyJson(s.ToJson(), error)) << error;
    EXPECT_EQ(copy.ToJson(), s.ToJson());

    // In turn: a key in the wrong case, a string where a boolean belongs, an empty identifier, a
    // root that is no object, and text that isn't JSON.
    for (const char* bad : {R"({"gameid": "typo"})", R"({"b": {"rewarded": {"fill": "no"}}})",
                            R"({"gameId": ""})", R"([1, 2])", "not json"}) {
        SCOPED_TRACE(bad);
        // Opening the file for writing truncates it, so each bad text replaces the one before.
        std::ofstream(path) << bad;
        AdSettings t;
        EXPECT_FALSE(t.LoadFile(path, error));
        EXPECT_EQ(t.ToJson(), AdSettings{}.ToJson());
    }
}

// The file says 9 seconds and the variable 4, so 4 must win, while the fill comes from the file
// because its variable is refused.
TEST(AdSettingsTest, TheEnvironmentOverridesTheFileAndABadValueIsOnlyAWarning) {
    ServiceTestDir dir;
    const std::string path = dir.File("ads.json");
    std::ofstream(path) << R"({"a": {"interstitial": {"fill": false}}, "rewardedVideoSeconds": 9})";
    setenv("DOUBLANE_ADS_CONFIG", path.c_str(), 1);
    setenv("DOUBLANE_ADS_VIDEO_SECONDS", "4", 1);
    setenv("DOUBLANE_ADS_FILL", "whenever", 1);
    // Capture has to start before the settings are read, since the warning is logged during that
    // call.
    Log::SetEcho(false);
    Log::StartCapture();
    const AdSettings s = AdSettings::FromEnvironment();
    // Looked up before the captured lines are cleared below; the result is kept and checked at the
    // end.
    const bool warned = Log::Contains("DOUBLANE_ADS_FILL ignored");
    Log::StopCapture();
    Log::ClearCaptured();
    Log::SetEcho(true);
    // The environment belongs to the whole process, so the variables are removed before the
    // checks, or later tests would read them.
    unsetenv("DOUBLANE_ADS_CONFIG");
    unsetenv("DOUBLANE_ADS_VIDEO_SECONDS");
    unsetenv("DOUBLANE_ADS_FILL");
    EXPECT_FALSE(s.a.interstitial.fill);
    EXPECT_FLOAT_EQ(s.rewardedVideoSeconds, 4);
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace dl
