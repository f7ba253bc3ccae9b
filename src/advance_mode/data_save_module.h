#pragma once
// The advance mode's saved record, kept as JSON text under "Data" in the local store.

#include <optional>
#include <string>
#include <vector>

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
    // The record in text, or none when the text is not a JSON object. A member that is missing,
    // or is not a value of its type and range, keeps its default; the names of the latter are
    // added to `unreadable` when given. One bad member never costs the others.
    static std::optional<DataSaveModule> FromJson(const std::string& text,
                                                  std::vector<std::string>* unreadable = nullptr);
};

}  // namespace dl
