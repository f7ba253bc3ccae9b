#pragma once
// A running scene for the ad networks' clock, a recording presenter, captured log lines and quick
// settings (start-up 0.5 s, loads 1 s, videos 2 s).

#include <gtest/gtest.h>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "ad_networks/recording_ad_presenter.h"
#include "platform/core/scene.h"
#include "platform/services/log.h"

namespace dl::test {

class AdNetworkTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60;

    void SetUp() override {
        Log::SetEcho(false);
        Log::StartCapture();
        settings.a.initDelay = settings.b.initDelay = 0.5f;
        settings.a.loadDelay = settings.b.loadDelay = 1.0f;
        settings.rewardedVideoSeconds = 2;
        Apply();
        presenter.Install();
    }
    void TearDown() override {
        AdNetworkA::Shutdown();
        AdNetworkB::Shutdown();
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
    }
    void Apply() {
        AdNetworkA::Configure(settings);
        AdNetworkB::Configure(settings);
    }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }

    AdSettings settings;
    Scene scene;
    RecordingAdPresenter presenter;
};

}  // namespace dl::test
