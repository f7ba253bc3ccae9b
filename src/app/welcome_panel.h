#pragma once
// The panel that greets the player when the game opens and on every return home: it slides in
// at start and its play button closes it, leaving for play.

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class UIAnimation;

class WelcomePanel : public ScreenBase {
public:
    // The home screen's rate strip, which slides out as the player leaves for play (authored).
    UIAnimation* homeRatePanel = nullptr;

protected:
    void OnStart() override;

private:
    Subscription onPlay_;
};

}  // namespace dl
