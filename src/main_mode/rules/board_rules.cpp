#include "main_mode/rules/board_rules.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace dl {

void BoardRules::StartRound(uint64_t seed) {
    *this = BoardRules{};
    blocks_.Seed(seed);
    next_ = Draw();
}

int32_t BoardRules::Draw() {
    return int32_t{1} << blocks_.Range(1, 5);
}

Steps BoardRules::Spawn() {
    Steps out;
    out.ok = Spawn(&out.steps);
    return out;
}

bool BoardRules::Spawn(std::vector<BoardStep>* out) {
    if (phase_ == Phase::Over) return false;
    falling_ = next_;
    next_ = Draw();
    phase_ = Phase::Falling;
    ++spawns_;
    if (out) {
        BoardStep s;
        s.kind = BoardStep::Kind::Spawn;
        s.value = falling_;
        s.next = next_;
        s.score = score_;
        out->push_back(s);
    }
    return true;
}

bool BoardRules::CanLand(int32_t lane) const {
    if (falling_ == 0 || lane < 0 || lane >= kLanes) return false;
    const LaneStack& stack = this->lane(lane);
    // A full lane takes only a block of its top value, which merges into it at once.
    return static_cast<int32_t>(stack.size()) < kFullLane || stack.back().value == falling_;
}

Steps BoardRules::Land(int32_t lane) {
    Steps out;
    out.ok = Land(lane, &out.steps);
    return out;
}

bool BoardRules::Land(int32_t lane, std::vector<BoardStep>* out) {
    if (!CanLand(lane)) return false;
    Block b{nextId_++, falling_};
    falling_ = 0;
    LaneStack& stack = lanes_[static_cast<size_t>(lane)];
    stack.push_back(b);
    if (out) {
        BoardStep land;
        land.kind = BoardStep::Kind::Land;
        land.at = {lane, static_cast<int32_t>(stack.size()) - 1};
        land.value = b.value;
        land.score = score_;
        out->push_back(land);
    }
    Resolve({lane, static_cast<int32_t>(stack.size()) - 1}, out);
    return true;
}

BoardRules::Where BoardRules::Find(int32_t id) const {
    if (id == 0) return {};
    for (int32_t l = 0; l < kLanes; ++l) {
        const LaneStack& stack = lane(l);
        for (size_t r = 0; r < stack.size(); ++r)
            if (stack[r].id == id) return {l, static_cast<int32_t>(r)};
    }
    return {};
}

void BoardRules::Resolve(Where w, std::vector<BoardStep>* out) {
    // The chain's figures are kept in locals while it runs (a replay of a round spends most of
    // its time in this loop) and written back when it ends.
    int32_t score = score_;
    int32_t steps = chainSteps_;
    int32_t best = chainBest_;
    int32_t special = specialBlock_;
    bool specialCase = specialCase_;
    for (;;) {
        LaneStack& stack = lanes_[static_cast<size_t>(w.lane)];
        const size_t row = static_cast<size_t>(w.row);
        const int32_t value = stack[row].value;
        // A block grows only up to the largest value: beyond it nothing more is taken in.
        const int32_t room = kMaxExponent - Exponent(value);

        // The block under the growing one, then the blocks beside it in its own row, left lane
        // first. A block that takes a chain over may carry blocks; those take no part.
        std::array<LaneCell, 3> taken{};
        std::array<int32_t, 2> settling{};
        int32_t k = 0;
        int32_t settled = 0;
        const bool movesDown = row > 0 && room > 0 && stack[row - 1].value == value;
        if (movesDown) taken[static_cast<size_t>(k++)] = {w.lane, w.row - 1};
        for (int32_t n : {w.lane - 1, w.lane + 1}) {
            if (n < 0 || n >= kLanes) continue;
            const LaneStack& side = lane(n);
            if (side.size() <= row) continue;
            if (side[row].value == value && k < room) {
                taken[static_cast<size_t>(k++)] = {n, w.row};
                // The block resting on it falls into the gap: it may merge once the growing
                // block can merge no more (a later side overwrites an earlier one).
                if (side.size() > row + 1) special = side[row + 1].id;
            }
            settling[static_cast<size_t>(settled++)] = n;
        }

        if (k == 0 && specialCase) {
            specialCase = false;
            const Where s = Find(special);
            special = 0;
            if (s.lane >= 0) {
                if (out) {
                    BoardStep handover;
                    handover.kind = BoardStep::Kind::Handover;
                    handover.at = {s.lane, s.row};
                    handover.value = lane(s.lane)[static_cast<size_t>(s.row)].value;
                    handover.score = score;
                    out->push_back(handover);
                }
                w = s;
                continue;
            }
        }

        if (k == 0) {
            score_ = score;
            chainSteps_ = steps;
            chainBest_ = best;
            specialBlock_ = special;
            specialCase_ = specialCase;
            EndChain(w, value, out);
            return;
        }

        const int32_t grown = int32_t{1} << (Exponent(value) + k);
        stack[row].value = grown;
        score = SaturatingAdd(score, grown);
        ++steps;
        ++merges_;
        best = std::max(best, grown);
        if (out) {
            BoardStep step;
            step.kind = BoardStep::Kind::Merge;
            step.at = {w.lane, w.row};
            step.absorbed.assign(taken.begin(), taken.begin() + k);
            step.movesDown = movesDown;
            step.settling.assign(settling.begin(), settling.begin() + settled);
            step.value = grown;
            step.score = score;
            out->push_back(std::move(step));
        }
        // The blocks taken in go, the highest row first so the rows named stay true; what
        // rested on them (and on the one below) comes down a row.
        for (int32_t i = k - 1; i >= 0; --i) {
            LaneStack& from = lanes_[static_cast<size_t>(taken[static_cast<size_t>(i)].lane)];
            from.erase(static_cast<size_t>(taken[static_cast<size_t>(i)].row));
        }
        if (movesDown) --w.row;  // into the place of the one below
        specialCase = true;
    }
}

