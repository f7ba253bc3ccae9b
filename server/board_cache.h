#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace dl {

// The rendered leaderboard answer of each game and day, kept with the version of that day's
// board it was made from. A score that changes a board bumps the version in the database (in
// the upload's own transaction), so every instance sees a stale answer as such.
//
// Each answer also notes the value of the shared counter (SharedCounter) when its version was
// read. While the counter still has that value no board has changed, and the answer is given
// without asking the database; after kTrustFor it is checked against the version row again.
class BoardCache {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMostDays = 64;
    static constexpr std::chrono::seconds kTrustFor{1};

    // The answer whose version was read while the counter had this value, or nothing.
    std::shared_ptr<const std::string> Fresh(int gameId, const std::string& day,
                                             std::uint64_t counter);
    // The answer made from exactly this version, or nothing; `counter` is the counter's value
    // read before the version.
    std::shared_ptr<const std::string> Find(int gameId, const std::string& day,
                                            std::int64_t version, std::uint64_t counter);
    void Keep(int gameId, const std::string& day, std::int64_t version, std::uint64_t counter,
              std::shared_ptr<const std::string> body);

private:
    struct Entry {
        std::int64_t version = -1;
        std::uint64_t counter = 0;
        Clock::time_point checked;
        std::shared_ptr<const std::string> body;
    };
    std::mutex mutex_;
    std::map<std::pair<int, std::string>, Entry> entries_;
};

}  // namespace dl
