#include "online/update_score.h"

#include <optional>

#include "online/game_link.h"
#include "online/get_leaderboard.h"
#include "online/manager.h"
#include "online/upload_queue.h"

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
    // Taken or kept for later, the round's score has had its try: the day's list comes now,
    // so the game-over panel never waits on an upload that cannot get through.
    onSettled_ = UploadQueue::Settled.Join([this](const std::string& path, bool) {
        if (path != "score" || !refreshDue_) return;
        refreshDue_ = false;
        RefreshLeaderboard();
    });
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
    const std::optional<int> score = RoundScore();
    UploadQueue* queue = UploadQueue::instance;
    if (!score || !queue) return;
    refreshDue_ = true;
    HttpFormFields fields{{"score", std::to_string(*score)},
                          {"game_id", std::to_string(Manager::GameID.get())}};
    // A round the service issued the seed for goes with its log, for the service to replay.
    if (const auto proof = Manager::instance->game->FinishedMainRoundProof()) {
        fields.push_back({"round", proof->round});
        fields.push_back({"log", proof->log});
    }
    queue->Add("score", fields);
}

}  // namespace dl
