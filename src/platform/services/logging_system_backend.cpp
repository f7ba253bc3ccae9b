/*
 * Answers each request with a debug line through Log and does nothing else, so callers see success
 * without any outside effect.
 */
#include "platform/services/logging_system_backend.h"

#include "platform/services/log.h"

namespace dl {

bool LoggingSystemBackend::OpenUrl(const std::string& url) {
    Log::Debug("Open URL: " + url);
    return true;
}

void LoggingSystemBackend::ShareFile(const std::string& path, const std::string& subject,
                                     const std::string& text, ShareCallback done) {
    Log::Debug("Share file: " + path + " (subject \"" + subject + "\", text \"" + text + "\")");
    // Calling an empty std::function throws, hence the test; done runs before ShareFile returns.
    if (done) done(true, "Saved");
}

void LoggingSystemBackend::Vibrate(int milliseconds) {
    Log::Debug("Vibrate: " + std::to_string(milliseconds) + " ms");
}

}  // namespace dl
