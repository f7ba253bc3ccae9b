#include "ads/ads_manager.h"

#include "ads/ad_rewards.h"
#include "platform/services/log.h"

namespace dl {

void AdsManager::OnCreate() {}

void AdsManager::OnDestroy() {}

void AdsManager::OnStart() {
    // The status is not looked at: whatever it says, the three ads are requested.
    // The network outlives any component: its answer goes to the instance there is then.
    AdNetworkA::Initialize([](AdNetworkA::InitStatus) {
        AdsManager* self = instance;
        if (!self) return;
        self->RequestBanner();
        self->RequestInterstitial();
        self->RequestRewardAds();
        self->HideBanner();
    });
}

void AdsManager::RequestBanner() {
    bannerView = std::make_unique<AdNetworkA::BannerAd>(androidBannerAdId, size,
                                                        AdNetworkA::AdPosition::Bottom);
    bannerView->Load(AdNetworkA::AdRequest{});
}

void AdsManager::RequestInterstitial() {
    // A closed interstitial asks for the next one from inside its own closed event; the SDK keeps
    // the old object's events alive until that call is over.
    interstitial = std::make_unique<AdNetworkA::InterstitialAd>(androidInterAdId);
    interstitialEvents_.clear();
    interstitialEvents_.push_back(
        interstitial->loaded.Join([] { Log::Debug("HandleAdLoaded event received"); }));
    interstitialEvents_.push_back(interstitial->failedToLoad.Join([](const std::string& message) {
        Log::Debug("HandleFailedToReceiveAd event received with message: " + message);
    }));
    interstitialEvents_.push_back(
        interstitial->opening.Join([] { Log::Debug("HandleAdOpened event received"); }));
    interstitialEvents_.push_back(interstitial->closed.Join([this] {
        RequestInterstitial();
        Log::Debug("HandleAdClosed event received");
    }));
    interstitialEvents_.push_back(interstitial->leavingApplication.Join(
        [] { Log::Debug("HandleAdLeavingApplication event received"); }));
    interstitial->Load(AdNetworkA::AdRequest{});
}

void AdsManager::RequestRewardAds() {
    rewardAds = std::make_unique<AdNetworkA::RewardedAd>(androidRewardAdId);
    // Loaded, failed to load, opening and failed to show need nothing: a failed load is not
    // retried, so that slot stays empty until the next launch.
    rewardedEvents_.clear();
    rewardedEvents_.push_back(rewardAds->closed.Join([this] { RequestRewardAds(); }));
    rewardedEvents_.push_back(
        rewardAds->earnedReward.Join([this](const AdNetworkA::Reward&) { OnEarnedReward(); }));
    rewardAds->Load(AdNetworkA::AdRequest{});
}

void AdsManager::OnEarnedReward() {
    switch (reward) {
        case RewardType::BonusStar:
            AdRewards::BonusCoins();
            break;
        case RewardType::Remove3Lines:
            AdRewards::Revive();
            break;
        case RewardType::None:
            break;
    }
}

void AdsManager::ShowInter() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    } else {
        Log::Debug("Ads Not Loaded");
    }
}

bool AdsManager::IsRewardAdsLoaded() const {
    return rewardAds && rewardAds->IsLoaded();
}

void AdsManager::ShowReward(RewardType rw) {
    reward = rw;
    if (rewardAds) rewardAds->Show();
}

void AdsManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdsManager::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
}

}  // namespace dl
