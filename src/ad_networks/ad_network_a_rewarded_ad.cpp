#include "ad_networks/ad_network_a_rewarded_ad.h"

#include "ad_networks/ad_presenter.h"
#include "platform/services/log.h"

namespace dl::AdNetworkA {

struct RewardedAd::State {
    enum class Phase { New, Loading, Loaded, Failed, Showing, Used };
    std::string adUnitId;
    Phase phase = Phase::New;
    Lifetime lifetime;  // ends with the object
    Event<> loaded;
    Event<const std::string&> failedToLoad;
    Event<> opening;
    Event<const std::string&> failedToShow;
    Event<> closed;
    Event<const Reward&> earnedReward;
};

namespace {

template <typename S>
std::shared_ptr<S> Live(const std::weak_ptr<S>& weak) {
    std::shared_ptr<S> s = weak.lock();
    return s && s->lifetime.Alive() ? s : nullptr;
}

}  // namespace

RewardedAd::RewardedAd(std::string adUnitId)
    : state_(std::make_shared<State>()),
      loaded(state_->loaded),
      failedToLoad(state_->failedToLoad),
      opening(state_->opening),
      failedToShow(state_->failedToShow),
      closed(state_->closed),
      earnedReward(state_->earnedReward) {
    state_->adUnitId = std::move(adUnitId);
}

RewardedAd::~RewardedAd() {
    state_->lifetime.End();
}

const std::string& RewardedAd::adUnitId() const {
    return state_->adUnitId;
}

bool RewardedAd::IsLoaded() const {
    return state_->phase == State::Phase::Loaded;
}

void RewardedAd::Load(const AdRequest&) {
    if (state_->phase == State::Phase::Loading || state_->phase == State::Phase::Showing) return;
    state_->phase = State::Phase::Loading;
    std::weak_ptr<State> weak = state_;
    LoadAd(state_->lifetime.Watch(), &AdNetworkSettings::rewarded, [weak](const std::string& failure) {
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

void RewardedAd::Show() {
    std::shared_ptr<State> s = state_;
    if (s->phase != State::Phase::Loaded) {
        s->failedToShow.Invoke("The rewarded video is not loaded");
        return;
    }
    AdPresenter* presenter = AdPresenter::Current();
    if (!presenter || presenter->IsShowingFullScreen()) {
        Log::Warning("Ad network A: rewarded video " + s->adUnitId + " cannot be shown now");
        s->failedToShow.Invoke("Another ad is open");
        return;
    }
    if (Settings().a.rewarded.failShow) {
        s->phase = State::Phase::Used;
        Log::Warning("Ad network A: rewarded video " + s->adUnitId + " could not be shown");
        s->failedToShow.Invoke("The rewarded video could not be shown");
        return;
    }
    s->phase = State::Phase::Showing;
    std::weak_ptr<State> weak = s;
    presenter->ShowRewardedVideo(
        {"A", s->adUnitId, Settings().testMode}, Settings().rewardedVideoSeconds,
        [weak](AdPresenter::VideoEnd end) {
            std::shared_ptr<State> live = weak.lock();
            if (!live) return;
            live->phase = State::Phase::Used;
            if (end == AdPresenter::VideoEnd::Finished && live->lifetime.Alive())
                live->earnedReward.Invoke(Reward{});
            // A handler of the reward may have released the object.
            if (live->lifetime.Alive()) live->closed.Invoke();
        });
    s->opening.Invoke();
}

}  // namespace dl::AdNetworkA
