#pragma once
// The main mode's rules on plain state: five lanes of values, the block in play and the next one,
// merge chains, score, coin milestones, power-ups and the revive clearance. One call per action
// returns what happened as plain steps; the board scene plays them, the server replays them.
// No scene, clock or service: the blocks come from the round's own seeded stream.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "main_mode/rules/board_step.h"
#include "main_mode/rules/lane_stack.h"
#include "platform/core/pcg32.h"

namespace dl {

class BoardRules {
public:
    static constexpr int32_t kLanes = 5;
    static constexpr int32_t kTotalLine = 7;     // rows per lane, the entry row included
    static constexpr int32_t kFullLane = 6;      // a lane of this many blocks is full
    static constexpr int32_t kWarningLane = 5;   // one less: the warning plays
    static constexpr int32_t kMaxExponent = 30;  // 2^30, the largest power of two an int32 holds
    static constexpr int32_t kFirstReward = 10;  // the first coin milestone is 2^10
    static constexpr int32_t kCannonPrice = 200;
    static constexpr int32_t kHammerColPrice = 400;
    static constexpr int32_t kHammerNumsPrice = 800;

    enum class Phase {
        AwaitSpawn,   // the next block is due
        Falling,      // a block is in play
        CoinReward,   // a milestone waits for the player's choice
        ReviveOffer,  // a lane is full: revive or give up
        Over,
    };

    using Block = LaneBlock;

    // A new round: an empty board, score 0, the first milestone at 1024 and the next block's
    // value drawn from a stream seeded with the round's seed.
    void StartRound(uint64_t seed);

    // The block in play comes: it takes the next value and a new next value is drawn. A block
    // already in play is replaced (only a test or the debug value does that).
    Steps Spawn();
    bool Spawn(std::vector<BoardStep>* out);
    // The block in play lands on a lane (dropped or at the end of its fall), and its chain runs.
    // Refused (no steps, ok false) when no block is in play, or the lane is full with another
    // value on top.
    Steps Land(int32_t lane);
    // The same, writing its steps to `out` when given (a replay needs only the state after).
    bool Land(int32_t lane, std::vector<BoardStep>* out);
    // How the last chain ended, and the coins its milestone grants.
    ChainEnd lastChainEnd() const { return lastEnd_; }
    int32_t lastChainCoins() const { return lastCoins_; }
    // Whether the block in play may land on this lane now.
    bool CanLand(int32_t lane) const;

    // Power-ups, which remove placed blocks without scoring. The price is the caller's to charge.
    Steps Cannon(int32_t lane, int32_t row);  // one block; the blocks above it fall
    Steps HammerColumn(int32_t lane);         // a whole lane
    Steps HammerNumber(int32_t value);        // every block of one value
    // The revive clearance: the top three occupied rows of the whole board go.
    Steps ClearTopRows();
    // Settles a coin milestone (claimed, tripled or closed): the next block is due.
    void SettleReward();
    // The revive offer is declined or ran out.
    void GiveUp();

    // The value the next block will have; the debug value overrides the stream.
    void ForceNext(int32_t value) { next_ = value; }
    // Lays a block on top of a lane, as a board in the middle of a round has it (a lane of
    // LaneStack::kCapacity blocks takes no more).
    void Place(int32_t lane, int32_t value);
    void SetScore(int32_t score) { score_ = score; }

    Phase phase() const { return phase_; }
    int32_t score() const { return score_; }
    int32_t next() const { return next_; }
    int32_t falling() const { return falling_; }  // 0 when no block is in play
    int32_t startReward() const { return startReward_; }
    const LaneStack& lane(int32_t i) const { return lanes_[static_cast<size_t>(i)]; }
    int32_t LaneSize(int32_t i) const { return static_cast<int32_t>(lane(i).size()); }
    int32_t merges() const { return merges_; }
    int32_t longestChain() const { return longestChain_; }
    int32_t spawns() const { return spawns_; }

    // log2 of a power of two.
    static int32_t Exponent(int32_t value);
    // Coins of a milestone reached on a block of this value: 5 per doubling.
    static int32_t RewardCoins(int32_t value) { return Exponent(value) * 5; }
    static int32_t SaturatingAdd(int32_t a, int32_t b);

private:
    struct Where {
        int32_t lane = -1;
        int32_t row = -1;
    };
    Where Find(int32_t id) const;
    int32_t Draw();
    // One merge step on a block and every step after it, to the end of the chain.
    void Resolve(Where main, std::vector<BoardStep>* out);
    void EndChain(Where at, int32_t mainValue, std::vector<BoardStep>* out);
    void Remove(Where at, Steps& out);
    // The sizes the lanes have now, one bit each: bit n is set when some lane holds n blocks.
    uint32_t LaneSizes() const;

    std::array<LaneStack, kLanes> lanes_{};
    Pcg32 blocks_;
    Phase phase_ = Phase::AwaitSpawn;
    int32_t next_ = 2;
    int32_t falling_ = 0;
    int32_t score_ = 0;
    int32_t startReward_ = kFirstReward;
    int32_t nextId_ = 1;
    // The chain under way: whether a step continues it, the block that fell into a gap beside
    // it (tried when the growing block can merge no more), its steps and its largest value.
    bool specialCase_ = false;
    int32_t specialBlock_ = 0;
    int32_t chainSteps_ = 0;
    int32_t chainBest_ = 0;
    int32_t merges_ = 0;
    int32_t longestChain_ = 0;
    int32_t spawns_ = 0;
    ChainEnd lastEnd_ = ChainEnd::NextBlock;
    int32_t lastCoins_ = 0;
    int32_t lastCombo_ = 0;
};

}  // namespace dl
