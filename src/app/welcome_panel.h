#pragma once
// The panel that greets the player when the game opens: it slides in at start and its play button
// closes it.

#include "feedback/screen_base.h"

namespace dl {

class WelcomePanel : public ScreenBase {
protected:
    void OnStart() override;
};

}  // namespace dl
