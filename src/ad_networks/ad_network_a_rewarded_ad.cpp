/*
 * Runs a rewarded video on the shared full-screen state machine and reports its outcome through
 * events. Show either gets a presenter from BeginShow or raises failedToShow with a text for the
 * refusal. When the video ends, the state becomes Used first, then earnedReward is raised for a
 * finished video, then closed, each only if the ad object still lives.
 */
#include "ad_networks/ad_network_a_rewarded_ad.h"

#include "ad_networks/ad_network_a_full_screen_ad.h"
#include "platform/services/log.h"

namespace dl::AdNetworkA {

struct RewardedAd::State : FullScreenAd::State {
    Event<const std::string&> failedToShow;
    Event<const Reward&> earnedReward;
};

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
    return state_->phase == FullScreenAd::Phase::Loaded;
}

void RewardedAd::Load(const AdRequest&) {
    FullScreenAd::Load(state_, &AdNetworkSettings::rewarded);
}

void RewardedAd::Show() {
    // Holds the state for the whole call, since a handler of failedToShow or opening may release
    // this object.
    std::shared_ptr<State> s = state_;
    AdPresenter* presenter =
        FullScreenAd::BeginShow(*s, &AdNetworkSettings::rewarded, [&s](FullScreenAd::Refusal why) {
            switch (why) {
                case FullScreenAd::Refusal::NotLoaded:
                    s->failedToShow.Invoke("The rewarded video is not loaded");
                    break;
                case FullScreenAd::Refusal::CannotShowNow:
                    Log::Warning("Ad network A: rewarded video " + s->adUnitId +
                                 " cannot be shown now");
                    s->failedToShow.Invoke("Another ad is open");
                    break;
                case FullScreenAd::Refusal::ShowFailed:
                    Log::Warning("Ad network A: rewarded video " + s->adUnitId +
                                 " could not be shown");
                    s->failedToShow.Invoke("The rewarded video could not be shown");
                    break;
            }
        });
    if (!presenter) return;
    std::weak_ptr<State> weak = s;
    presenter->ShowRewardedVideo(
        {"A", s->adUnitId, Settings().testMode}, Settings().rewardedVideoSeconds,
        [weak](AdPresenter::VideoEnd end) {
            std::shared_ptr<State> live = weak.lock();
            if (!live) return;
            // Comes before both events, so a handler of either may call Load, which is ignored
            // while the phase is Showing.
            FullScreenAd::EndShow(*live);
            // A video that ends in another way skips the reward and goes straight to closed; a
            // finished one pays the defaults of Reward, 1 of "coins".
            if (end == AdPresenter::VideoEnd::Finished && live->lifetime.Alive())
                live->earnedReward.Invoke(Reward{});
            // A handler of the reward may have released the object.
            if (live->lifetime.Alive()) live->closed.Invoke();
        });
    s->opening.Invoke();
}

}  // namespace dl::AdNetworkA
