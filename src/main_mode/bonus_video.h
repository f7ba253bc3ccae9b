#pragma once
// The rewarded video that triples a coin reward. The videos belong to the ad wrappers; the
// scene's builder implements this and wires it into CoinRewardController.

namespace dl {

class BonusVideo {
public:
    virtual ~BonusVideo() = default;
    // Whether network A has a rewarded video loaded.
    virtual bool IsReady() const = 0;
    // Shows network B's video with the bonus-coins reward.
    virtual void Show() = 0;
};

}  // namespace dl
