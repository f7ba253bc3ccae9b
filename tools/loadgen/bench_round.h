#pragma once
// A main-mode round played on the rules alone with the play bot's strategy (drop each block
// where it merges with the most, else on the lowest lane), logged as the game logs it: what the
// server's verified uploads send and replay in the benchmark.

#include <cstdint>

#include "main_mode/rules/round_log.h"

namespace dl {

struct BenchRound {
    RoundLog log;
    int32_t score = 0;
    int landings = 0;
    int64_t lastTick = 0;

    // The round of this seed, one landing every `ticksPerLanding` ticks.
    static BenchRound Play(uint64_t seed, int64_t ticksPerLanding = 40);
};

}  // namespace dl
