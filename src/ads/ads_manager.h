#pragma once
// The wrapper of ad network A: loads one banner, one interstitial and one rewarded video once the
// network is ready; shows the interstitial on request and tells whether a rewarded video is loaded.
// Its grants go through AdRewards (ads/ad_rewards.h).

#include <memory>
#include <string>
#include <vector>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_a_banner_ad.h"
#include "ad_networks/ad_network_a_interstitial_ad.h"
#include "ad_networks/ad_network_a_rewarded_ad.h"
#include "ads/reward_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class AdsManager : public Behaviour, public SingleInstance<AdsManager> {
public:
    std::unique_ptr<AdNetworkA::BannerAd> bannerView;
    std::unique_ptr<AdNetworkA::InterstitialAd>
        interstitial;                                   // replaced by each RequestInterstitial
    std::unique_ptr<AdNetworkA::RewardedAd> rewardAds;  // replaced by each RequestRewardAds
    // Ad unit ids, settings of the build (app/build_ads.cpp sets them).
    std::string androidBannerAdId;
    std::string androidInterAdId;
    std::string androidRewardAdId;
    AdNetworkA::AdSize size = AdNetworkA::AdSize::FullWidth;
    RewardType reward = RewardType::None;  // grant of the next earned reward

    // Shows the interstitial if it is loaded; otherwise only logs "Ads Not Loaded".
    void ShowInter();
    bool IsRewardAdsLoaded() const;
    // Stores rw and shows the rewarded video without asking whether it is loaded.
    void ShowReward(RewardType rw);

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardAds();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnEarnedReward();
    // Joined to the ad objects this manager holds; made again with each new ad object.
    std::vector<Subscription> interstitialEvents_;
    std::vector<Subscription> rewardedEvents_;
};

}  // namespace dl
