#pragma once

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
class BoardCache {
public:
    static constexpr size_t kMostDays = 64;

    // The answer made from exactly this version, or nothing.
    std::shared_ptr<const std::string> Find(int gameId, const std::string& day,
                                            std::int64_t version);
    void Keep(int gameId, const std::string& day, std::int64_t version,
              std::shared_ptr<const std::string> body);

private:
    struct Entry {
        std::int64_t version = -1;
        std::shared_ptr<const std::string> body;
    };
    std::mutex mutex_;
    std::map<std::pair<int, std::string>, Entry> entries_;
};

}  // namespace dl
