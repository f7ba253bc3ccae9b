/*
 * Parses HTTP/1.0 and 1.1 requests piece by piece as a state machine that can stop at any byte and
 * go on at the next Feed. step_ says which part is expected, and state_ whether to go on, hand
 * over the request or answer with an error. Used bytes are erased from the caller's buffer, so
 * what remains there belongs to later parts or requests. HeadDone chooses between no body, a
 * counted body and chunks. After Complete or Failed, Feed takes nothing more until Reset().
 */
#include "http_parser.h"

#include <cctype>

#include "url_form.h"

namespace dl {

namespace {

// The characters allowed in methods and header names. Space and colon are not among them, so
// "Content-Length : 5" is refused for the space before its colon.
bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimSpace(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// A length of decimal digits only, no larger than `max`.
bool ParseLength(const std::string& text, size_t max, size_t& out, bool& tooLarge) {
    tooLarge = false;
    // Nineteen digits always fit a 64-bit size_t, so the sum below cannot overflow. A longer text
    // is too large if it is all digits (413) and malformed otherwise (400).
    if (text.empty() || text.size() > 19) {
        tooLarge = !text.empty();
        for (char c : text) {
            if (c < '0' || c > '9') tooLarge = false;
        }
        return false;
    }
    size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    // With the default maxBody of 16384, "16385" ends here as too large, while "12a" has already
    // failed above as malformed. out is written only on success.
    if (value > max) {
        tooLarge = true;
        return false;
    }
    out = value;
    return true;
}

}  // namespace

// The limits stay, and the caller's buffer is not touched, so a request that arrived behind the
// last one can be parsed next.
void HttpParser::Reset() {
    state_ = State::NeedMore;
    step_ = Step::RequestLine;
    request_ = HttpRequest{};
    failure_ = 0;
    started_ = false;
    wantsContinue_ = false;
    headerBytes_ = 0;
    bodyLeft_ = 0;
}

HttpParser::State HttpParser::Fail(int status) {
    failure_ = status;
    state_ = State::Failed;
    return state_;
}

// False has two meanings, told apart by state_: still NeedMore when the line is incomplete, Failed
// when it is over the limit. Callers therefore return state_ straight away.
bool HttpParser::TakeLine(std::string& input, std::string& line, size_t limit,
                          int overLimitStatus) {
    size_t end = input.find('\n');
    if (end == std::string::npos) {
        // An unfinished line fails as soon as it passes the limit, so a client that never sends LF
        // cannot make the buffer grow without end.
        if (input.size() > limit) Fail(overLimitStatus);
        return false;
    }
    if (end > limit) {
        Fail(overLimitStatus);
        return false;
    }
    line.assign(input, 0, end);
    input.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool HttpParser::ParseRequestLine(const std::string& line) {
    size_t first = line.find(' ');
    size_t last = line.rfind(' ');
    // Needs two separate spaces and a method before the first. A third space lands in the target:
    // "GET /a b HTTP/1.1" gives "/a b", which the check for spaces and control characters below
    // refuses.
    if (first == std::string::npos || first == last || first == 0) return false;
    request_.method = line.substr(0, first);
    for (char c : request_.method) {
        if (!IsTokenChar(c)) return false;
    }
    std::string target = line.substr(first + 1, last - first - 1);
    std::string version = line.substr(last + 1);
    if (version == "HTTP/1.1") {
        request_.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
        request_.minorVersion = 0;
    } else {
        return false;
    }
    // Only targets that are paths are taken; "*" and full URLs are refused.
    if (target.empty() || target[0] != '/') return false;
    for (char c : target) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    // Split before decoding, so an encoded question mark stays part of the path. The query is kept
    // undecoded for the form parser.
    size_t question = target.find('?');
    request_.rawPath = target.substr(0, question);
    request_.path = UrlForm::Decode(request_.rawPath, false);
    if (question != std::string::npos) request_.query = target.substr(question + 1);
    return true;
}

bool HttpParser::ParseHeader(const std::string& line) {
    // The first colon divides the line, so "Host: a:80" gives "host" and "a:80". A line that
    // begins with white space, as folded headers do, fails the name check.
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string name = line.substr(0, colon);
    for (char c : name) {
        if (!IsTokenChar(c)) return false;
    }
    std::string value = TrimSpace(line.substr(colon + 1));
    for (char c : value) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    // Names are stored in lower case for the lookups. Repeated headers stay separate entries,
    // which HeadDone relies on to count lengths.
    request_.headers.emplace_back(Lower(name), std::move(value));
    return true;
}

HttpParser::State HttpParser::HeadDone() {
    const std::string& encoding = request_.Header("transfer-encoding");
    bool chunked = false;
    if (request_.HasHeader("transfer-encoding")) {
        // Only plain chunked framing is taken; anything else cannot be read safely.
        if (Lower(encoding) != "chunked") return Fail(501);
        // Two framings in one request could disagree on where it ends, and the rest would be read
        // as another request.
        if (request_.HasHeader("content-length")) return Fail(400);
        chunked = true;
    }
    size_t length = 0;
    if (!chunked && request_.HasHeader("content-length")) {
        int lengths = 0;
        for (const auto& header : request_.headers) lengths += header.first == "content-length";
        // Repeated lengths are refused even when they are equal.
        if (lengths > 1) return Fail(400);
        bool tooLarge = false;
        if (!ParseLength(request_.Header("content-length"), limits_.maxBody, length, tooLarge)) {
            return Fail(tooLarge ? 413 : 400);
        }
    }
    // Asked for only when a body is to come; a request without one completes below and needs no
    // interim answer.
    if (Lower(request_.Header("expect")) == "100-continue" && (chunked || length > 0)) {
        wantsContinue_ = true;
    }
    if (chunked) {
        step_ = Step::ChunkSize;
    } else if (length > 0) {
        // ParseLength has already held length to maxBody, so the client cannot make this reserve
        // more.
        request_.body.reserve(length);
        bodyLeft_ = length;
        step_ = Step::Body;
    } else {
        state_ = State::Complete;
    }
    return state_;
}

HttpParser::State HttpParser::Feed(std::string& input) {
    if (!input.empty()) started_ = true;
    std::string line;
    // Each pass handles one line or one run of body bytes. The loop ends when the input runs short
    // or state_ leaves NeedMore.
    while (state_ == State::NeedMore) {
        switch (step_) {
            case Step::RequestLine: {
                // Stray empty lines between requests are allowed.
                if (!TakeLine(input, line, limits_.maxRequestLine, 414)) return state_;
                if (line.empty()) continue;
                if (!ParseRequestLine(line)) return Fail(400);
                step_ = Step::Headers;
                break;
            }
            case Step::Headers:
            case Step::Trailers: {
                // Cannot wrap below zero, because a total above the limit has already failed on
                // the pass before.
                size_t room = limits_.maxHeaderBytes - headerBytes_;
                if (!TakeLine(input, line, room, 431)) return state_;
                // The 2 stands for CR and LF, so "Host: a" counts as 9.
                headerBytes_ += line.size() + 2;
                if (headerBytes_ > limits_.maxHeaderBytes) return Fail(431);
                if (line.empty()) {
                    if (step_ == Step::Trailers) {
                        state_ = State::Complete;
                        return state_;
                    }
                    HeadDone();
                    break;
                }
                // The empty line is handled first, so exactly 100 headers pass under the default
                // limit and the next one gets 431.
                if (request_.headers.size() >= limits_.maxHeaderLines) return Fail(431);
                if (step_ == Step::Trailers) {
                    // Trailers count against the header limits but are not kept.
                    if (line.find(':') == std::string::npos) return Fail(400);
                    break;
                }
                if (!ParseHeader(line)) return Fail(400);
                break;
            }
            case Step::Body: {
                if (input.empty()) return state_;
                // Takes no more than this body needs: with 10 bytes left and 14 in the buffer, 4
                // stay for the next request.
                size_t take = input.size() < bodyLeft_ ? input.size() : bodyLeft_;
                request_.body.append(input, 0, take);
                input.erase(0, take);
                bodyLeft_ -= take;
                if (bodyLeft_ == 0) state_ = State::Complete;
                break;
            }
            case Step::ChunkSize: {
                if (!TakeLine(input, line, 64, 400)) return state_;
                // Drops a chunk extension: "1a;x=y" leaves "1a", which the loop below reads as 1 *
                // 16 + 10 = 26.
                std::string digits = line.substr(0, line.find(';'));
                digits = TrimSpace(digits);
                if (digits.empty() || digits.size() > 8) {
                    // Eight hex digits already pass any body we take.
                    bool hex = !digits.empty();
                    for (char c : digits) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
                    return Fail(hex ? 413 : 400);
                }
                size_t size = 0;
                for (char c : digits) {
                    if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail(400);
                    size =
                        size * 16 + static_cast<size_t>(std::isdigit(static_cast<unsigned char>(c))
                                                            ? c - '0'
                                                            : std::tolower(c) - 'a' + 10);
                }
                // The zero chunk ends the data but not the request, which is complete after the
                // empty line that closes the trailers.
                if (size == 0) {
                    step_ = Step::Trailers;
                    break;
                }
                // Checked on the running total before any of the chunk is read: 10000 bytes held
                // and 7000 announced pass 16384 and give 413.
                if (request_.body.size() + size > limits_.maxBody) return Fail(413);
                bodyLeft_ = size;
                step_ = Step::ChunkData;
                break;
            }
            case Step::ChunkData: {
                if (input.empty()) return state_;
                size_t take = input.size() < bodyLeft_ ? input.size() : bodyLeft_;
                request_.body.append(input, 0, take);
                input.erase(0, take);
                bodyLeft_ -= take;
                if (bodyLeft_ == 0) step_ = Step::ChunkEnd;
                break;
            }
            case Step::ChunkEnd: {
                // Chunk data must be followed directly by a line end. If a chunk announced as 3
                // bytes holds "abcd", the line read here is "d" and the request fails with 400.
                if (!TakeLine(input, line, 2, 400)) return state_;
                if (!line.empty()) return Fail(400);
                step_ = Step::ChunkSize;
                break;
            }
        }
    }
    return state_;
}

}  // namespace dl
