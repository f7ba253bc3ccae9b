#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "connection_pool.h"

namespace dl {

// A round the server issued a seed for: whose it is, the seed, the coins the player held then.
struct IssuedRound {
    std::uint64_t seed = 0;
    std::int64_t coins = 0;
    std::int64_t issuedAt = 0;
};

// Why a round's score cannot be taken.
enum class RoundRefusal { None, Unknown, Used, Expired };

// The rounds whose seeds the server has issued, each good for one score and for a bounded time.
class RoundStore {
public:
    // Open rounds a player may hold at once; issuing another forgets the oldest.
    static constexpr int kMostOpen = 10;

    explicit RoundStore(ConnectionPool& pool) : pool_(pool) {}

    void Issue(const std::string& id, std::int64_t userId, int gameId, std::uint64_t seed,
               std::int64_t coins, std::int64_t now);
    // The round, while it is unused and young enough for its score; the score's own
    // transaction marks it used (ScoreWriter), so two uploads of one round never both count.
    std::optional<IssuedRound> Find(const std::string& id, std::int64_t userId, int gameId,
                                    std::int64_t now, std::int64_t lifetime, RoundRefusal& why);
    // Marks it used without a score (a refused replay spends the round too).
    void Spend(const std::string& id, std::int64_t userId);
    // Whether plain scores (of clients that send no round) are refused: `choice` ("refuse" or
    // "mark") when given, else what the database keeps.
    bool RefusesUnverified(const std::string& choice);

private:
    ConnectionPool& pool_;
};

}  // namespace dl
