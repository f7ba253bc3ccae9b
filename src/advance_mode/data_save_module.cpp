#include "advance_mode/data_save_module.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace dl {

namespace {

using ordered_json = nlohmann::ordered_json;

// Each reader leaves `out` alone and returns false when the member is there but is not a value
// of the member's type and range.
bool ReadInt(const ordered_json& v, int& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    const auto s = v.get<int64_t>();
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(s);
    return true;
}

bool ReadFloat(const ordered_json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // A double beyond the float range has no float: cast, it would become infinity, which JSON
    // cannot hold and the next save would write as null.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// JSON has no infinity or NaN (the library writes null for them): such a value is saved as the
// member's default, so the saved record always reads back.
float Savable(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

std::string DataSaveModule::ToJson() const {
    const DataSaveModule defaults;
    ordered_json j;
    j["score"] = score;
    j["bestScore"] = bestScore;
    j["winCount"] = winCount;
    j["levelMax"] = levelMax;
    j["soundVolume"] = Savable(soundVolume, defaults.soundVolume);
    j["musicVolume"] = Savable(musicVolume, defaults.musicVolume);
    return j.dump();
}

std::optional<DataSaveModule> DataSaveModule::FromJson(const std::string& text,
                                                       std::vector<std::string>* unreadable) {
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    DataSaveModule record;
    const auto read = [&](const char* key, auto& field, auto reader) {
        const auto it = j.find(key);
        if (it == j.end() || reader(*it, field)) return;
        if (unreadable) unreadable->push_back(key);
    };
    read("score", record.score, ReadInt);
    read("bestScore", record.bestScore, ReadInt);
    read("winCount", record.winCount, ReadInt);
    read("levelMax", record.levelMax, ReadInt);
    read("soundVolume", record.soundVolume, ReadFloat);
    read("musicVolume", record.musicVolume, ReadFloat);
    return record;
}

}  // namespace dl
