/*
 * Holds rendered board answers in one map, keyed by game and day, under one mutex. Fresh answers
 * from the shared counter and the entry's age alone; Find needs the board's version as well, and a
 * match there makes the entry fresh again; Keep stores a newly rendered body.
 */
#include "board_cache.h"

namespace dl {

std::shared_ptr<const std::string> BoardCache::Fresh(int gameId, const std::string& day,
                                                     std::uint64_t counter) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find({gameId, day});
    if (found == entries_.end() || found->second.counter != counter ||
        Clock::now() - found->second.checked > kTrustFor) {
        return nullptr;
    }
    return found->second.body;
}

std::shared_ptr<const std::string> BoardCache::Find(int gameId, const std::string& day,
                                                    std::int64_t version, std::uint64_t counter) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find({gameId, day});
    if (found == entries_.end() || found->second.version != version) return nullptr;
    // The version still matches, so the old body is good for this counter value too, and Fresh can
    // give it for another kTrustFor.
    found->second.counter = counter;
    found->second.checked = Clock::now();
    return found->second.body;
}

void BoardCache::Keep(int gameId, const std::string& day, std::int64_t version,
                      std::uint64_t counter, std::shared_ptr<const std::string> body) {
    std::lock_guard lock(mutex_);
    // Old days are asked for seldom; past the bound the cache starts again.
    if (entries_.size() >= kMostDays && !entries_.count({gameId, day})) entries_.clear();
    entries_[{gameId, day}] = Entry{version, counter, Clock::now(), std::move(body)};
}

}  // namespace dl
