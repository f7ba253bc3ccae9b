#pragma once
// Asks a logged-in player whose account is not yet activated to activate it.

#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class PanelTurns;
class UIAnimation;

class NoticeActive : public ScreenBase {
public:
    UIAnimation* activeAnim = nullptr;
    Button* activeBtn = nullptr;
    // Where the notice waits its turn at launch; without one it opens at once.
    PanelTurns* turns = nullptr;

protected:
    void OnCreate() override;

private:
    static bool NotActivated();  // a player is logged in whose account is not activated
    std::vector<Subscription> subscriptions_;
};

}  // namespace dl
