#pragma once

#include <map>
#include <string>

namespace dl {

// Percent-decoding of paths, queries and URL-encoded form bodies.
class UrlForm {
public:
    // %XX becomes the byte; a '%' without two hex digits stays as it is. With `plusIsSpace`
    // (queries and forms) '+' becomes a space.
    static std::string Decode(const std::string& text, bool plusIsSpace);
    // Adds the name=value pairs of a query or form to `fields`; the first of a repeated name wins.
    static void ParseInto(const std::string& text, std::map<std::string, std::string>& fields);
};

}  // namespace dl
