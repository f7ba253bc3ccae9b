/*
 * Passes requests for ads on to ad network B and turns its finish reports into grants.
 * ShowRewardedVideo stores what the video is worth, and OnFinish later pays it through AdRewards
 * if that placement was watched to the end. A banner request waits in a routine of its own until
 * the network is initialised.
 */
#include "ads/kestrel_ads_initialize.h"

#include "ads/ad_rewards.h"
#include "platform/services/log.h"

namespace dl {

void KestrelAdsInitialize::OnCreate() {}

void KestrelAdsInitialize::OnStart() {
    // Joined before Initialize, so that no report made while the network starts up is missed.
    AdNetworkB::AddListener(this);
    AdNetworkB::Initialize(gameId, testMode);
}

void KestrelAdsInitialize::OnDestroy() {
    // The network must not go on calling a component that is gone.
    AdNetworkB::RemoveListener(this);
}

void KestrelAdsInitialize::ShowInterstitialAd() {
    if (AdNetworkB::IsReady()) {
        AdNetworkB::Show();
    } else {
        Log::Debug("Interstitial ad not ready at the moment! Please try again later!");
    }
}

void KestrelAdsInitialize::ShowRewardedVideo(RewardType rw) {
    if (!AdNetworkB::IsReady(myPlacementId)) {
        Log::Debug("Rewarded video is not ready at the moment! Please try again later!");
        return;
    }
    // Stored only after the readiness check and before Show, because OnFinish reads it when the
    // video ends.
    reward = rw;
    AdNetworkB::Show(myPlacementId);
}

void KestrelAdsInitialize::ShowBanner() {
    StartRoutine(ShowBannerWhenInitialized());
}

void KestrelAdsInitialize::HideBanner() {
    AdNetworkB::HideBanner(false);
}

Routine KestrelAdsInitialize::ShowBannerWhenInitialized() {
    // No limit on the waiting: the banner comes whenever the network is up.
    while (!AdNetworkB::IsInitialized()) co_await WaitSeconds{kBannerPollSeconds};
    AdNetworkB::SetBannerPosition(AdNetworkB::BannerPosition::BottomCenter);
    AdNetworkB::ShowBanner(placementId);
}

void KestrelAdsInitialize::OnReady(const std::string&) {}
void KestrelAdsInitialize::OnStart(const std::string&) {}
void KestrelAdsInitialize::OnError(const std::string&) {}

void KestrelAdsInitialize::OnFinish(const std::string& placement, AdNetworkB::ShowResult result) {
    if (result == AdNetworkB::ShowResult::Failed) {
        Log::Warning("The ad did not finish due to an error.");
        return;
    }
    if (result == AdNetworkB::ShowResult::Skipped) return;
    // Only a rewarded video pays; an interstitial watched to the end grants nothing, whatever
    // the last rewarded video left in `reward`.
    if (placement != myPlacementId) return;
    switch (reward) {
        case RewardType::BonusStar:
            AdRewards::BonusCoins();
            break;
        case RewardType::Remove3Lines:
            // The mode is read when the video ends: 0 revives, 1 continues the advance round, and
            // another value grants nothing.
            switch (AdRewards::Mode()) {
                case 0:
                    AdRewards::Revive();
                    break;
                case 1:
                    AdRewards::ContinueAdvance();
                    break;
                default:
                    break;
            }
            break;
        case RewardType::None:
            break;
    }
}

}  // namespace dl
