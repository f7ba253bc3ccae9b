#pragma once
// Where an account screen that opens by itself waits its turn among the panels that greet the
// player at launch. That line belongs to the menus above this layer, so app/ hands one in.

#include <functional>

namespace dl {

class UIAnimation;

class PanelTurns {
public:
    virtual ~PanelTurns() = default;
    // Runs show once the panels in line before this one are gone (at once when there are none).
    virtual void ShowInTurn(UIAnimation& panel, std::function<void()> show) = 0;
};

}  // namespace dl
