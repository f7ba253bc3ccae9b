#include "score_writer.h"

#include <set>
#include <utility>

#include "secrets.h"
#include "sql_transaction.h"

namespace dl {

std::optional<std::int64_t> ScoreWriter::Add(const std::string& tokenHash, std::int64_t now,
                                             int gameId, const std::string& day,
                                             std::int64_t score) {
    Pending mine{tokenHash, now, gameId, day, score, std::nullopt, nullptr, false};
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
            // The connection may be broken: the next group opens a new one.
            conn_.reset();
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
    if (!conn_) conn_ = pool_.Open();
    SqlConnection& conn = *conn_;
    SqlTransaction tx(conn);
    std::set<std::pair<int, std::string>> changedBoards;
    for (Pending* pending : batch) {
        auto session = conn.Run(
            "SELECT token_hash, user_id FROM sessions WHERE token_hash = $1 AND expires_at > $2",
            {pending->tokenHash, pending->now});
        if (session.empty() || !Secrets::SameText(session[0][0].value_or(""), pending->tokenHash)) {
            continue;
        }
        std::int64_t userId = std::stoll(session[0][1].value_or("0"));
        auto rows = conn.Run(
            "INSERT INTO scores (user_id, game_id, day, score, created_at) "
            "VALUES ($1, $2, $3, $4, $5) RETURNING id",
            {userId, std::int64_t{pending->gameId}, pending->day, pending->score, pending->now});
        std::int64_t id = std::stoll(rows.at(0).at(0).value_or("0"));
        auto best = conn.Run(
            "INSERT INTO daily_best (user_id, game_id, day, score, score_id) "
            "VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (user_id, game_id, day) DO UPDATE SET score = excluded.score, "
            "score_id = excluded.score_id WHERE excluded.score > daily_best.score "
            "RETURNING score_id",
            {userId, std::int64_t{pending->gameId}, pending->day, pending->score, id});
        if (!best.empty()) changedBoards.emplace(pending->gameId, pending->day);
        pending->id = id;
    }
    for (const auto& [gameId, day] : changedBoards) {
        conn.Run(
            "INSERT INTO board_versions (game_id, day, version) VALUES ($1, $2, 1) "
            "ON CONFLICT (game_id, day) DO UPDATE SET version = board_versions.version + 1",
            {std::int64_t{gameId}, day});
    }
    tx.Commit();
    // Before any upload of the group is answered: the next view anywhere asks the database.
    if (!changedBoards.empty()) boards_.Raise();
}

}  // namespace dl
