#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "connection_pool.h"

namespace dl {

// Writes round scores in groups: uploads that arrive while a commit is on its way to the disk
// wait and go together in the next transaction, so one disk sync serves many. Each caller
// returns only once its own score is committed.
class ScoreWriter {
public:
    explicit ScoreWriter(ConnectionPool& pool) : pool_(pool) {}

    // Records the score and keeps the player's best of the day; returns the score's id.
    std::int64_t Add(std::int64_t userId, int gameId, const std::string& day, std::int64_t score,
                     std::int64_t now);

private:
    struct Pending {
        std::int64_t userId;
        int gameId;
        std::string day;
        std::int64_t score;
        std::int64_t now;
        std::int64_t id = 0;
        std::exception_ptr error;
        bool done = false;
    };

    void Write(const std::vector<Pending*>& batch);

    ConnectionPool& pool_;
    std::mutex mutex_;
    std::condition_variable written_;
    std::vector<Pending*> waiting_;
    bool writing_ = false;
};

}  // namespace dl
