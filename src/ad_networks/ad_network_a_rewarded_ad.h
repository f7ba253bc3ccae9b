#pragma once
// Ad network A's rewarded video: load it, ask whether it is loaded, show it once; a video
// watched to the end raises earnedReward before closed. One object per show.

#include <memory>
#include <string>

#include "ad_networks/ad_network_a.h"
#include "platform/core/event.h"

namespace dl::AdNetworkA {

class RewardedAd {
    struct State;
    std::shared_ptr<State> state_;  // kept alive while its own events run (see InterstitialAd)

public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();  // no event is raised after this
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // As InterstitialAd::Load.
    void Load(const AdRequest& request = {});
    bool IsLoaded() const;
    // Shows a loaded video. When it is not loaded, another ad is open, or the show fails,
    // failedToShow is raised instead (an injected show failure uses the ad up).
    void Show();
    const std::string& adUnitId() const;

    Event<>& loaded;
    Event<const std::string&>& failedToLoad;
    Event<>& opening;
    Event<const std::string&>& failedToShow;
    Event<>& closed;
    Event<const Reward&>& earnedReward;
};

}  // namespace dl::AdNetworkA
