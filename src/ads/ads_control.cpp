#include "ads/ads_control.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"

namespace dl {

void AdsControl::OnCreate() {
    if (HadPrevious()) {
        // One is kept for the whole run; a second copy removes itself.
        GiveBack();
        scene().Destroy(node());
        return;
    }
    RequestInterstitial();
    bannerView = std::make_unique<AdNetworkA::BannerAd>(
        bannerAdUnitId, AdNetworkA::AdSize::FullWidth, AdNetworkA::AdPosition::Bottom);
    bannerView->Load(AdNetworkA::AdRequest{});
    bannerView->Show();
    AdNetworkB::Initialize(gameId, testMode);
    // The network outlives any component: its answer goes to the instance there is then.
    options.resultCallback = [](AdNetworkB::ShowResult result) {
        if (_instance) _instance->HandleShowResult(result);
    };
    // The game has one scene, so staying alive across scene loads needs nothing more.
}

void AdsControl::OnDestroy() {}

void AdsControl::RequestInterstitial() {
    interstitial = std::make_unique<AdNetworkA::InterstitialAd>(interstitialAdUnitId);
    interstitialClosed_ = interstitial->closed.Join([this] { RequestInterstitial(); });
    interstitial->Load(AdNetworkA::AdRequest{});
}

void AdsControl::HandleShowResult(AdNetworkB::ShowResult result) {
    const char* name = result == AdNetworkB::ShowResult::Finished  ? "finished"
                       : result == AdNetworkB::ShowResult::Skipped ? "skipped"
                                                                   : "failed";
    Log::Debug(std::string("AdsControl: the interstitial ") + name);
}

void AdsControl::showAds() {
    KeyValueStore& store = KeyValueStore::Current();
    // A negative count (a damaged store) counts as 0.
    const int n = std::max(0, store.GetInt(kCounterKey, 0));
    if (n < kCallsPerAd - 1) {
        store.SetInt(kCounterKey, n + 1);
    } else {
        if (interstitial && interstitial->IsLoaded()) {
            interstitial->Show();
        } else if (AdNetworkB::IsReady(zoneId)) {
            AdNetworkB::Show(zoneId, options);
        }
        store.SetInt(kCounterKey, 0);
    }
    // Written at once, so the count survives the app being closed.
    store.Flush();
}

}  // namespace dl
