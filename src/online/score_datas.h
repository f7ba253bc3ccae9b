#pragma once
// The entries of one day's leaderboard, in the order the service ranks them.

#include <vector>

#include "online/score.h"

namespace dl {

struct ScoreDatas {
    std::vector<Score> scores;
};

}  // namespace dl
