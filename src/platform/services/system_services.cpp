/*
 * Requests to the operating system are first appended to static record lists and then forwarded to
 * whichever backend is current. OpenUrl puts a filter between the two steps, so a refused URL is
 * still recorded but does not reach the backend. The records grow until ClearRecords empties them,
 * and that call leaves the installed backend in place.
 */
#include "platform/services/system_services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/services/log.h"
#include "platform/services/logging_system_backend.h"
#include "platform/services/user_folders.h"

namespace dl {

SystemBackend* SystemServices::backend_ = nullptr;
std::vector<std::string> SystemServices::openedUrls_;
std::vector<int> SystemServices::vibrations_;
std::vector<ShareRecord> SystemServices::shares_;

SystemBackend& SystemServices::Backend() {
    // Built on the first call, so there is a backend to return even before SetBackend has run.
    static LoggingSystemBackend logging;
    return backend_ ? *backend_ : logging;
}

void SystemServices::SetBackend(SystemBackend* backend) {
    backend_ = backend;
}

bool SystemServices::IsAllowedUrl(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Looks at the whole URL, not just the scheme. Bytes from 0x80 up pass, so UTF-8 text is not
    // rejected here.
    const bool control =
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (control) return false;
    if (scheme == "mailto") return url.size() > colon + 1;
    if (scheme == "http" || scheme == "https")
        return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    return false;
}

bool SystemServices::OpenUrl(const std::string& url) {
    openedUrls_.push_back(url);
    if (!IsAllowedUrl(url)) {
        Log::Warning("Refused to open a URL that is not http, https or mailto: " + url);
        OnOpenFailed.Invoke(url);
        return false;
    }
    if (Backend().OpenUrl(url)) return true;
    OnOpenFailed.Invoke(url);
    return false;
}

void SystemServices::ShareFile(const std::string& path, const std::string& subject,
                               const std::string& text, ShareCallback done) {
    shares_.push_back({path, subject, text});
    Backend().ShareFile(path, subject, text, std::move(done));
}

void SystemServices::Vibrate(int milliseconds) {
    // Clamped before recording, so the record and the backend get the same number.
    milliseconds = std::max(milliseconds, 0);
    vibrations_.push_back(milliseconds);
    Backend().Vibrate(milliseconds);
}

void SystemServices::ClearRecords() {
    openedUrls_.clear();
    vibrations_.clear();
    shares_.clear();
}

std::string SystemServices::CacheDir() {
    return UserFolders::GameFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace dl
