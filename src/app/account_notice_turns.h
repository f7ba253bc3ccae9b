#pragma once
// The launch line of greeting panels as the account screens see it: their notices come after
// the consent and the other-games page, never over them.

#include "online/panel_turns.h"
#include "platform/core/component.h"

namespace dl {

class AccountNoticeTurns : public Component, public PanelTurns {
public:
    void ShowInTurn(UIAnimation& panel, std::function<void()> show) override;
};

}  // namespace dl
