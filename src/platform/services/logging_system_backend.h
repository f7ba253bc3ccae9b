#pragma once
// The system backend of the headless runtime and tests: writes a debug line for each request.

#include "platform/services/system_backend.h"

namespace dl {

// Opening a URL succeeds; a share succeeds with the result "Saved" (the file stays where it is);
// a vibration only logs.
class LoggingSystemBackend : public SystemBackend {
public:
    bool OpenUrl(const std::string& url) override;
    void ShareFile(const std::string& path, const std::string& subject, const std::string& text,
                   ShareCallback done) override;
    void Vibrate(int milliseconds) override;
};

}  // namespace dl
