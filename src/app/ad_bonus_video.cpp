/*
 * Joins the bonus video to two ad singletons; where one is missing, IsReady answers false or Show
 * does nothing.
 */
#include "app/ad_bonus_video.h"

#include "ads/ads_manager.h"
#include "ads/kestrel_ads_initialize.h"
#include "ads/reward_type.h"

namespace dl {

bool AdBonusVideo::IsReady() const {
    return AdsManager::instance && AdsManager::instance->IsRewardAdsLoaded();
}

void AdBonusVideo::Show() {
    if (KestrelAdsInitialize::instance)
        KestrelAdsInitialize::instance->ShowRewardedVideo(RewardType::BonusStar);
}

}  // namespace dl
