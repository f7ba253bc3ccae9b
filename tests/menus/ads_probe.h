#pragma once
// Both ad wrappers in a test scene, with quick networks that always fill, and a recording
// presenter that tells which network showed which ad and closes each interstitial by itself.

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "ad_networks/recording_ad_presenter.h"
#include "ads/ads_manager.h"
#include "ads/kestrel_ads_initialize.h"
#include "platform/core/class_wide.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl::test {

class AdsProbe {
public:
    // Ready within a fifth of a second of the first frame; an interstitial closes after 0.2 s.
    void Build(Scene& scene) {
        AdSettings settings;
        for (AdNetworkSettings* n : {&settings.a, &settings.b}) {
            n->initDelay = 0.05f;
            n->loadDelay = 0.05f;
        }
        AdNetworkA::Configure(settings);
        AdNetworkB::Configure(settings);
        presenter.autoEnd = true;
        presenter.autoSeconds = 0.2f;
        presenter.Install();
        Node& node = scene.CreateNode("Ads");
        node.Add<KestrelAdsInitialize>();
        AdsManager& a = node.Add<AdsManager>();
        a.androidBannerAdId = settings.bannerAdUnitId;
        a.androidInterAdId = settings.interstitialAdUnitId;
        a.androidRewardAdId = settings.rewardedAdUnitId;
    }
    void Reset() { ClassWideState::ResetAll(); }
    void Clear() { presenter.ClearRecords(); }

    int InterstitialsA() const {
        return presenter.Count(RecordingAdPresenter::Kind::Interstitial, "A");
    }
    int InterstitialsB() const {
        return presenter.Count(RecordingAdPresenter::Kind::Interstitial, "B");
    }
    // The bottom banner of network B, as play shows it.
    void ShowBannerB() { KestrelAdsInitialize::instance->ShowBanner(); }
    bool BannerBVisible() const { return presenter.BannerVisible("B"); }

    RecordingAdPresenter presenter;
};

}  // namespace dl::test
