#pragma once
// Diagnostic log: debug, warning and error lines to stderr, capturable by tests.
// Never pass a password, a token or a credential to it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class LogLevel { Debug, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines are kept in memory while capturing (tests, the headless runtime).
    static void StartCapture();
    static void StopCapture();
    static const std::vector<LogLine>& Captured();
    static bool Contains(std::string_view fragment);
    static void ClearCaptured();

    // Debug lines go to stderr only when verbose; warnings and errors always do.
    static void SetVerbose(bool verbose);
    static bool Verbose() { return verbose_; }
    static void SetEcho(bool echo);  // false silences stderr entirely (tests)

private:
    static bool capturing_;
    static bool verbose_;
    static bool echo_;
    static std::vector<LogLine> captured_;
};

}  // namespace dl
