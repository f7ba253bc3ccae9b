#pragma once
// What a finished rewarded video grants.

namespace dl {

enum class RewardType {
    Remove3Lines = 0,  // a revive: three rows cleared (main mode) or the advance round goes on
    BonusStar = 1,     // GameStatistic::coinBonus coins
    None = 2,          // nothing
};

}  // namespace dl
