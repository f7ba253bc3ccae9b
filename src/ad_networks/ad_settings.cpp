/*
 * Turns text overrides and JSON into ad settings, and settings back into JSON. Command-line flags
 * and environment variables both end in Apply, which takes a setting name and a text; JSON ends in
 * ApplyJson, which LoadFile feeds from a file. Both edit a copy and assign it back once the whole
 * input is accepted, so the helpers below may stop halfway through a bad input. Order matters,
 * because a later override replaces an earlier one.
 */
#include "ad_networks/ad_settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/log.h"

namespace dl {

namespace {

using nlohmann::json;

// Cuts at commas, trims spaces and tabs around each part and drops blank parts: " a, ,b " gives
// "a" and "b". Blank text gives an empty list, which Apply turns into an error.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) {
        const size_t b = part.find_first_not_of(" \t");
        const size_t e = part.find_last_not_of(" \t");
        if (b != std::string::npos) parts.push_back(part.substr(b, e - b + 1));
    }
    return parts;
}

// The formats a slot names: "all", "a", "b.rewarded", "interstitial" ...
bool Slots(AdSettings& s, const std::string& slot, std::vector<AdFormatSettings*>& out) {
    // A part that is left out stands for all: "b.rewarded" picks one entry, "b" the three formats
    // of that network, "rewarded" that format in both networks, and "all" six entries.
    std::string network = "all", format = "all";
    if (const size_t dot = slot.find('.'); dot != std::string::npos) {
        network = slot.substr(0, dot);
        format = slot.substr(dot + 1);
    } else if (slot == "a" || slot == "b" || slot == "all") {
        network = slot;
    } else {
        format = slot;
    }
    std::vector<AdNetworkSettings*> networks;
    if (network == "a" || network == "all") networks.push_back(&s.a);
    if (network == "b" || network == "all") networks.push_back(&s.b);
    // An unknown network, as in "c.banner", matched neither line above. This check and the next
    // come before the first push, so a refused slot leaves the output list as it was.
    if (networks.empty()) return false;
    const bool known =
        format == "all" || format == "banner" || format == "interstitial" || format == "rewarded";
    if (!known) return false;
    for (AdNetworkSettings* n : networks) {
        // The pointers lead into the settings object passed in and are valid only as long as it
        // lives; Apply passes its working copy and uses them at once.
        if (format == "all" || format == "banner") out.push_back(&n->banner);
        if (format == "all" || format == "interstitial") out.push_back(&n->interstitial);
        if (format == "all" || format == "rewarded") out.push_back(&n->rewarded);
    }
    return true;
}

// Whole seconds with an optional fraction ("2", "2.5"), read digit by digit: the same in every
// locale and every C++ library (some have no from_chars for floating point).
bool ParseSeconds(const std::string& text, float minimum, float& out) {
    double value = 0;
    double scale = 1;
    bool digits = false;
    bool fraction = false;
    for (char c : text) {
        // A second dot fails this test and ends in the refusal below, as do signs, spaces and
        // exponents.
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (fraction) {
                // For "2.5" the value is 2 at the dot; the 5 then lowers the scale to 0.1 and adds
                // 0.5.
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
            // Tested after each digit, so a long row of digits stops early instead of growing
            // without bound. 3600 itself passes, 3600.5 does not.
            if (value > 3600) return false;
        } else {
            return false;
        }
    }
    // Empty text and a lone "." get this far without a digit. The output is written after this
    // check, so a refused text leaves it alone.
    if (!digits || value < minimum) return false;
    out = static_cast<float>(value);
    return true;
}

// Matches the exact lower-case words and leaves the output alone for others, so Apply can try a
// plain word first and then read the same value as a list.
bool ParseFill(const std::string& word, bool& out) {
    if (word == "always") {
        out = true;
        return true;
    }
    if (word == "never") {
        out = false;
        return true;
    }
    return false;
}

json FormatJson(const AdFormatSettings& f) {
    // The JSON library makes an object of a list whose elements are all pairs starting with a
    // string. The keys must stay the ones ReadFormat knows, or ApplyJson would refuse what ToJson
    // wrote.
    return {{"fill", f.fill}, {"failLoad", f.failLoad}, {"failShow", f.failShow}};
}

json NetworkJson(const AdNetworkSettings& n) {
    return {{"initDelay", n.initDelay},
            {"loadDelay", n.loadDelay},
            {"loadError", n.loadError},
            {"banner", FormatJson(n.banner)},
            {"interstitial", FormatJson(n.interstitial)},
            {"rewarded", FormatJson(n.rewarded)}};
}

