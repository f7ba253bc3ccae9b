#pragma once

#include <optional>
#include <string>

namespace dl {

// The outcome of the latest write to the database made by this process, so that /healthz can
// tell a store that answers reads but takes no writes (a full disk) from a sound one.
class WriteHealth {
public:
    // Whether a statement changes the database (by its first word).
    static bool IsWrite(const std::string& sql);
    static void Succeeded();
    static void Failed(const std::string& error);
    // The error of the latest write when it failed; nothing when it succeeded or none was made.
    static std::optional<std::string> LastFailure();
};

}  // namespace dl
