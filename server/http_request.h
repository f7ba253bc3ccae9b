#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dl {

// One whole request as the connection loop read it: names of headers are lower case, the path
// is percent-decoded (`rawPath` as it came) and the query is kept as it came.
struct HttpRequest {
    std::string method;
    std::string path;
    std::string rawPath;
    std::string query;
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;

    // The first header of that (lower-case) name, or empty.
    const std::string& Header(const std::string& name) const {
        static const std::string none;
        for (const auto& [key, value] : headers) {
            if (key == name) return value;
        }
        return none;
    }
    bool HasHeader(const std::string& name) const {
        for (const auto& header : headers) {
            if (header.first == name) return true;
        }
        return false;
    }
};

}  // namespace dl
