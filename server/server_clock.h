#pragma once

#include <cstdint>
#include <string>

namespace dl {

// The server's time: seconds since the epoch and the local calendar day that scores belong to.
class ServerClock {
public:
    // Makes `zone` (an IANA name such as "Europe/Berlin"; empty keeps the system's) the zone
    // of every day the server names. Call before any thread starts. False for an unknown zone.
    static bool UseTimeZone(const std::string& zone);
    // The name of the zone in use: the one given, else TZ, else the system's /etc/localtime
    // (or /etc/timezone); "localtime" when none of them names one.
    static std::string ZoneName();

    static std::int64_t Now();
    // Today as yyyy-MM-dd.
    static std::string Today();
    static std::string Format(std::int64_t seconds);
};

}  // namespace dl
