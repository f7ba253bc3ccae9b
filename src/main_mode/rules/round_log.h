#pragma once
// What the player did in one main-mode round, each action with the tick (1/60 s since the
// round began) it happened on: enough, with the round's seed, to play the round again. It is
// written as compact text (a few bytes per action, URL-safe base64) for an upload.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dl {

struct RoundAction {
    enum class Kind : uint8_t {
        Land = 0,          // a: the lane the block in play came to rest on
        Cannon = 1,        // a, b: lane and row of the block shot away
        HammerColumn = 2,  // a: the lane cleared
        HammerNumber = 3,  // a: log2 of the value cleared
        RewardClaim = 4,   // a milestone's coins taken
        RewardTriple = 5,  // a milestone's coins taken three times over, for a video
        RewardClose = 6,   // a milestone closed without its coins
        VideoCoins = 7,    // a video watched for coins (on a milestone or a revive offer)
        ReviveCoins = 8,   // a: the coins paid for a revive
        ReviveVideo = 9,   // a revive for a video
    };
    int64_t tick = 0;
    Kind kind = Kind::Land;
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const RoundAction&) const = default;
};

class RoundLog {
public:
    static constexpr int64_t kTicksPerSecond = 60;
    // The longest log text taken, some 4,500 actions (a long round has a few hundred); it
    // keeps an upload within the server's 16 KiB request body.
    static constexpr size_t kMaxText = 15 * 1024;

    std::vector<RoundAction> actions;

    void Add(int64_t tick, RoundAction::Kind kind, int32_t a = 0, int32_t b = 0) {
        actions.push_back({tick, kind, a, b});
    }
    void Clear() { actions.clear(); }

    std::string Encode() const;
    // The log of an encoded text, or nothing (with the reason) when the text is no main-mode
    // log of this format: another game's, damaged or too long.
    static std::optional<RoundLog> Decode(const std::string& text, std::string* why = nullptr);
};

}  // namespace dl
