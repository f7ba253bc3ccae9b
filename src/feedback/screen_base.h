#pragma once
// Base of every screen controller: finds the screen's panel animation and wires its optional close
// button.

#include <functional>

#include "feedback/coin_reward_gate.h"
#include "platform/core/behaviour.h"
#include "platform/core/class_wide.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class UIAnimation;

// The close button hides the screen and, when a coin reward is pending on the main board,
// clears it so the round goes on. The coin-reward state belongs to the main mode, above this
// layer: the scene's builder wires its gate here (none wired: no reward pending).
class ScreenBase : public Behaviour {
public:
    static inline ClassWide<CoinRewardGate*> coinRewardGate{nullptr};

    UIAnimation* uiAnim = nullptr;  // the UIAnimation on the same node, found at creation
    Button* closeButton = nullptr;  // optional, authored

protected:
    // Screen controllers with their own creation step call this first.
    void OnCreate() override;

private:
    Subscription onClose_;
};

}  // namespace dl
