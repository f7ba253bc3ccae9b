/*
 * Sends each line to two independent places: a list in memory while capturing, and stderr while
 * echo is on. Debug(), Warning() and Error() all go through Write(), which applies the static
 * switches. Stopping a capture keeps its lines until ClearCaptured().
 */
#include "platform/services/log.h"

#include <cstdio>

namespace dl {

bool Log::capturing_ = false;
bool Log::verbose_ = false;
bool Log::echo_ = true;
std::vector<LogLine> Log::captured_;

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Captured before the filters below, so tests see debug lines even when verbose is off.
    if (capturing_) captured_.push_back({level, std::string(text)});
    if (!echo_ || (level == LogLevel::Debug && !verbose_)) return;
    const char* tag = level == LogLevel::Debug     ? "debug"
                      : level == LogLevel::Warning ? "warning"
                                                   : "error";
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void Log::StartCapture() {
    capturing_ = true;
}
void Log::StopCapture() {
    capturing_ = false;
}
const std::vector<LogLine>& Log::Captured() {
    return captured_;
}
void Log::ClearCaptured() {
    captured_.clear();
}

bool Log::Contains(std::string_view fragment) {
    for (const auto& line : captured_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::SetVerbose(bool verbose) {
    verbose_ = verbose;
}
void Log::SetEcho(bool echo) {
    echo_ = echo;
}

}  // namespace dl
