#pragma once

#include <cstddef>
#include <string>

#include "http_request.h"

namespace dl {

struct HttpLimits {
    size_t maxRequestLine = 8192;
    size_t maxHeaderLines = 100;
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBody = 16 * 1024;
};

// Reads one request at a time from the bytes of a connection, checking every limit while the
// bytes arrive: nothing past a limit is kept, whether the body has a declared length or comes
// in chunks.
class HttpParser {
public:
    enum class State { NeedMore, Complete, Failed };

    explicit HttpParser(HttpLimits limits) : limits_(limits) {}

    // Takes bytes from the front of `input` (leaving what belongs to a later request).
    State Feed(std::string& input);
    State Current() const { return state_; }
    // Once Complete: the request; Reset() starts the next one.
    HttpRequest& Request() { return request_; }
    // Once Failed: the status to answer with (400, 413, 414, 431, 501).
    int FailureStatus() const { return failure_; }
    // The head has been read and the client waits for "100 Continue" before the body.
    bool WantsContinue() const { return wantsContinue_; }
    void ContinueSent() { wantsContinue_ = false; }
    // Some bytes of the current request have arrived.
    bool Started() const { return started_; }
    void Reset();

private:
    enum class Step { RequestLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };

    State Fail(int status);
    // One line ending in LF (CR before it dropped); false while it has not arrived.
    bool TakeLine(std::string& input, std::string& line, size_t limit, int overLimitStatus);
    bool ParseRequestLine(const std::string& line);
    bool ParseHeader(const std::string& line);
    State HeadDone();

    HttpLimits limits_;
    State state_ = State::NeedMore;
    Step step_ = Step::RequestLine;
    HttpRequest request_;
    int failure_ = 0;
    bool started_ = false;
    bool wantsContinue_ = false;
    size_t headerBytes_ = 0;
    size_t bodyLeft_ = 0;
    bool lineTooLong_ = false;
};

}  // namespace dl
