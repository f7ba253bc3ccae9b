/*
 * Sends the score query for a day and polls it once a frame in a routine, so the caller goes on at
 * once. The answer is stored in the Manager first, and then an event tells listeners whether there
 * is a new list to read.
 */
#include "online/get_leaderboard.h"

#include "online/manager.h"
#include "platform/services/log.h"
#include "platform/services/url_escape.h"

namespace dl {

void GetLeaderboard::GetLeaderBoard(const std::string& date) {
    StartRoutine(GetScore(date));
}

Routine GetLeaderboard::GetScore(std::string date) {
    ServiceCall call = Manager::Get(
        "score/view?game_id=" + std::to_string(Manager::GameID.get()) + "&date=" + UrlEscape(date),
        false);
    while (!call.Done()) co_await NextFrame{};
    const HttpResponse& answer = call.Response();
    if (Manager::Failed(answer)) {
        // Guests without a reachable service meet this after every round: a debug line only.
        Log::Debug("Getting the leaderboard failed: " + Manager::FailureText(answer));
        Manager::ActionOnGetLeaderboardFail.Invoke();
        co_return;
    }
    Manager* m = Manager::instance;
    // An unreadable list counts as a failure too; boardRoot then keeps the last list that could be
    // read.
    if (!m || !m->leaderboarData(answer.body)) {
        Manager::ActionOnGetLeaderboardFail.Invoke();
        co_return;
    }
    Manager::ActionOnGetLeaderboardSuccess.Invoke();
}

}  // namespace dl
