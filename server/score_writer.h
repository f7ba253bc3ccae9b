#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "connection_pool.h"
#include "shared_counter.h"

namespace dl {

// Writes round scores in groups: uploads that arrive while a commit is on its way to the disk
// wait and go together in the next transaction, so one disk sync serves many. Each caller
// returns only once its own score is committed. The writer keeps a connection of its own, whose
// cache stays warm from one group to the next.
class ScoreWriter {
public:
    // `boards` is raised after each commit that changes a leaderboard.
    ScoreWriter(ConnectionPool& pool, SharedCounter& boards) : pool_(pool), boards_(boards) {}

    // Records the score of the session's player (looked up in the same transaction) and keeps
    // the player's best of the day; returns the score's id, or nothing when the session is
    // unknown or has ended.
    std::optional<std::int64_t> Add(const std::string& tokenHash, std::int64_t now, int gameId,
                                    const std::string& day, std::int64_t score);

private:
    struct Pending {
        const std::string& tokenHash;
        std::int64_t now;
        int gameId;
        const std::string& day;
        std::int64_t score;
        std::optional<std::int64_t> id;
        std::exception_ptr error;
        bool done = false;
    };

    void Write(const std::vector<Pending*>& batch);

    ConnectionPool& pool_;
    SharedCounter& boards_;
    std::unique_ptr<SqlConnection> conn_;  // only the thread writing a group uses it
    std::mutex mutex_;
    std::condition_variable written_;
    std::vector<Pending*> waiting_;
    bool writing_ = false;
};

}  // namespace dl
