#pragma once
// Reads what can still be read of a damaged settings file, one entry at a time.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dl {

// The settings file is {"entries": {"<key>": {"<type>": <value>}, ...}, "format": 1}. A file
// cut off on the way, with a bad byte in one entry or with garbage after its end does not parse
// as a whole, yet every entry outside the damage does: this walks the file member by member and
// parses each entry on its own, so the damage costs only the entries it touches. Never throws,
// whatever the bytes.
class StoreSalvage {
public:
    struct Result {
        // The entries that parse as JSON, in file order, bytes that are not UTF-8 in their texts
        // replaced by U+FFFD; what they hold is for the store to judge.
        std::vector<std::pair<std::string, nlohmann::json>> entries;
        // Keys that could be read but whose entry could not; entries without a readable key
        // are only counted.
        std::vector<std::string> unreadableKeys;
        size_t unreadableWithoutKey = 0;
        // The "format" member, when it could be read.
        std::optional<nlohmann::json> format;
    };

    static Result Read(const std::string& text);

    // `text` with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
    static std::string ValidUtf8(const std::string& text);
};

}  // namespace dl
