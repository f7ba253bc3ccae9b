#pragma once
// A headless scene with the three ad wrappers over the recording presenter, an in-memory store,
// quick ad settings (start-up 0.5 s, loads 1 s, videos 2 s) and counting reward hooks.

#include <gtest/gtest.h>

#include <string>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "ad_networks/recording_ad_presenter.h"
#include "ads/ad_rewards.h"
#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/kestrel_ads_initialize.h"
#include "platform/core/class_wide.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::test {

using Kind = RecordingAdPresenter::Kind;

// How often each grant was paid.
struct Grants {
    int coins = 0;
    int revives = 0;
    int advanceContinues = 0;
    int total() const { return coins + revives + advanceContinues; }
};

// Counts what the wrappers pay out, in the mode the test sets.
class RecordingGrants : public AdGrants {
public:
    RecordingGrants(Grants& grants, const int& mode) : grants_(grants), mode_(mode) {}
    void BonusCoins() override { ++grants_.coins; }
    void Revive() override { ++grants_.revives; }
    void ContinueAdvance() override { ++grants_.advanceContinues; }
    int Mode() const override { return mode_; }

private:
    Grants& grants_;
    const int& mode_;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        settings.a.initDelay = settings.b.initDelay = 0.5f;
        settings.a.loadDelay = settings.b.loadDelay = 1.0f;
        settings.rewardedVideoSeconds = 2;
        presenter.Install();
        AdRewards::grants = &recorder;
    }
    void TearDown() override {
        ClassWideState::ResetAll();
        KeyValueStore::SetCurrent(nullptr);
    }

    // The wrappers as the scene has them, with the settings as they are now.
    void Build() {
        AdNetworkA::Configure(settings);
        AdNetworkB::Configure(settings);
        scene.BeginAuthoring();
        Node& ads = scene.CreateNode("Ads");
        a = &ads.Add<AdsManager>();
        a->androidBannerAdId = settings.bannerAdUnitId;
        a->androidInterAdId = settings.interstitialAdUnitId;
        a->androidRewardAdId = settings.rewardedAdUnitId;
        b = &ads.Add<KestrelAdsInitialize>();
        b->gameId = settings.gameId;
        control = &scene.CreateNode("AdsControl").Add<AdsControl>();
        scene.EndAuthoring();
    }
    // Built, started and every ad loaded.
    void BuildAndLoad() {
        Build();
        runtime.RunFor(1.7f);
    }
    // Changes settings after the build (for the next loads).
    void Reconfigure() {
        AdNetworkA::Configure(settings);
        AdNetworkB::Configure(settings);
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        for (const LogLine& l : runtime.LogLines()) n += l.text == text;
        return n;
    }

    AdSettings settings;
    KeyValueStore store;
    Scene scene;
    HeadlessRuntime runtime{scene};
    RecordingAdPresenter presenter;
    Grants grants;
    int mode = 0;
    RecordingGrants recorder{grants, mode};
    AdsManager* a = nullptr;
    KestrelAdsInitialize* b = nullptr;
    AdsControl* control = nullptr;
};

}  // namespace dl::test
