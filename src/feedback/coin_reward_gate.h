#pragma once
// What a screen's close button needs to know of the main board's coin reward, which sits above
// this layer: the main mode implements it, the scene's builder wires it into ScreenBase.

namespace dl {

class CoinRewardGate {
public:
    virtual ~CoinRewardGate() = default;
    // True while the main board waits for a coin reward to be claimed.
    virtual bool IsAchivingCoin() const = 0;
    // Clears that state, which resumes the round.
    virtual void ClearCoinReward() = 0;
};

}  // namespace dl
