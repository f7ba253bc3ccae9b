#include "score_writer.h"

#include <set>
#include <utility>

namespace dl {

std::int64_t ScoreWriter::Add(std::int64_t userId, int gameId, const std::string& day,
                              std::int64_t score, std::int64_t now) {
    Pending mine{userId, gameId, day, score, now, 0, nullptr, false};
    std::unique_lock lock(mutex_);
    waiting_.push_back(&mine);
    while (!mine.done) {
        if (writing_) {
            written_.wait(lock);
            continue;
        }
        // No commit is running: this caller writes everything waiting, its own score included.
        writing_ = true;
        std::vector<Pending*> batch;
        batch.swap(waiting_);
        lock.unlock();
        try {
            Write(batch);
        } catch (...) {
            for (Pending* pending : batch) pending->error = std::current_exception();
        }
        lock.lock();
        for (Pending* pending : batch) pending->done = true;
        writing_ = false;
        written_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.id;
}

void ScoreWriter::Write(const std::vector<Pending*>& batch) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    std::set<std::pair<int, std::string>> changedBoards;
    for (Pending* pending : batch) {
        auto rows = conn->Run(
            "INSERT INTO scores (user_id, game_id, day, score, created_at) "
            "VALUES ($1, $2, $3, $4, $5) RETURNING id",
            {pending->userId, std::int64_t{pending->gameId}, pending->day, pending->score,
             pending->now});
        pending->id = std::stoll(rows.at(0).at(0).value_or("0"));
        auto best = conn->Run(
            "INSERT INTO daily_best (user_id, game_id, day, score, score_id) "
            "VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (user_id, game_id, day) DO UPDATE SET score = excluded.score, "
            "score_id = excluded.score_id WHERE excluded.score > daily_best.score "
            "RETURNING score_id",
            {pending->userId, std::int64_t{pending->gameId}, pending->day, pending->score,
             pending->id});
        if (!best.empty()) changedBoards.emplace(pending->gameId, pending->day);
    }
    for (const auto& [gameId, day] : changedBoards) {
        conn->Run(
            "INSERT INTO board_versions (game_id, day, version) VALUES ($1, $2, 1) "
            "ON CONFLICT (game_id, day) DO UPDATE SET version = board_versions.version + 1",
            {std::int64_t{gameId}, day});
    }
    tx.Commit();
}

}  // namespace dl
