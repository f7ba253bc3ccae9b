/*
 * Keeps the outcome of the latest reported write in process-wide state: a flag that is read
 * without locking and an error text guarded by a mutex. Callers sort out statements with IsWrite
 * and report through Succeeded or Failed. LastFailure takes the lock only when the flag is up.
 */
#include "write_health.h"

#include <atomic>
#include <cctype>
#include <mutex>

namespace dl {

namespace {

std::atomic<bool> failing{false};
std::mutex errorMutex;
std::string lastError;

}  // namespace

bool WriteHealth::IsWrite(const std::string& sql) {
    size_t start = 0;
    while (start < sql.size() && std::isspace(static_cast<unsigned char>(sql[start]))) ++start;
    std::string word;
    for (size_t i = start; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]));
         ++i) {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    }
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "COMMIT";
}

void WriteHealth::Succeeded() {
    // Most writes succeed: only a change of state takes the lock.
    if (failing.load(std::memory_order_relaxed)) failing.store(false);
}

void WriteHealth::Failed(const std::string& error) {
    std::lock_guard lock(errorMutex);
    lastError = error;
    // Raised after the text is stored, so a reader that sees the flag finds a message.
    failing.store(true);
}

std::optional<std::string> WriteHealth::LastFailure() {
    if (!failing.load()) return std::nullopt;
    std::lock_guard lock(errorMutex);
    return lastError;
}

}  // namespace dl