// Changes the keys that are present and leaves the other fields as they are. Fields are written
// while reading, so a failure at a later key leaves earlier ones changed; the caller must pass a
// copy it can throw away. The path in "where" grows with the nesting, which gives messages such as
// "unknown key a.banner.x".
bool ReadFormat(const json& j, const std::string& where, AdFormatSettings& f, std::string& error) {
    if (!j.is_object()) {
        error = where + " must be an object";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        bool* field = key == "fill"       ? &f.fill
                      : key == "failLoad" ? &f.failLoad
                      : key == "failShow" ? &f.failShow
                                          : nullptr;
        if (!field) {
            error = "unknown key " + where + "." + key;
            return false;
        }
        // Checked before the read because the library throws when a value of another type is
        // fetched as a bool.
        if (!value.is_boolean()) {
            error = where + "." + key + " must be true or false";
            return false;
        }
        *field = value.get<bool>();
    }
    return true;
}

// The JSON counterpart of ParseSeconds, with the same upper limit of 3600; whole numbers and
// fractions both count as numbers.
bool ReadSeconds(const json& j, float minimum, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    // NaN compares false with both limits, so it needs the separate finiteness test.
    if (!std::isfinite(v) || v < minimum || v > 3600) return false;
    out = static_cast<float>(v);
    return true;
}

// Like ReadFormat, merges the given keys into the network and may leave it partly changed on
// failure.
bool ReadNetwork(const json& j, const std::string& where, AdNetworkSettings& n,
                 std::string& error) {
    if (!j.is_object()) {
        error = where + " must be an object";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "initDelay" || key == "loadDelay") {
            // The target is picked by the same key test that let the value in, so one range check
            // and one message serve both delays. Zero is allowed.
            if (!ReadSeconds(value, 0, key == "initDelay" ? n.initDelay : n.loadDelay)) {
                error = where + "." + key + " must be seconds from 0 to 3600";
                return false;
            }
        } else if (key == "loadError") {
            if (!value.is_string()) {
                error = where + ".loadError must be a text";
                return false;
            }
            n.loadError = value.get<std::string>();
        } else if (key == "banner" || key == "interstitial" || key == "rewarded") {
            AdFormatSettings& f = key == "banner"         ? n.banner
                                  : key == "interstitial" ? n.interstitial
                                                          : n.rewarded;
            if (!ReadFormat(value, where + "." + key, f, error)) return false;
        } else {
            error = "unknown key " + where + "." + key;
            return false;
        }
    }
    return true;
}

// The text settings by their JSON keys.
std::vector<std::pair<const char*, std::string AdSettings::*>> TextKeys() {
    // Both ApplyJson and ToJson walk this table, so a text setting added here is read and written
    // alike. The entries are member pointers, which lets one table serve the working copy as well
    // as the object itself.
    return {{"bannerAdUnitId", &AdSettings::bannerAdUnitId},
            {"interstitialAdUnitId", &AdSettings::interstitialAdUnitId},
            {"rewardedAdUnitId", &AdSettings::rewardedAdUnitId},
            {"gameId", &AdSettings::gameId},
            {"defaultPlacementId", &AdSettings::defaultPlacementId},
            {"rewardedPlacementId", &AdSettings::rewardedPlacementId},
            {"bannerPlacementId", &AdSettings::bannerPlacementId},
            {"controlInterstitialAdUnitId", &AdSettings::controlInterstitialAdUnitId},
            {"controlBannerAdUnitId", &AdSettings::controlBannerAdUnitId},
            {"controlGameId", &AdSettings::controlGameId},
            {"controlZoneId", &AdSettings::controlZoneId}};
}

// Pairs an environment variable with the setting name that Apply expects.
struct EnvName {
    const char* variable;
    const char* name;
};
// DOUBLANE_ADS_CONFIG is left out on purpose of order: FromEnvironment loads that file before
// these variables, so they can override it. ApplyEnvironment alone therefore reads no file.
constexpr EnvName kEnvironment[] = {
    {"DOUBLANE_ADS_FILL", "fill"},
    {"DOUBLANE_ADS_FAIL_LOAD", "fail-load"},
    {"DOUBLANE_ADS_FAIL_SHOW", "fail-show"},
    {"DOUBLANE_ADS_LOAD_ERROR", "load-error"},
    {"DOUBLANE_ADS_LOAD_DELAY", "load-delay"},
    {"DOUBLANE_ADS_INIT_DELAY", "init-delay"},
    {"DOUBLANE_ADS_VIDEO_SECONDS", "video-seconds"},
};

}  // namespace

