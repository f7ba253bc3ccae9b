#pragma once

#include <cstdint>
#include <string>

namespace dl {

// Writes JSON straight into a text, for the answers served most often: the same bytes the JSON
// library would write for the same values, without building a tree of them first.
class JsonText {
public:
    // Appends `text` as a JSON string (quoted, escaped as the library escapes).
    static void Quote(std::string& out, const std::string& text);
    static void Number(std::string& out, std::int64_t value);
};

}  // namespace dl
