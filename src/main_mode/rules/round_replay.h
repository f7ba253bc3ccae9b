#pragma once
// Plays a main-mode round again from its seed and its log, with the rules the game plays by,
// and says whether every action was legal when it happened and what the round scored. The
// account server runs it before it keeps a score as verified.

#include <cstdint>
#include <string>

#include "main_mode/rules/round_log.h"

namespace dl {

struct ReplayResult {
    bool ok = false;
    std::string refusal;  // why the log is no round the rules allow, when not ok
    int32_t score = 0;
    int64_t coins = 0;  // the balance at the round's end
    size_t landings = 0;
};

class RoundReplay {
public:
    static constexpr int32_t kReviveCost = 100;  // the first offer of a round costs twice this
    static constexpr int32_t kVideoCoins = 30;   // what a video watched for coins grants
    static constexpr int32_t kMaxScore = 2000000000;

    // `coins` is the balance the player held when the round began; `lastTick` the latest tick
    // an action may carry (the time since the round's seed was issued).
    static ReplayResult Run(uint64_t seed, int64_t coins, const RoundLog& log, int64_t lastTick);
};

}  // namespace dl
