#pragma once
// The account service's ticket for a main-mode round a logged-in player begins: the seed of its
// blocks and the round's id, which the score's upload names so the service can replay it.

#include <cstdint>
#include <optional>
#include <string>

#include "online/service_call.h"

namespace dl {

struct RoundTicket {
    std::string round;
    uint64_t seed = 0;

    // Asks the service for one (request "round").
    static ServiceCall Ask();
    // The ticket of an answer, or nothing when the request failed or the answer holds none.
    static std::optional<RoundTicket> Read(const HttpResponse& answer);
};

}  // namespace dl
