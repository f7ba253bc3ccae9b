#pragma once
// The account service's view of the game: the main mode's statistics and game events.

#include "online/game_link.h"
#include "platform/core/component.h"

namespace dl {

class MainModeLink : public Component, public GameLink {
public:
    void SetBestScore(int32_t score) override;
    void SetCoins(int32_t coins) override;
    std::optional<int32_t> FinishedMainRoundScore() const override;
    std::optional<RoundProof> FinishedMainRoundProof() const override;
    Event<>& RoundOver() override;
};

}  // namespace dl
