/*
 * Drops the pointers to the three ad components, resets the reward statics, shuts both networks
 * down and leaves no presenter set, so no class-wide ad state carries over.
 */
#include "ads/ads_reset.h"

#include "ads/ad_rewards.h"
#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/kestrel_ads_initialize.h"
#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_presenter.h"

namespace dl {

void ResetAdsStatics() {
    AdsManager::instance = nullptr;
    KestrelAdsInitialize::instance = nullptr;
    AdsControl::_instance = nullptr;
    AdRewards::ResetStatics();
    AdNetworkA::Shutdown();
    AdNetworkB::Shutdown();
    AdPresenter::SetCurrent(nullptr);
}

}  // namespace dl
