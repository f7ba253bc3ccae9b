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
    // method, path, status and time taken by one request.
    static void Access(const std::string& address, const std::string& method,
                       const std::string& path, int status, double milliseconds);
    // Writes the buffered access lines; the connection loop calls it whenever it is idle.
    static void Flush();
};

}  // namespace dl
