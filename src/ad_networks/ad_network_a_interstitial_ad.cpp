/*
 * Puts an interstitial's own events and log messages on top of the shared full-screen state
 * machine. Show asks BeginShow for a presenter, hands it callbacks for the tap and the close, and
 * then raises opening. Both callbacks hold the state weakly and raise their events only while the
 * ad object lives.
 */
#include "ad_networks/ad_network_a_interstitial_ad.h"

#include "ad_networks/ad_network_a_full_screen_ad.h"
#include "platform/services/log.h"

namespace dl::AdNetworkA {

struct InterstitialAd::State : FullScreenAd::State {
    Event<> leavingApplication;
};

// The public events are references into the state, so state_ has to be declared before them:
// members are initialised in declaration order.
InterstitialAd::InterstitialAd(std::string adUnitId)
    : state_(std::make_shared<State>()),
      loaded(state_->loaded),
      failedToLoad(state_->failedToLoad),
      opening(state_->opening),
      closed(state_->closed),
      leavingApplication(state_->leavingApplication) {
    state_->adUnitId = std::move(adUnitId);
}

InterstitialAd::~InterstitialAd() {
    state_->lifetime.End();
}

const std::string& InterstitialAd::adUnitId() const {
    return state_->adUnitId;
}

bool InterstitialAd::IsLoaded() const {
    return state_->phase == FullScreenAd::Phase::Loaded;
}

void InterstitialAd::Load(const AdRequest&) {
    FullScreenAd::Load(state_, &AdNetworkSettings::interstitial);
}

void InterstitialAd::Show() {
    std::shared_ptr<State> s = state_;
    // The callback may capture s by reference because BeginShow runs it before returning and does
    // not store it.
    AdPresenter* presenter = FullScreenAd::BeginShow(
        *s, &AdNetworkSettings::interstitial, [&s](FullScreenAd::Refusal why) {
            switch (why) {
                case FullScreenAd::Refusal::NotLoaded:
                    Log::Debug("Ad network A: interstitial " + s->adUnitId + " is not loaded");
                    break;
                case FullScreenAd::Refusal::CannotShowNow:
                    Log::Warning("Ad network A: interstitial " + s->adUnitId +
                                 " cannot be shown now");
                    break;
                case FullScreenAd::Refusal::ShowFailed:
                    Log::Warning("Ad network A: interstitial " + s->adUnitId +
                                 " could not be shown");
                    break;
            }
        });
    if (!presenter) return;
    // Weak, so that an open ad does not keep the state of a released object alive.
    std::weak_ptr<State> weak = s;
    presenter->ShowInterstitial(
        {"A", s->adUnitId, Settings().testMode},
        [weak] {
            if (std::shared_ptr<State> live = FullScreenAd::Live(weak))
                live->leavingApplication.Invoke();
        },
        [weak] {
            std::shared_ptr<State> live = weak.lock();
            if (!live) return;
            // Runs before the event, so a closed handler finds the ad Used and may call Load,
            // which a Showing ad would ignore.
            FullScreenAd::EndShow(*live);
            if (live->lifetime.Alive()) live->closed.Invoke();
        });
    s->opening.Invoke();  // `this` may be gone after this; s keeps the events alive
}

}  // namespace dl::AdNetworkA
