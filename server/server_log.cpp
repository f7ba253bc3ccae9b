#include "server_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace dl {

namespace {

std::mutex gMutex;

void Write(const char* level, const std::string& line) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::lock_guard lock(gMutex);
    std::fprintf(stderr, "%s.%03dZ %s %s\n", stamp, static_cast<int>(ms), level, line.c_str());
    std::fflush(stderr);
}

// Paths come from the client: keep them printable and short in the log.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 200)) {
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

}  // namespace

void ServerLog::Info(const std::string& line) {
    Write("info", line);
}
void ServerLog::Warning(const std::string& line) {
    Write("warning", line);
}
void ServerLog::Error(const std::string& line) {
    Write("error", line);
}

void ServerLog::Access(const std::string& address, const std::string& method,
                       const std::string& path, int status, double milliseconds) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", milliseconds);
    Write("access", Printable(address) + " " + Printable(method) + " " + Printable(path) + " " +
                        std::to_string(status) + " " + duration);
}

}  // namespace dl
