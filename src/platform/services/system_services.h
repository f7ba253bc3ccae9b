#pragma once
// Class-wide access to the operating system: open a URL, share a file, vibrate, the cache folder.

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/services/system_backend.h"

namespace dl {

struct ShareRecord {
    std::string path;
    std::string subject;
    std::string text;
};

// Every call is recorded (whatever the backend), so the headless runtime and tests can see what
// the game asked for. Only http, https and mailto URLs are opened; anything else is refused with
// a warning, so a stray text can never launch a local program or file.
class SystemServices {
public:
    // False, and OnOpenFailed raised, when nothing opened the URL (no browser or mail program
    // installed, or a URL refused).
    static bool OpenUrl(const std::string& url);
    static inline ClassWideEvent<const std::string&> OnOpenFailed;
    static void ShareFile(const std::string& path, const std::string& subject,
                          const std::string& text, ShareCallback done);
    static void Vibrate(int milliseconds);  // negative counts as 0
    // Copy and paste; never recorded (a copied text may be private).
    static void SetClipboardText(const std::string& text) { Backend().SetClipboardText(text); }
    static std::string ClipboardText() { return Backend().ClipboardText(); }

    // $XDG_CACHE_HOME/doublane, or ~/.cache/doublane (not created here); empty when there is no
    // home folder to put it in (see UserFolders).
    static std::string CacheDir();

    static void SetBackend(SystemBackend* backend);  // nullptr restores the logging default
    static SystemBackend& Backend();

    static const std::vector<std::string>& OpenedUrls() { return openedUrls_; }
    static const std::vector<int>& Vibrations() { return vibrations_; }
    static const std::vector<ShareRecord>& Shares() { return shares_; }
    static void ClearRecords();

    static bool IsAllowedUrl(const std::string& url);

private:
    static SystemBackend* backend_;
    static std::vector<std::string> openedUrls_;
    static std::vector<int> vibrations_;
    static std::vector<ShareRecord> shares_;
};

}  // namespace dl
