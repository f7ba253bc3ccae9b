#pragma once

#include <string>

namespace dl {

// Timestamped lines on stderr, one writer at a time. Callers never pass a password, token or code.
// Access lines are buffered and written together (see Flush); the others go out at once.
class ServerLog {
public:
    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
    // One answered request.
    struct AccessEntry {
        std::string address;
        std::string method;
        std::string path;
        std::string requestId;
        std::string userAgent;
        int status = 0;
        double milliseconds = 0;
        size_t bytes = 0;     // of the answer's body
        std::string outcome;  // e.g. "refused" for a login answered 200 with a failure text
    };
    static void Access(const AccessEntry& entry);
    // Writes the buffered access lines; the connection loop calls it whenever it is idle.
    static void Flush();
};

}  // namespace dl