void BoardRules::EndChain(Where at, int32_t mainValue, std::vector<BoardStep>* out) {
    longestChain_ = std::max(longestChain_, chainSteps_);
    lastCombo_ = chainSteps_;
    chainSteps_ = 0;
    // The highest milestone of the chain, whichever block carries it now.
    const int32_t value = std::max(mainValue, chainBest_);
    chainBest_ = 0;
    lastCoins_ = 0;
    const uint32_t sizes = LaneSizes();
    if (startReward_ <= Exponent(value)) {
        startReward_ = Exponent(value) + 1;
        lastEnd_ = ChainEnd::CoinReward;
        lastCoins_ = RewardCoins(value);
        phase_ = Phase::CoinReward;
    } else if (sizes & (1u << kWarningLane)) {
        lastEnd_ = ChainEnd::Warning;
        phase_ = Phase::AwaitSpawn;
    } else if (sizes & (1u << kFullLane)) {
        lastEnd_ = ChainEnd::ReviveOffer;
        phase_ = Phase::ReviveOffer;
    } else {
        lastEnd_ = ChainEnd::NextBlock;
        phase_ = Phase::AwaitSpawn;
    }
    if (!out) return;
    BoardStep end;
    end.kind = BoardStep::Kind::EndChain;
    end.at = {at.lane, at.row};
    end.value = value;
    end.score = score_;
    end.combo = lastCombo_;
    end.coins = lastCoins_;
    end.end = lastEnd_;
    out->push_back(end);
}

uint32_t BoardRules::LaneSizes() const {
    uint32_t sizes = 0;
    for (const LaneStack& l : lanes_) sizes |= 1u << l.size();
    return sizes;
}

void BoardRules::Remove(Where at, Steps& out) {
    BoardStep s;
    s.kind = BoardStep::Kind::Remove;
    s.at = {at.lane, at.row};
    s.value = lane(at.lane)[static_cast<size_t>(at.row)].value;
    s.score = score_;
    out.steps.push_back(s);
}

Steps BoardRules::Cannon(int32_t laneIndex, int32_t row) {
    if (laneIndex < 0 || laneIndex >= kLanes || row < 0 || row >= LaneSize(laneIndex))
        return {false, {}};
    Steps out;
    Remove({laneIndex, row}, out);
    LaneStack& stack = lanes_[static_cast<size_t>(laneIndex)];
    stack.erase(static_cast<size_t>(row));
    return out;
}

Steps BoardRules::HammerColumn(int32_t laneIndex) {
    if (laneIndex < 0 || laneIndex >= kLanes) return {false, {}};
    Steps out;
    LaneStack& stack = lanes_[static_cast<size_t>(laneIndex)];
    for (int32_t r = 0; r < static_cast<int32_t>(stack.size()); ++r) Remove({laneIndex, r}, out);
    stack.clear();
    return out;
}

Steps BoardRules::HammerNumber(int32_t value) {
    Steps out;
    for (int32_t l = 0; l < kLanes; ++l)
        for (int32_t r = 0; r < LaneSize(l); ++r)
            if (lane(l)[static_cast<size_t>(r)].value == value) Remove({l, r}, out);
    for (LaneStack& l : lanes_) l.erase_if([value](const Block& b) { return b.value == value; });
    return out;
}

Steps BoardRules::ClearTopRows() {
    int32_t h = -1;
    for (int32_t l = 0; l < kLanes; ++l) h = std::max(h, LaneSize(l) - 1);
    // Below row 3 the whole board goes; else the three highest rows, which leaves no gap.
    const int32_t from = h < 3 ? 0 : h - 2;
    Steps out;
    for (int32_t l = 0; l < kLanes; ++l) {
        for (int32_t r = from; r < LaneSize(l); ++r) Remove({l, r}, out);
        LaneStack& stack = lanes_[static_cast<size_t>(l)];
        stack.truncate(static_cast<size_t>(from));
    }
    if (phase_ == Phase::ReviveOffer) phase_ = Phase::AwaitSpawn;
    return out;
}

void BoardRules::SettleReward() {
    if (phase_ == Phase::CoinReward) phase_ = Phase::AwaitSpawn;
}

void BoardRules::GiveUp() {
    phase_ = Phase::Over;
}

void BoardRules::Place(int32_t laneIndex, int32_t value) {
    if (laneIndex < 0 || laneIndex >= kLanes) return;
    lanes_[static_cast<size_t>(laneIndex)].push_back({nextId_++, value});
}

int32_t BoardRules::Exponent(int32_t value) {
    if (value <= 1) return 0;
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(value))) - 1;
}

int32_t BoardRules::SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

}  // namespace dl
