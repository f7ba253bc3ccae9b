#pragma once
// Base of every screen controller: finds the screen's panel animation and wires its optional close
// button.

#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class UIAnimation;

// The close button hides the screen and, when a coin reward is pending on the main board,
// clears it so the round goes on. The coin-reward state belongs to the main mode, which sits
// above this layer; it installs the two hooks below at start-up (empty hooks: no reward pending).
//   isAchivingCoin()   true while the main board waits for a coin reward to be claimed
//   clearCoinReward()  clears that state, which resumes the round
class ScreenBase : public Behaviour {
public:
    static inline std::function<bool()> isAchivingCoin;
    static inline std::function<void()> clearCoinReward;
    static inline ClassWideReset hooksReset{[] {
        isAchivingCoin = {};
        clearCoinReward = {};
    }};

    UIAnimation* uiAnim = nullptr;  // the UIAnimation on the same node, found at creation
    Button* closeButton = nullptr;  // optional, authored

protected:
    // Screen controllers with their own creation step call this first.
    void OnCreate() override;

private:
    Subscription onClose_;
};

}  // namespace dl