// Picks the branch by name and edits the copy; a failing branch returns before the copy is
// assigned back. The error text is written on failure and left alone on success.
bool AdSettings::Apply(const std::string& name, const std::string& value, std::string& error) {
    AdSettings next = *this;  // all or nothing
    if (name == "fill") {
        bool fill = true;
        if (ParseFill(value, fill)) {
            // A plain word sets all three formats of both networks at once.
            for (AdNetworkSettings* n : {&next.a, &next.b})
                n->banner.fill = n->interstitial.fill = n->rewarded.fill = fill;
        } else {
            const std::vector<std::string> items = SplitList(value);
            if (items.empty()) {
                error = "--ads-fill needs always, never or SLOT=always|never, not '" + value + "'";
                return false;
            }
            // Items work from left to right and unnamed slots keep their fill, so
            // "all=never,b.rewarded=always" leaves an ad in b.rewarded alone.
            for (const std::string& item : items) {
                const size_t eq = item.find('=');
                std::vector<AdFormatSettings*> formats;
                // The test for a missing "=" must come first, since the position is used in the
                // calls after it. Spaces around "=" are not trimmed, so "a = never" is refused.
                if (eq == std::string::npos || !ParseFill(item.substr(eq + 1), fill) ||
                    !Slots(next, item.substr(0, eq), formats)) {
                    error = "--ads-fill: '" + item +
                            "' is not SLOT=always|never (SLOT: all, a, b, banner, "
                            "interstitial, rewarded, a.banner, b.rewarded, ...)";
                    return false;
                }
                for (AdFormatSettings* f : formats) f->fill = fill;
            }
        }
    } else if (name == "fail-load" || name == "fail-show") {
        // Cleared before the list is read, so a new list replaces the earlier one instead of
        // adding to it: "a" followed later by "b.banner" leaves just b.banner failing. With "none"
        // the clearing is all that happens.
        for (AdNetworkSettings* n : {&next.a, &next.b})
            for (AdFormatSettings* f : {&n->banner, &n->interstitial, &n->rewarded})
                (name == "fail-load" ? f->failLoad : f->failShow) = false;
        if (value != "none") {
            const std::vector<std::string> items = SplitList(value);
            if (items.empty()) {
                error = "--ads-" + name + " needs a list of slots or none";
                return false;
            }
            for (const std::string& item : items) {
                std::vector<AdFormatSettings*> formats;
                if (!Slots(next, item, formats)) {
                    error = "--ads-" + name + ": unknown slot '" + item + "'";
                    return false;
                }
                for (AdFormatSettings* f : formats)
                    (name == "fail-load" ? f->failLoad : f->failShow) = true;
            }
        }
    } else if (name == "load-error") {
        if (value.empty()) {
            error = "--ads-load-error needs a message";
            return false;
        }
        next.a.loadError = next.b.loadError = value;
    } else if (name == "load-delay" || name == "init-delay") {
        float seconds = 0;
        if (!ParseSeconds(value, 0, seconds)) {
            error = "--ads-" + name + " needs seconds from 0 to 3600, not '" + value + "'";
            return false;
        }
        if (name == "load-delay")
            next.a.loadDelay = next.b.loadDelay = seconds;
        else
            next.a.initDelay = next.b.initDelay = seconds;
    } else if (name == "video-seconds") {
        // May write straight into the copy, because a refused value returns without keeping it.
        if (!ParseSeconds(value, 0.5f, next.rewardedVideoSeconds)) {
            error = "--ads-video-seconds needs seconds from 0.5 to 3600, not '" + value + "'";
            return false;
        }
    } else if (name == "config") {
        // Loads over the current values, so settings the file does not name survive.
        if (!next.LoadFile(value, error)) return false;
    } else {
        error = "unknown ad setting '" + name + "'";
        return false;
    }
    *this = std::move(next);
    return true;
}

// Compares whole flags, without prefixes or "--flag=value" forms. Each entry after "--ads-" must
// be a name Apply handles, because ApplyFlag passes on that remainder.
bool AdSettings::IsFlag(const std::string& flag) {
    static const char* const kFlags[] = {
        "--ads-fill",       "--ads-fail-load",  "--ads-fail-show",     "--ads-load-error",
        "--ads-load-delay", "--ads-init-delay", "--ads-video-seconds", "--ads-config"};
    for (const char* f : kFlags)
        if (flag == f) return true;
    return false;
}

