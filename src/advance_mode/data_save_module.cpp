/*
 * Writes the saved record as JSON text and reads it back. Reading is all or nothing: one bad
 * member rejects the whole text, so a caller never gets a half-filled record.
 */
#include "advance_mode/data_save_module.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace dl {

namespace {

using ordered_json = nlohmann::ordered_json;

// True for a missing key, with out left untouched; false only for a value that is present but no
// integer an int can hold.
bool ReadInt(const ordered_json& j, const char* key, int& out) {
    if (!j.contains(key)) return true;
    const ordered_json& v = j.at(key);
    if (!v.is_number_integer()) return false;
    // Parsed non-negative integers are stored unsigned, so the limit is tested before the cast:
    // 3000000000 is refused, not wrapped to a negative.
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

bool ReadFloat(const ordered_json& j, const char* key, float& out) {
    if (!j.contains(key)) return true;
    const ordered_json& v = j.at(key);
    // Whole numbers pass as well, so a volume written as 1 loads.
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

std::string DataSaveModule::ToJson() const {
    ordered_json j;
    j["score"] = score;
    j["bestScore"] = bestScore;
    j["winCount"] = winCount;
    j["levelMax"] = levelMax;
    j["soundVolume"] = soundVolume;
    j["musicVolume"] = musicVolume;
    return j.dump();
}

std::optional<DataSaveModule> DataSaveModule::FromJson(const std::string& text) {
    // The last argument turns a syntax error into a discarded value instead of an exception.
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    DataSaveModule record;
    if (!ReadInt(j, "score", record.score) || !ReadInt(j, "bestScore", record.bestScore) ||
        !ReadInt(j, "winCount", record.winCount) || !ReadInt(j, "levelMax", record.levelMax) ||
        !ReadFloat(j, "soundVolume", record.soundVolume) ||
        !ReadFloat(j, "musicVolume", record.musicVolume))
        return std::nullopt;
    return record;
}

}  // namespace dl
