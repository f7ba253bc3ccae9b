#pragma once
// The web service settings that come with each build.

#include <cstddef>
#include <string>

#include "online/service_address.h"

namespace dl {

struct ServiceSettings {
    // Base of every request path: this build's unless the player chose another (see
    // service_address.h).
    std::string serverURL = ServiceAddress::BuiltIn();
    int gameId = 3;
    // A request that cannot connect, or has not been answered in full, within these many
    // seconds fails as a transport failure, so no waiting overlay stays up for ever.
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 30;
    // The largest answer read; a longer one fails as a transport failure. The longest real
    // answer (100 leaderboard entries with 32-letter names) is under 16 KiB; at this cap the
    // reading and parsing of one answer stays a few milliseconds, inside a frame.
    size_t maxAnswerBytes = 64u << 10;
};

}  // namespace dl
