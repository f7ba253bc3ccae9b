#pragma once
// How the two in-process ad networks behave: identifiers, fill, delays, injected failures and the
// length of a rewarded video. Defaults come with the build; a JSON file, the environment and
// command-line flags can override them so that every branch of the ad flows can be played.
//
// Overrides, applied in this order (later ones win):
//   JSON file   DOUBLANE_ADS_CONFIG=FILE or --ads-config FILE (keys as in ToJson())
//   environment DOUBLANE_ADS_FILL, DOUBLANE_ADS_FAIL_LOAD, DOUBLANE_ADS_FAIL_SHOW,
//               DOUBLANE_ADS_LOAD_ERROR, DOUBLANE_ADS_LOAD_DELAY, DOUBLANE_ADS_INIT_DELAY,
//               DOUBLANE_ADS_VIDEO_SECONDS
//   flags       --ads-fill, --ads-fail-load, --ads-fail-show, --ads-load-error,
//               --ads-load-delay, --ads-init-delay, --ads-video-seconds
// Values:
//   fill       "always" | "never" | a list of SLOT=always|never, e.g. "b.rewarded=never,a=never"
//   fail-load  a list of SLOTs whose loads fail (with load-error as the message), or "none"
//   fail-show  a list of SLOTs whose shows fail, or "none"
//   SLOT       all | a | b | banner | interstitial | rewarded | a.banner | b.rewarded | ...
//   delays and the video length are seconds (0 or more; the video at least 0.5).

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace dl {

// One ad format of one network.
struct AdFormatSettings {
    bool fill = true;       // false: there is no ad to give (the load ends without one)
    bool failLoad = false;  // true: loads fail with AdNetworkSettings::loadError
    bool failShow = false;  // true: a loaded ad fails when it is shown
};

struct AdNetworkSettings {
    float initDelay = 0.5f;                    // seconds from Initialize to ready
    float loadDelay = 1.0f;                    // seconds from a load request to its result
    std::string loadError = "Internal error";  // message of an injected load failure
    AdFormatSettings banner;
    AdFormatSettings interstitial;
    AdFormatSettings rewarded;
};

struct AdSettings {
    AdNetworkSettings a;
    AdNetworkSettings b;
    float rewardedVideoSeconds = 5;

    // Network A ad units of the game's wrapper.
    std::string bannerAdUnitId = "doublane-banner";
    std::string interstitialAdUnitId = "doublane-inter";
    std::string rewardedAdUnitId = "doublane-reward";

    // Network B: the game's identifier, test mode, and which placement is which format.
    std::string gameId = "doublane-game";
    bool testMode = false;  // true: the ads say which network and unit they come from
    std::string defaultPlacementId = "video";           // interstitials
    std::string rewardedPlacementId = "rewardedVideo";  // rewarded videos
    std::string bannerPlacementId = "Banner";           // the bottom banner

    // The identifiers of the older counted-interstitial component (its own network A units and
    // its network B game and zone).
    std::string controlInterstitialAdUnitId = "doublane-control-inter";
    std::string controlBannerAdUnitId = "doublane-control-banner";
    std::string controlGameId = "doublane-game";
    std::string controlZoneId = "video";

    // One override by name ("fill", "fail-load", ... as above, or "config" for a JSON file).
    // False with a one-line reason when the name or the value is not understood; nothing is
    // changed then.
    bool Apply(const std::string& name, const std::string& value, std::string& error);
    // A command-line flag: "--ads-fill" and its value. False, without an error, when the flag is
    // not one of ours (the caller goes on with its own flags).
    static bool IsFlag(const std::string& flag);
    bool ApplyFlag(const std::string& flag, const std::string& value, std::string& error);
    // The DOUBLANE_ADS_* variables; a bad value is logged as a warning and ignored.
    void ApplyEnvironment();
    // A JSON object with any of the keys of ToJson(); unknown keys are refused.
    bool ApplyJson(const nlohmann::json& json, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    nlohmann::json ToJson() const;

    // The build's defaults with the environment applied (the JSON file named there first).
    static AdSettings FromEnvironment();

    // The flags' help lines, for the program's usage text.
    static std::string Usage();
};

}  // namespace dl
