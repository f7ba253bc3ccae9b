#pragma once
// The advance mode's saved record, kept as JSON text under "Data" in the local store.

#include <optional>
#include <string>

namespace dl {

struct DataSaveModule {
    int score = 0;
    int bestScore = 0;
    int winCount = 0;
    int levelMax = 0;
    float soundVolume = 1;
    float musicVolume = 1;

    // The six members under their names, in this order.
    std::string ToJson() const;
    // The record in text, or none when the text is not a JSON object whose members (where
    // present) have the record's types. Missing members keep their defaults.
    static std::optional<DataSaveModule> FromJson(const std::string& text);
};

}  // namespace dl