bool AdSettings::ApplyFlag(const std::string& flag, const std::string& value, std::string& error) {
    if (!IsFlag(flag)) return false;
    // Six is the length of "--ads-", so "--ads-fill" becomes "fill".
    return Apply(flag.substr(6), value, error);
}

void AdSettings::ApplyEnvironment() {
    // Each variable is applied on its own, so a bad one does not stop those after it.
    for (const EnvName& e : kEnvironment) {
        const char* value = std::getenv(e.variable);
        // A variable set to empty text counts as unset; it cannot be used to clear a setting.
        if (!value || !*value) continue;
        std::string error;
        if (!Apply(e.name, value, error))
            Log::Warning(std::string(e.variable) + " ignored: " + error);
    }
}

bool AdSettings::ApplyJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "the ad settings must be a JSON object";
        return false;
    }
    // Nested readers change this copy key by key; when one fails it is dropped with whatever they
    // had already written.
    AdSettings next = *this;
    for (const auto& [key, value] : j.items()) {
        bool done = false;
        // Text keys are looked up first; the flag below keeps a match from reaching the
        // unknown-key error at the end of the chain.
        for (const auto& [textKey, field] : TextKeys()) {
            if (key != textKey) continue;
            // The type test must stay in front, as fetching a string from another JSON type
            // throws.
            if (!value.is_string() || value.get<std::string>().empty()) {
                error = key + " must be a text that is not empty";
                return false;
            }
            next.*field = value.get<std::string>();
            done = true;
        }
        if (done) continue;
        if (key == "a" || key == "b") {
            if (!ReadNetwork(value, key, key == "a" ? next.a : next.b, error)) return false;
        } else if (key == "rewardedVideoSeconds") {
            if (!ReadSeconds(value, 0.5f, next.rewardedVideoSeconds)) {
                error = "rewardedVideoSeconds must be seconds from 0.5 to 3600";
                return false;
            }
        } else if (key == "testMode") {
            if (!value.is_boolean()) {
                error = "testMode must be true or false";
                return false;
            }
            next.testMode = value.get<bool>();
        } else {
            error = "unknown key " + key;
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

bool AdSettings::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the ad settings file " + path;
        return false;
    }
    // The last argument turns parse exceptions off; bad input then comes back as a discarded
    // value, tested next.
    const json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = "the ad settings file " + path + " is not valid JSON";
        return false;
    }
    if (!ApplyJson(j, error)) {
        // Puts the path in front, so the message tells which file holds the bad key.
        error = path + ": " + error;
        return false;
    }
    return true;
}

json AdSettings::ToJson() const {
    json j = {{"a", NetworkJson(a)},
              {"b", NetworkJson(b)},
              {"rewardedVideoSeconds", rewardedVideoSeconds},
              {"testMode", testMode}};
    // Adds the text settings through the same table ApplyJson reads them with.
    for (const auto& [key, field] : TextKeys()) j[key] = this->*field;
    return j;
}

AdSettings AdSettings::FromEnvironment() {
    AdSettings s;
    // A file that fails to load is logged and leaves the defaults, and the single variables still
    // apply. If the file sets a.loadDelay to 3 and DOUBLANE_ADS_LOAD_DELAY is 0, both networks end
    // with 0.
    if (const char* file = std::getenv("DOUBLANE_ADS_CONFIG"); file && *file) {
        std::string error;
        if (!s.LoadFile(file, error)) Log::Warning("DOUBLANE_ADS_CONFIG ignored: " + error);
    }
    s.ApplyEnvironment();
    return s;
}

std::string AdSettings::Usage() {
    return "  --ads-fill FILL         house ads: always, never, or SLOT=always|never,...\n"
           "                          (SLOT: all, a, b, banner, interstitial, rewarded,\n"
           "                          a.banner, b.rewarded, ...)\n"
           "  --ads-fail-load SLOTS   loads of these slots fail (none: no failures)\n"
           "  --ads-fail-show SLOTS   shows of these slots fail (none: no failures)\n"
           "  --ads-load-error TEXT   the message of a failed load\n"
           "  --ads-load-delay S      seconds an ad takes to load\n"
           "  --ads-init-delay S      seconds an ad network takes to start\n"
           "  --ads-video-seconds S   length of a rewarded video\n"
           "  --ads-config FILE       ad settings from a JSON file\n"
           "                          (each also as DOUBLANE_ADS_FILL, ... DOUBLANE_ADS_CONFIG)\n";
}

}  // namespace dl
