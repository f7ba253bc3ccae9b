#pragma once
// Fetches the leaderboard of one day; the answer reaches the screens through the Manager.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"

namespace dl {

class GetLeaderboard : public Behaviour, public SingleInstance<GetLeaderboard> {
public:
    static inline auto& intance = SingleInstance<GetLeaderboard>::instance;

    // date: "yyyy-MM-dd". Returns at once; the query carries no token.
    void GetLeaderBoard(const std::string& date);

private:
    Routine GetScore(std::string date);
};

}  // namespace dl
