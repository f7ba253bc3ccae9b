#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "connection_pool.h"
#include "shared_counter.h"

namespace dl {

// Writes round scores in groups on a thread of its own: uploads that arrive while a commit is on
// its way to the disk wait and go together in the next transaction, so one disk sync serves many.
// Each upload is told its result only once its group is committed. The writer keeps a
// connection of its own, whose cache stays warm from one group to the next.
class ScoreWriter {
public:
    // The score's id, or nothing when the session is unknown or has ended; or the error that
    // stopped the group's commit.
    using Done = std::function<void(std::optional<std::int64_t> id, std::exception_ptr error)>;
    static constexpr size_t kMostWaiting = 1024;
    // Tries of one group's transaction when the database gives it up for another's sake.
    static constexpr int kMostTries = 5;

    // `boards` is raised after each commit that changes a leaderboard.
    ScoreWriter(ConnectionPool& pool, SharedCounter& boards);
    ~ScoreWriter();
    ScoreWriter(const ScoreWriter&) = delete;
    ScoreWriter& operator=(const ScoreWriter&) = delete;

    // Queues the score of the session's player (looked up in the group's transaction), to be kept
    // with the player's best of the day; `done` is called on the writer's thread. False at once
    // when kMostWaiting uploads wait already, or the writer has stopped.
    bool Submit(const std::string& tokenHash, std::int64_t now, int gameId, const std::string& day,
                std::int64_t score, Done done);
    // The same, waiting for the result (and for room in the queue). A verified score is one the
    // server has replayed from the round `roundId`, which the group's transaction marks used
    // with it: -1 when another upload used that round meanwhile.
    std::optional<std::int64_t> Add(const std::string& tokenHash, std::int64_t now, int gameId,
                                    const std::string& day, std::int64_t score,
                                    bool verified = false, const std::string& roundId = "");
    // Writes what waits, then ends the thread.
    void Stop();
    // Uploads waiting for the next group; groups committed, and the uploads they held.
    size_t Waiting();
    std::uint64_t Groups() const { return groups_; }
    std::uint64_t Grouped() const { return grouped_; }

private:
    struct Pending {
        std::string tokenHash;
        std::int64_t now;
        int gameId;
        std::string day;
        std::int64_t score;
        Done done;
        std::optional<std::int64_t> id;
        std::int64_t userId = 0;  // 0 while the session is unknown
        bool verified = false;
        std::string roundId = {};  // the replayed round, marked used in the same transaction
    };

    bool Queue(Pending pending, bool bounded);
    void Work();
    void Write(std::vector<Pending>& batch);
    void WriteOnce(std::vector<Pending>& batch);

    ConnectionPool& pool_;
    SharedCounter& boards_;
    std::unique_ptr<SqlConnection> conn_;  // only the writer's thread uses it
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Pending> waiting_;
    bool stopping_ = false;
    std::atomic<std::uint64_t> groups_{0};
    std::atomic<std::uint64_t> grouped_{0};
    std::thread thread_;
};

}  // namespace dl
