#include "ad_networks/ad_network_a_interstitial_ad.h"

#include "ad_networks/ad_presenter.h"
#include "platform/services/log.h"

namespace dl::AdNetworkA {

struct InterstitialAd::State {
    enum class Phase { New, Loading, Loaded, Failed, Showing, Used };
    std::string adUnitId;
    Phase phase = Phase::New;
    Lifetime lifetime;  // ends with the object
    Event<> loaded;
    Event<const std::string&> failedToLoad;
    Event<> opening;
    Event<> closed;
    Event<> leavingApplication;
};

namespace {

// The state if its object still exists.
template <typename S>
std::shared_ptr<S> Live(const std::weak_ptr<S>& weak) {
    std::shared_ptr<S> s = weak.lock();
    return s && s->lifetime.Alive() ? s : nullptr;
}

}  // namespace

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
    return state_->phase == State::Phase::Loaded;
}

void InterstitialAd::Load(const AdRequest&) {
    if (state_->phase == State::Phase::Loading || state_->phase == State::Phase::Showing) return;
    state_->phase = State::Phase::Loading;
    std::weak_ptr<State> weak = state_;
    LoadAd(state_->lifetime.Watch(), &AdNetworkSettings::interstitial, [weak](const std::string& failure) {
        std::shared_ptr<State> s = Live(weak);
        if (!s) return;
        if (failure.empty()) {
            s->phase = State::Phase::Loaded;
            s->loaded.Invoke();
        } else {
            s->phase = State::Phase::Failed;
            s->failedToLoad.Invoke(failure);
        }
    });
}

void InterstitialAd::Show() {
    std::shared_ptr<State> s = state_;
    if (s->phase != State::Phase::Loaded) {
        Log::Debug("Ad network A: interstitial " + s->adUnitId + " is not loaded");
        return;
    }
    AdPresenter* presenter = AdPresenter::Current();
    if (!presenter || presenter->IsShowingFullScreen()) {
        // Nothing to draw it with now: it stays loaded for a later show.
        Log::Warning("Ad network A: interstitial " + s->adUnitId + " cannot be shown now");
        return;
    }
    if (Settings().a.interstitial.failShow) {
        s->phase = State::Phase::Used;
        Log::Warning("Ad network A: interstitial " + s->adUnitId + " could not be shown");
        return;
    }
    s->phase = State::Phase::Showing;
    std::weak_ptr<State> weak = s;
    presenter->ShowInterstitial(
        {"A", s->adUnitId, Settings().testMode},
        [weak] {
            if (std::shared_ptr<State> live = Live(weak)) live->leavingApplication.Invoke();
        },
        [weak] {
            std::shared_ptr<State> live = weak.lock();
            if (!live) return;
            live->phase = State::Phase::Used;
            if (live->lifetime.Alive()) live->closed.Invoke();
        });
    s->opening.Invoke();  // `this` may be gone after this; s keeps the events alive
}

}  // namespace dl::AdNetworkA
