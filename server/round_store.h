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
    // Takes the round for its one score: from then on it is used, whatever the replay says.
    std::optional<IssuedRound> Take(const std::string& id, std::int64_t userId, int gameId,
                                    std::int64_t now, std::int64_t lifetime, RoundRefusal& why);
    // Whether plain scores (of clients that send no round) are refused: `choice` ("refuse" or
    // "mark") when given, else what the database keeps.
    bool RefusesUnverified(const std::string& choice);

private:
    ConnectionPool& pool_;
};

}  // namespace dl
