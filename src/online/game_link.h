#pragma once
// What the account service needs from the game it serves. The main mode sits above this layer,
// so app/ implements this over its statistics and game events and hands it to the Manager.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/event.h"

namespace dl {

class GameLink {
public:
    virtual ~GameLink() = default;
    // The best score and the coin balance as the game shows them (their change events fire).
    virtual void SetBestScore(int32_t score) = 0;
    virtual void SetCoins(int32_t coins) = 0;
    // The score of the round that just ended when it was a main-mode round; nothing after an
    // advance-mode round, whose score is not the main mode's.
    virtual std::optional<int32_t> FinishedMainRoundScore() const = 0;
    // What lets the service replay that round: its id (from the service's ticket) and its
    // action log. Nothing for a round the service issued no seed for.
    struct RoundProof {
        std::string round;
        std::string log;
    };
    virtual std::optional<RoundProof> FinishedMainRoundProof() const { return std::nullopt; }
    // Raised once per finished round that is not revived.
    virtual Event<>& RoundOver() = 0;
};

}  // namespace dl
