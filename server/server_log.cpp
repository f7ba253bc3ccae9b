#include "server_log.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace dl {

namespace {

// Access lines wait in this buffer until the connection loop is idle, the buffer is this full or
// its first line this old; every other line goes out at once, after what waits before it.
constexpr size_t kMostBuffered = 32 * 1024;
constexpr auto kOldest = std::chrono::milliseconds(100);

std::mutex gMutex;
std::string gBuffer;
std::chrono::steady_clock::time_point gFirstBuffered;

void WriteOut() {
    size_t sent = 0;
    while (sent < gBuffer.size()) {
        ssize_t n = ::write(STDERR_FILENO, gBuffer.data() + sent, gBuffer.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // nowhere to write: the lines are dropped
        sent += static_cast<size_t>(n);
    }
    gBuffer.clear();
}

void Write(const char* level, const std::string& line, bool now) {
    auto clock = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    size_t size = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(stamp + size, sizeof stamp - size, ".%03dZ ", static_cast<int>(ms));
    std::lock_guard lock(gMutex);
    if (gBuffer.empty()) gFirstBuffered = std::chrono::steady_clock::now();
    gBuffer += stamp;
    gBuffer += level;
    gBuffer += ' ';
    // One entry, one line: a database error may come with DETAIL and HINT lines of its own.
    for (char c : line) gBuffer += c == '\n' || c == '\r' ? ' ' : c;
    gBuffer += '\n';
    if (now || gBuffer.size() >= kMostBuffered ||
        std::chrono::steady_clock::now() - gFirstBuffered > kOldest) {
        WriteOut();
    }
}

// Paths come from the client: keep them printable and short in the log.
void AppendPrintable(std::string& out, const std::string& text) {
    size_t end = text.size() < 200 ? text.size() : 200;
    for (size_t i = 0; i < end; ++i) {
        char c = text[i];
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
}

}  // namespace

void ServerLog::Info(const std::string& line) {
    Write("info", line, true);
}
void ServerLog::Warning(const std::string& line) {
    Write("warning", line, true);
}
void ServerLog::Error(const std::string& line) {
    Write("error", line, true);
}

void ServerLog::Access(const AccessEntry& entry) {
    // address method path status time bytes id=ID agent="..." [outcome]
    std::string line;
    line.reserve(entry.address.size() + entry.path.size() + entry.userAgent.size() + 64);
    AppendPrintable(line, entry.address);
    line += ' ';
    AppendPrintable(line, entry.method);
    line += ' ';
    AppendPrintable(line, entry.path);
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %.1fms %zub id=", entry.status, entry.milliseconds,
                  entry.bytes);
    line += tail;
    AppendPrintable(line, entry.requestId);
    std::string agent = entry.userAgent.substr(0, 120);
    for (char& c : agent) c = c == '"' ? '\'' : c;
    line += " agent=\"";
    AppendPrintable(line, agent);
    line += '"';
    if (!entry.outcome.empty()) {
        line += ' ';
        line += entry.outcome;
    }
    Write("access", line, false);
}

void ServerLog::Flush() {
    std::lock_guard lock(gMutex);
    if (!gBuffer.empty()) WriteOut();
}

}  // namespace dl
