#pragma once
// The wrapper of ad network B, which serves nearly every ad the player sees: the interstitials
// between rounds, the rewarded videos (revive, bonus coins) and the bottom banner. Its grants go
// through AdRewards (ads/ad_rewards.h).

#include <string>

#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "ads/reward_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"

namespace dl {

class KestrelAdsInitialize : public Behaviour,
                             public AdNetworkB::Listener,
                             public SingleInstance<KestrelAdsInitialize> {
public:
    static constexpr float kBannerPollSeconds = 0.5f;

    std::string gameId = AdSettings{}.gameId;  // a setting of the build (app/build_ads.cpp)
    bool testMode = true;                      // as the build is configured
    std::string myPlacementId = "rewardedVideo";
    std::string placementId = "Banner";
    RewardType reward = RewardType::None;  // grant of the next finished rewarded video

    // Shows an interstitial of the default placement if one is ready; otherwise only logs.
    void ShowInterstitialAd();
    // Shows a rewarded video of myPlacementId. When none is ready it only logs, and `reward`
    // keeps its old value.
    void ShowRewardedVideo(RewardType rw);
    // Shows the bottom banner as soon as the network is initialised (each call waits on its own).
    void ShowBanner();
    void HideBanner();

    void OnReady(const std::string& placementId) override;
    void OnStart(const std::string& placementId) override;
    void OnError(const std::string& message) override;
    void OnFinish(const std::string& placementId, AdNetworkB::ShowResult result) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Routine ShowBannerWhenInitialized();
};

}  // namespace dl
