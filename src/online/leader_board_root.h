#pragma once
// The answer of the leaderboard query.

#include "online/score_datas.h"

namespace dl {

struct LeaderBoardRoot {
    ScoreDatas data;
};

}  // namespace dl
