/*
 * Reads the system clock and turns epoch seconds into local calendar days. UseTimeZone sets the
 * process-wide TZ variable that Format's conversion depends on, and Today is simply Format applied
 * to Now.
 */
#include "server_clock.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace dl {

bool ServerClock::UseTimeZone(const std::string& zone) {
    if (!zone.empty()) {
        // glibc falls back to UTC for a name it cannot find, so look for the zone file first.
        if (zone.find("..") != std::string::npos || zone.front() == '/') return false;
        const char* dir = std::getenv("TZDIR");
        std::filesystem::path file =
            std::filesystem::path(dir ? dir : "/usr/share/zoneinfo") / zone;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) return false;
        setenv("TZ", zone.c_str(), 1);
    }
    tzset();
    return true;
}

std::int64_t ServerClock::Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string ServerClock::Today() {
    return Format(Now());
}

// The same second can fall on different days: 0 gives 1970-01-01 in UTC but 1969-12-31 in New
// York.
std::string ServerClock::Format(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace dl
