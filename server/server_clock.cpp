/*
 * Keeps one time zone for the whole process and turns epoch seconds into calendar days in it. The
 * zone lives in the TZ variable and the C library's state, which UseTimeZone sets and Format reads
 * through localtime_r; Today is Format applied to Now.
 */
#include "server_clock.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace dl {

bool ServerClock::UseTimeZone(const std::string& zone) {
    if (!zone.empty()) {
        // glibc falls back to UTC for a name it cannot find, so look for the zone file first.
        if (zone.find("..") != std::string::npos || zone.front() == '/') return false;
        const char* dir = std::getenv("TZDIR");
        std::filesystem::path file =
            std::filesystem::path(dir ? dir : "/usr/share/zoneinfo") / zone;
        std::error_code error;
        // A folder such as "Europe" is refused as well as a missing name; with the error code, a
        // failed lookup gives false instead of throwing.
        if (!std::filesystem::is_regular_file(file, error)) return false;
        setenv("TZ", zone.c_str(), 1);
    }
    tzset();
    return true;
}

std::string ServerClock::ZoneName() {
    const char* tz = std::getenv("TZ");
    if (tz && *tz) return *tz == ':' ? std::string(tz + 1) : std::string(tz);
    std::error_code error;
    std::filesystem::path link = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) {
        std::string target = link.string();
        auto at = target.find("zoneinfo/");
        // "zoneinfo/" is 9 characters long, so "/usr/share/zoneinfo/Europe/Berlin" gives
        // "Europe/Berlin".
        if (at != std::string::npos) return target.substr(at + 9);
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    if (file >> name && !name.empty()) return name;
    return "localtime";
}

std::int64_t ServerClock::Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string ServerClock::Today() {
    return Format(Now());
}

std::string ServerClock::Format(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace dl
