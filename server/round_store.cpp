/*
 * Keeps issued rounds as database rows that start open and end up marked used. Issue adds a row,
 * Find checks it without changing it, and Spend closes it when no score is to be written. Because
 * Find leaves the round open, a caller has to follow it with a step that marks the round used.
 */
#include "round_store.h"

#include <string>

#include "sql_transaction.h"

namespace dl {

void RoundStore::Issue(const std::string& id, std::int64_t userId, int gameId, std::uint64_t seed,
                       std::int64_t coins, std::int64_t now) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    // Keeps the nine newest open rounds, so the insert below makes at most ten; equal times are
    // settled by id.
    conn->Run(
        "DELETE FROM rounds WHERE user_id = $1 AND used = 0 AND id NOT IN "
        "(SELECT id FROM rounds WHERE user_id = $1 AND used = 0 "
        "ORDER BY issued_at DESC, id LIMIT $2)",
        {userId, std::int64_t{kMostOpen - 1}});
    // The seed is stored as decimal text because an unsigned 64-bit value can exceed a signed
    // BIGINT.
    conn->Run(
        "INSERT INTO rounds (id, user_id, game_id, seed, coins, issued_at) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        {id, userId, std::int64_t{gameId}, std::to_string(seed), coins, now});
    tx.Commit();
}

std::optional<IssuedRound> RoundStore::Find(const std::string& id, std::int64_t userId, int gameId,
                                            std::int64_t now, std::int64_t lifetime,
                                            RoundRefusal& why) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(
        "SELECT seed, coins, issued_at, used FROM rounds WHERE id = $1 AND user_id = $2 AND "
        "game_id = $3",
        {id, userId, std::int64_t{gameId}});
    if (rows.empty()) {
        why = RoundRefusal::Unknown;
        return std::nullopt;
    }
    if (rows[0][3].value_or("0") != "0") {
        why = RoundRefusal::Used;
        return std::nullopt;
    }
    IssuedRound round{std::stoull(rows[0][0].value_or("0")), std::stoll(rows[0][1].value_or("0")),
                      std::stoll(rows[0][2].value_or("0"))};
    // A round exactly `lifetime` old is expired: with now 1000 and lifetime 100, 900 is refused
    // and 901 passes.
    if (round.issuedAt <= now - lifetime) {
        why = RoundRefusal::Expired;
        return std::nullopt;
    }
    why = RoundRefusal::None;
    return round;
}

void RoundStore::Spend(const std::string& id, std::int64_t userId) {
    auto conn = pool_.Acquire();
    conn->Run("UPDATE rounds SET used = 1 WHERE id = $1 AND user_id = $2", {id, userId});
}

// Any other `choice` defers to the database, where a missing or different value refuses.
bool RoundStore::RefusesUnverified(const std::string& choice) {
    if (choice == "refuse") return true;
    if (choice == "mark") return false;
    auto conn = pool_.Acquire();
    auto rows =
        conn->Run("SELECT value FROM service_settings WHERE name = 'unverified_scores'", {});
    return rows.empty() || rows[0][0].value_or("refuse") != "mark";
}

}  // namespace dl
