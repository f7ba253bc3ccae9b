/*
 * Plays one round to its end on the rules object, with ticks made up from a fixed step instead of
 * a clock. Each pass spawns if needed, settles a due coin reward or lands the falling block, and
 * logs claims and landings in that order. The loop ends when no block is falling or no lane can
 * take it.
 */
#include "bench_round.h"

#include "main_mode/rules/board_rules.h"

namespace dl {

BenchRound BenchRound::Play(uint64_t seed, int64_t ticksPerLanding) {
    BenchRound out;
    BoardRules rules;
    rules.StartRound(seed);
    int64_t tick = 60;
    for (;;) {
        if (rules.phase() == BoardRules::Phase::AwaitSpawn) rules.Spawn();
        if (rules.phase() == BoardRules::Phase::CoinReward) {
            out.log.Add(tick, RoundAction::Kind::RewardClaim);
            rules.SettleReward();
            continue;
        }
        if (rules.phase() != BoardRules::Phase::Falling) break;
        const int32_t value = rules.falling();
        int best = -1;
        int32_t lane = -1;
        for (int32_t l = 0; l < BoardRules::kLanes; ++l) {
            if (!rules.CanLand(l)) continue;
            const int32_t n = rules.LaneSize(l);
            int merges = n > 0 && rules.lane(l).back().value == value ? 1 : 0;
            for (int32_t side : {l - 1, l + 1}) {
                if (side < 0 || side >= BoardRules::kLanes || rules.LaneSize(side) <= n) continue;
                if (rules.lane(side)[static_cast<size_t>(n)].value == value) ++merges;
            }
            // A merge outweighs nine rows of height: a lane of 2 with one merge scores 1080, an
            // empty lane without one 1000. On a tie the lower lane stays.
            int score = 1000 + merges * 100 - n * 10;
            if (merges == 0 && n + 1 >= BoardRules::kFullLane - 1) score -= 60;
            if (score > best) {
                best = score;
                lane = l;
            }
        }
        if (lane < 0) break;
        rules.Land(lane);
        out.log.Add(tick, RoundAction::Kind::Land, lane);
        ++out.landings;
        tick += ticksPerLanding;
    }
    out.score = rules.score();
    out.lastTick = tick;
    return out;
}

}  // namespace dl
