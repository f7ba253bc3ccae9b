/*
 * Keeps the chosen star count in rateIndex and acts on it when the rate button is tapped.
 * SetTotalStar stores a count and colours the button, and DoShowRate colours the stars from that
 * count. OnRateNow compares it with kStarsThatRate: from there up the rating is stored and the
 * store page opens, below it an interstitial is asked for. The static methods work through
 * instance; without one they change nothing and the count reads 0.
 */
#include "menus/rate_controller.h"

#include "ads/kestrel_ads_initialize.h"
#include "feedback/ui_animation.h"
#include "main_mode/const_param.h"
#include "menus/star_rate.h"
#include "platform/core/node.h"
#include "platform/services/key_value_store.h"
#include "platform/services/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl {

int RateController::totalStar() {
    return instance ? instance->rateIndex : 0;
}

void RateController::SetTotalStar(int stars) {
    if (!instance) return;
    instance->rateIndex = stars;
    instance->PaintRateNow(instance->chosenColor);
}

void RateController::DoShowRate() {
    if (!instance) return;
    const int chosen = totalStar();
    // Star i is lit while i is below the count: with 3 chosen, indexes 0, 1 and 2 take chosenColor
    // and the rest unchosenColor.
    for (size_t i = 0; i < instance->starsBtn.size(); ++i) {
        StarRate* star = instance->starsBtn[i];
        if (star && star->buttonImage)
            star->buttonImage->color =
                static_cast<int>(i) < chosen ? instance->chosenColor : instance->unchosenColor;
    }
}

void RateController::OnCreate() {
    ScreenBase::OnCreate();
}

void RateController::OnDestroy() {}

void RateController::OnStart() {
    // Stars count from 1, which leaves 0 to mean that none is chosen; OnRateNow ignores a tap in
    // that case.
    for (size_t i = 0; i < starsBtn.size(); ++i)
        if (starsBtn[i]) starsBtn[i]->index_ = static_cast<int>(i) + 1;
    PaintRateNow(unchosenColor);
    if (rateNowBtn) onRateNow_ = rateNowBtn->onClick.Join([this] { OnRateNow(); });
}

void RateController::PaintRateNow(Color color) {
    // The colour goes on the button's first child, so a button without children is left as it is.
    if (!rateNowBtn || rateNowBtn->node().ChildCount() == 0) return;
    if (Image* face = rateNowBtn->node().Child(0).Get<Image>()) face->color = color;
}

void RateController::OnRateNow() {
    const int stars = totalStar();
    // A second tap while the panel slides out would open the store or an ad twice.
    if (stars <= 0 || confirming_) return;
    if (stars >= kStarsThatRate) {
        KeyValueStore& store = KeyValueStore::Current();
        store.SetInt(ConstParam::Rate, 1);
        store.Flush();  // a rating is given once; it must survive a crash or a kill of the app
        // Copied so that the callback owns its text and does not reach back into this object when
        // it runs later.
        const std::string url = storeUrl;
        if (thanksPanel)
            thanksPanel->DoShow([url] { SystemServices::OpenUrl(url); });
        else
            SystemServices::OpenUrl(url);
    } else {
        auto showInterstitial = [] {
            if (KestrelAdsInitialize::instance)
                KestrelAdsInitialize::instance->ShowInterstitialAd();
        };
        if (thanksPanel)
            thanksPanel->DoShow({}, showInterstitial);
        else
            showInterstitial();
    }
    if (!uiAnim) return;
    confirming_ = true;
    // Cleared only when the slide has ended, so the button works again the next time the panel is
    // shown.
    uiAnim->DoHide([this] { confirming_ = false; });
}

}  // namespace dl
