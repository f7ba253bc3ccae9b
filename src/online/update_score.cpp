/*
 * Reacts to a round's end by uploading the score and refreshing the day's leaderboard. The order
 * matters: after an upload the list is requested only once the service has answered, so that it
 * can include the new score. Rounds with nothing to upload ask for the list directly.
 */
#include "online/update_score.h"

#include <optional>

#include "online/game_link.h"
#include "online/get_leaderboard.h"
#include "online/manager.h"
#include "platform/services/log.h"

namespace dl {

namespace {

std::optional<int> RoundScore() {
    Manager* m = Manager::instance;
    if (!m || !m->game) return std::nullopt;
    return m->game->FinishedMainRoundScore();
}

void RefreshLeaderboard() {
    if (GetLeaderboard* board = GetLeaderboard::intance) board->GetLeaderBoard(Manager::Today());
}

}  // namespace

void UpdateScore::OnCreate() {
    if (Manager* m = Manager::instance; m && m->game)
        onRoundOver_ = m->game->RoundOver().Join([this] { OnGameStateChange(); });
}

void UpdateScore::OnGameStateChange() {
    // This tests whether a score is present, not its value: a main round that ended on 0 is still
    // uploaded.
    if (Manager::isLogedIn && RoundScore()) {
        SendScore();
        return;
    }
    RefreshLeaderboard();
}

void UpdateScore::SendScore() {
    // Asked again because SendScore is public and can be called without the check above; with no
    // score it does nothing.
    if (const std::optional<int> score = RoundScore()) StartRoutine(UpdateScoreToServer(*score));
}

Routine UpdateScore::UpdateScoreToServer(int score) {
    ServiceCall call = Manager::Post(
        "score",
        {{"score", std::to_string(score)}, {"game_id", std::to_string(Manager::GameID.get())}},
        true);
    while (!call.Done()) co_await NextFrame{};
    const HttpResponse& answer = call.Response();
    if (Manager::Failed(answer)) {
        Log::Error("Uploading the score failed: " + Manager::FailureText(answer));
        co_return;
    }
    Log::Debug("Score uploaded: " + answer.body);
    RefreshLeaderboard();
}

}  // namespace dl
