/*
 * Turns uploads from many threads into grouped transactions run by one writer thread. Submit and
 * Add put an upload in a shared list under the mutex; the thread swaps the whole list out, writes
 * it and then calls each upload's callback. One transaction looks up sessions, spends rounds,
 * inserts scores, updates the daily bests and raises the versions of the boards that changed. A
 * failure that outlasts the retries is reported to the whole group, while an unknown session or a
 * used round affects its own upload alone.
 */
#include "score_writer.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "secrets.h"
#include "sql_transaction.h"

namespace dl {

ScoreWriter::ScoreWriter(ConnectionPool& pool, SharedCounter& boards)
    : pool_(pool), boards_(boards) {
    // Started in the body, once the mutex, list and flags that Work uses have been constructed.
    thread_ = std::thread([this] { Work(); });
}

ScoreWriter::~ScoreWriter() {
    Stop();
}

bool ScoreWriter::Submit(const std::string& tokenHash, std::int64_t now, int gameId,
                         const std::string& day, std::int64_t score, Done done) {
    return Queue(Pending{tokenHash, now, gameId, day, score, std::move(done), std::nullopt}, true);
}

// The callback holds `result` by reference, so this frame must outlive it: get() blocks until the
// writer has answered and rethrows the group's error. Being unbounded, the upload is queued even
// when kMostWaiting others wait.
std::optional<std::int64_t> ScoreWriter::Add(const std::string& tokenHash, std::int64_t now,
                                             int gameId, const std::string& day, std::int64_t score,
                                             bool verified, const std::string& roundId) {
    std::promise<std::optional<std::int64_t>> result;
    auto done = [&result](std::optional<std::int64_t> id, std::exception_ptr error) {
        if (error) {
            result.set_exception(error);
        } else {
            result.set_value(id);
        }
    };
    Pending pending{tokenHash, now, gameId, day, score, done, std::nullopt};
    pending.verified = verified;
    pending.roundId = roundId;
    if (!Queue(std::move(pending), false)) {
        throw std::runtime_error("the score writer has stopped");
    }
    return result.get_future().get();
}

bool ScoreWriter::Queue(Pending pending, bool bounded) {
    {
        std::lock_guard lock(mutex_);
        // Checked under the lock that guards the list, so nothing can be added after Stop has set
        // the flag and the thread's last look at the list is final.
        if (stopping_ || (bounded && waiting_.size() >= kMostWaiting)) return false;
        waiting_.push_back(std::move(pending));
    }
    wake_.notify_one();
    return true;
}

// May be called again, as the destructor does, because a joined thread is no longer joinable. A
// `done` callback must not call it, since a thread cannot join itself.
void ScoreWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

size_t ScoreWriter::Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void ScoreWriter::Work() {
    for (;;) {
        std::vector<Pending> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            // Tests the list and not `stopping_`, so uploads queued before Stop are still written.
            if (waiting_.empty()) return;
            // Everything that arrived during the last commit goes in this one.
            batch.swap(waiting_);
        }
        std::exception_ptr error;
        try {
            Write(batch);
        } catch (...) {
            // The connection may be broken: the next group opens a new one.
            conn_.reset();
            error = std::current_exception();
        }
        // Runs without the lock, so uploads can queue meanwhile, but the next group waits for
        // these callbacks. An exception leaving one would end the process, as nothing on this
        // thread catches it.
        for (Pending& pending : batch) {
            pending.done(error ? std::nullopt : pending.id, error);
        }
    }
}

// Retries only errors marked `retry`, sleeping 2, 4, 6 and 8 ms between the five tries; the fifth
// failure goes up to Work. The counters move only after WriteOnce has returned.
void ScoreWriter::Write(std::vector<Pending>& batch) {
    for (int attempt = 1;; ++attempt) {
        try {
            WriteOnce(batch);
            ++groups_;
            grouped_ += batch.size();
            return;
        } catch (const SqlError& error) {
            if (!error.retry || attempt >= kMostTries) throw;
            // The other transaction holds the rows now; give it a moment to commit.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt));
        }
    }
}

void ScoreWriter::WriteOnce(std::vector<Pending>& batch) {
    if (!conn_) conn_ = pool_.Open();
    SqlConnection& conn = *conn_;
    SqlTransaction tx(conn);
    for (Pending& pending : batch) {
        // A retry gets the same batch, so ids and users left by the failed attempt are cleared
        // first.
        pending.id.reset();
        pending.userId = 0;
        auto session = conn.Run(
            "SELECT token_hash, user_id FROM sessions WHERE token_hash = $1 AND expires_at > $2",
            {pending.tokenHash, pending.now});
        if (session.empty() || !Secrets::SameText(session[0][0].value_or(""), pending.tokenHash)) {
            continue;
        }
        pending.userId = std::stoll(session[0][1].value_or("0"));
    }
    // New score rows take no lock another group waits for: their ids follow arrival, which
    // orders ties on the board.
    std::vector<Pending*> order;
    for (Pending& pending : batch) {
        if (pending.userId == 0) continue;
        // A replayed round's one score: the round is marked used with it, or it came first in
        // another upload.
        if (!pending.roundId.empty() &&
            conn.Run("UPDATE rounds SET used = 1 WHERE id = $1 AND user_id = $2 AND used = 0 "
                     "RETURNING id",
                     {pending.roundId, pending.userId})
                .empty()) {
            // -1 tells the caller that the round was not open for this player. Two uploads of one
            // round in the same group end here too: the first update sets `used`, so the second
            // matches no row. The rest of the group goes on.
            pending.id = -1;
            continue;
        }
        auto rows = conn.Run(
            "INSERT INTO scores (user_id, game_id, day, score, created_at, verified) "
            "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
            {pending.userId, std::int64_t{pending.gameId}, pending.day, pending.score, pending.now,
             std::int64_t{pending.verified ? 1 : 0}});
        pending.id = std::stoll(rows.at(0).at(0).value_or("0"));
        order.push_back(&pending);
    }
    // The day's bests are locked in one order on every instance, so two groups that share
    // players wait for each other rather than deadlock.
    std::stable_sort(order.begin(), order.end(), [](const Pending* a, const Pending* b) {
        return std::tie(a->userId, a->gameId, a->day) < std::tie(b->userId, b->gameId, b->day);
    });
    // The set raises each board once per group, however many bests changed on it, and visits the
    // boards in sorted order, so their rows too are locked in the same order everywhere.
    std::set<std::pair<int, std::string>> changedBoards;
    for (Pending* pending : order) {
        auto best = conn.Run(
            "INSERT INTO daily_best (user_id, game_id, day, score, score_id, verified) "
            "VALUES ($1, $2, $3, $4, $5, $6) "
            "ON CONFLICT (user_id, game_id, day) DO UPDATE SET score = excluded.score, "
            "score_id = excluded.score_id, verified = excluded.verified "
            "WHERE excluded.score > daily_best.score "
            "RETURNING score_id",
            {pending->userId, std::int64_t{pending->gameId}, pending->day, pending->score,
             *pending->id, std::int64_t{pending->verified ? 1 : 0}});
        // No row comes back when the existing best stands, and then the board has not changed.
        if (!best.empty()) changedBoards.emplace(pending->gameId, pending->day);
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
