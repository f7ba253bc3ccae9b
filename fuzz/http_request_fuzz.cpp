// The server's request parser, fed the bytes of one connection in pieces the way they arrive.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "http_parser.h"

using dl::HttpLimits;
using dl::HttpParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte sets how many bytes arrive at a time; small limits let the fuzzer reach them.
    const size_t piece = 1 + data[0] % 64;
    HttpLimits limits;
    limits.maxRequestLine = 200;
    limits.maxHeaderLines = 6;
    limits.maxHeaderBytes = 400;
    limits.maxBody = 300;
    HttpParser parser(limits);
    std::string pending;
    size_t at = 1;
    while (true) {
        if (at < size) {
            const size_t n = size - at < piece ? size - at : piece;
            pending.append(reinterpret_cast<const char*>(data) + at, n);
            at += n;
        }
        const size_t before = pending.size();
        const HttpParser::State state = parser.Feed(pending);
        FUZZ_CHECK(pending.size() <= before);
        FUZZ_CHECK(state == parser.Current());
        if (state == HttpParser::State::Failed) {
            const int status = parser.FailureStatus();
            FUZZ_CHECK(status == 400 || status == 413 || status == 414 || status == 431 ||
                       status == 501);
            break;
        }
        if (state == HttpParser::State::Complete) {
            const dl::HttpRequest& request = parser.Request();
            FUZZ_CHECK(!request.method.empty());
            FUZZ_CHECK(request.body.size() <= limits.maxBody);
            FUZZ_CHECK(request.headers.size() <= limits.maxHeaderLines);
            FUZZ_CHECK(request.minorVersion == 0 || request.minorVersion == 1);
            for (const auto& [name, value] : request.headers) {
                FUZZ_CHECK(!name.empty());
                for (char c : name) FUZZ_CHECK(c < 'A' || c > 'Z');  // names are lower case
            }
            parser.Reset();
            continue;  // the next request may already be pending
        }
        if (parser.WantsContinue()) parser.ContinueSent();
        if (at >= size) break;  // waits for bytes that never come
    }
    return 0;
}
