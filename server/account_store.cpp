/*
 * Turns each request for stored state into SQL on a connection borrowed from the pool, with values
 * bound as parameters and the answer's text fields turned back into numbers and strings. Changes
 * that must stand or fall together, such as a new account with its code and mail, share one
 * SqlTransaction, and a refused change returns before Commit. Many yes-or-no answers come from one
 * conditional UPDATE with RETURNING: a row came back, so this caller won, which also settles races
 * between server instances. Scores pass straight to the ScoreWriter, and a changed leaderboard
 * shows in its board_versions row and the shared counter.
 */
#include "account_store.h"

#include "field_rules.h"
#include "schema.h"
#include "secrets.h"
#include "server_clock.h"

namespace dl {

namespace {

// OneUser reads these columns by position, so a column added or moved here needs the same change
// there. The text ends in WHERE and each caller supplies the condition.
constexpr const char* kUserColumns =
    "SELECT id, username, email, password_hash, status, installation_gift_claimed, "
    "daily_gift_day FROM users WHERE ";

// Activation codes stay valid until used.
constexpr std::int64_t kNeverExpires = 253402300799;

// A NULL column reads as 0; text that is not a number makes std::stoll throw.
std::int64_t Int(const std::optional<std::string>& field) {
    return field ? std::stoll(*field) : 0;
}

// A NULL column and an empty text read alike, so a user who never took a daily gift has an empty
// dailyGiftDay.
std::string Text(const std::optional<std::string>& field) {
    return field ? *field : std::string();
}

// Works on the caller's connection so that the mail belongs to the caller's transaction: no mail
// goes out for an account or code that was not committed. With next_try_at set to now, the first
// try is due at once.
void QueueMail(SqlConnection& conn, const std::string& sealed, std::int64_t now) {
    conn.Run("INSERT INTO mail_queue (sealed, next_try_at, tries) VALUES ($1, $2, 0)",
             {sealed, now});
}

}  // namespace

void AccountStore::Migrate() {
    auto conn = pool_.Acquire();
    Schema::Migrate(*conn);
}

bool AccountStore::Healthy() {
    auto conn = pool_.Acquire();
    return conn->Healthy();
}

// Sets a column to its own value but still goes through a full write and commit. There is no
// result to test: a failure can reach the caller only as an exception.
void AccountStore::ProbeWrite() {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    conn->Run("UPDATE schema_version SET version = version", {});
    tx.Commit();
}

// The condition becomes part of the SQL text, so it must be a fixed string such as those of the
// three callers below; what comes from a request belongs in `key`, bound as $1.
std::optional<UserRecord> AccountStore::OneUser(const std::string& where, const SqlValue& key) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(std::string(kUserColumns) + where, {key});
    if (rows.empty()) return std::nullopt;
    const SqlRow& row = rows[0];
    UserRecord user;
    user.id = Int(row[0]);
    user.username = Text(row[1]);
    user.email = Text(row[2]);
    user.passwordHash = Text(row[3]);
    user.status = static_cast<int>(Int(row[4]));
    user.installationGiftClaimed = Int(row[5]) != 0;
    user.dailyGiftDay = Text(row[6]);
    return user;
}

// The key must already be in the form CreateUser stores, that is passed through FieldRules::Lower,
// or an existing account is not found.
std::optional<UserRecord> AccountStore::UserByName(const std::string& usernameKey) {
    return OneUser("username_key = $1", usernameKey);
}

std::optional<UserRecord> AccountStore::UserByEmail(const std::string& emailKey) {
    return OneUser("email_key = $1", emailKey);
}

std::optional<UserRecord> AccountStore::UserById(std::int64_t id) {
    return OneUser("id = $1", id);
}

NewUserResult AccountStore::CreateUser(const std::string& username, const std::string& email,
                                       const std::string& passwordHash,
                                       const std::string& activationCode, std::int64_t now,
                                       const std::string& sealedMail) {
    const std::string usernameKey = FieldRules::Lower(username);
    const std::string emailKey = FieldRules::Lower(email);
    // Looks for the name first, so when both the name and the address are taken the answer is
    // UsernameTaken. It is used before the insert and again after a clash.
    auto taken = [&](SqlConnection& conn) -> std::optional<NewUserResult> {
        if (!conn.Run("SELECT id FROM users WHERE username_key = $1", {usernameKey}).empty()) {
            return NewUserResult::UsernameTaken;
        }
        if (!conn.Run("SELECT id FROM users WHERE email_key = $1", {emailKey}).empty()) {
            return NewUserResult::EmailTaken;
        }
        return std::nullopt;
    };
    // Acquired outside the try block so that the second look can use the same connection. The
    // transaction lives inside the block and has ended by the time the handler runs; PostgreSQL
    // would refuse further queries in a transaction whose insert had failed.
    auto conn = pool_.Acquire();
    try {
        SqlTransaction tx(*conn);
        if (auto result = taken(*conn)) return *result;
        auto rows = conn->Run(
            "INSERT INTO users (username, username_key, email, email_key, password_hash, "
            "created_at) VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
            {username, usernameKey, email, emailKey, passwordHash, now});
        std::int64_t id = Int(rows.at(0)[0]);
        // Needs the id from the insert above, because the code's hash is made from the user's id
        // and the code together. With tries_left at 0, SpendTry refuses this row, so activation
        // codes cannot go through it.
        conn->Run(
            "INSERT INTO codes (user_id, purpose, code_hash, expires_at, tries_left) "
            "VALUES ($1, 'activate', $2, $3, 0)",
            {id, Secrets::CodeHash(id, activationCode), kNeverExpires});
        QueueMail(*conn, sealedMail, now);
        tx.Commit();
        return NewUserResult::Created;
    } catch (const SqlError& error) {
        // Another request took the name or address between our look and our insert.
        if (!error.duplicate) throw;
    }
    // Names the field that clashed, now that the other request's row can be seen. If neither is
    // found any more, the answer falls back to UsernameTaken.
    if (auto result = taken(*conn)) return *result;
    return NewUserResult::UsernameTaken;
}

// The hash must be made the same way as the one later given to Session and AddScore. A session
// belongs to one game as well as one user.
void AccountStore::CreateSession(const std::string& tokenHash, std::int64_t userId, int gameId,
                                 std::int64_t expiresAt) {
    auto conn = pool_.Acquire();
    conn->Run(
        "INSERT INTO sessions (token_hash, user_id, game_id, expires_at) VALUES ($1, $2, $3, $4)",
        {tokenHash, userId, std::int64_t{gameId}, expiresAt});
}

// A session ends at the very second of expires_at: with 1000 stored, it is found at 999 and not at
// 1000. Housekeeping deletes by the same boundary.
std::optional<SessionRecord> AccountStore::Session(const std::string& tokenHash, std::int64_t now) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(
        "SELECT token_hash, user_id, game_id FROM sessions WHERE token_hash = $1 AND expires_at > "
        "$2",
        {tokenHash, now});
    // The hash is compared once more by Secrets::SameText, so a row counts only if both the
    // database and this test find it equal.
    if (rows.empty() || !Secrets::SameText(Text(rows[0][0]), tokenHash)) return std::nullopt;
    return SessionRecord{Int(rows[0][1]), static_cast<int>(Int(rows[0][2]))};
}

// Retiring the old codes, adding the new one and queueing its mail are one transaction, so a
// failure midway cannot leave the account with its old code retired and no new one.
void AccountStore::ReplaceResetCode(std::int64_t userId, const std::string& codeHash,
                                    std::int64_t expiresAt, int tries,
                                    const std::string& sealedMail) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    conn->Run("UPDATE codes SET used = 1 WHERE user_id = $1 AND purpose = 'reset' AND used = 0",
              {userId});
    conn->Run(
        "INSERT INTO codes (user_id, purpose, code_hash, expires_at, tries_left) "
        "VALUES ($1, 'reset', $2, $3, $4)",
        {userId, codeHash, expiresAt, std::int64_t{tries}});
    QueueMail(*conn, sealedMail, ServerClock::Now());
    tx.Commit();
}

// Returns the newest code even if it is used, expired or out of tries; the caller has to look at
// those fields. The highest id counts as newest.
std::optional<CodeRecord> AccountStore::LatestCode(std::int64_t userId,
                                                   const std::string& purpose) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(
        "SELECT id, code_hash, expires_at, tries_left, used FROM codes "
        "WHERE user_id = $1 AND purpose = $2 ORDER BY id DESC LIMIT 1",
        {userId, purpose});
    if (rows.empty()) return std::nullopt;
    const SqlRow& row = rows[0];
    return CodeRecord{Int(row[0]), Text(row[1]), Int(row[2]), static_cast<int>(Int(row[3])),
                      Int(row[4]) != 0};
}

// The test and the decrement are one statement, so parallel guesses cannot share a try. A code
// made with 5 tries gives true five times and false on the sixth call. True means only that a try
// was paid for, not that the code was right.
bool AccountStore::SpendTry(std::int64_t codeId, std::int64_t now) {
    auto conn = pool_.Acquire();
    return !conn->Run(
                    "UPDATE codes SET tries_left = tries_left - 1 "
                    "WHERE id = $1 AND tries_left > 0 AND used = 0 AND expires_at > $2 RETURNING "
                    "id",
                    {codeId, now})
                .empty();
}

// Of two requests with the same code, only the one that flips `used` goes on. Expiry and tries are
// not tested here but in SpendTry, and the caller must pass the user the code belongs to.
bool AccountStore::ResetPassword(std::int64_t codeId, std::int64_t userId,
                                 const std::string& passwordHash) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    if (conn->Run("UPDATE codes SET used = 1 WHERE id = $1 AND used = 0 RETURNING id", {codeId})
            .empty()) {
        return false;
    }
    conn->Run("UPDATE users SET password_hash = $2 WHERE id = $1", {userId, passwordHash});
    conn->Run("DELETE FROM sessions WHERE user_id = $1", {userId});
    tx.Commit();
    return true;
}

// The code, the status and the board versions change in one transaction. Board leaves out accounts
// with status 0, so this is the moment the player's stored scores become visible. A board without
// a version row gets version 1, and one at version 4 goes to 5.
bool AccountStore::Activate(std::int64_t codeId, std::int64_t userId) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    if (conn->Run("UPDATE codes SET used = 1 WHERE id = $1 AND used = 0 RETURNING id", {codeId})
            .empty()) {
        return false;
    }
    conn->Run("UPDATE users SET status = 1 WHERE id = $1", {userId});
    // The account's scores join the boards of their days now: those boards have changed.
    bool scored = !conn->Run(
                           "INSERT INTO board_versions (game_id, day, version) "
                           "SELECT DISTINCT game_id, day, 1 FROM daily_best WHERE user_id = $1 "
                           "ON CONFLICT (game_id, day) DO UPDATE SET "
                           "version = board_versions.version + 1 RETURNING version",
                           {userId})
                       .empty();
    tx.Commit();
    // Raised only after the commit, so that whoever reacts to the counter finds the new versions
    // in the database. An account without scores changes no board and raises nothing.
    if (scored) boards_.Raise();
    return true;
}

ItemRecord AccountStore::Items(std::int64_t userId, int gameId) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(
        "SELECT destroy1_blocks, remove1_columns, remove3_line, coin FROM items "
        "WHERE user_id = $1 AND game_id = $2",
        {userId, std::int64_t{gameId}});
    // A player with no row yet has zero of everything; the row first appears with SetItems or a
    // gift.
    if (rows.empty()) return {};
    return ItemRecord{Int(rows[0][0]), Int(rows[0][1]), Int(rows[0][2]), Int(rows[0][3])};
}

// Replaces all four amounts with the given ones, adding nothing to what is stored, so the record
// passed must be complete.
void AccountStore::SetItems(std::int64_t userId, int gameId, const ItemRecord& items) {
    auto conn = pool_.Acquire();
    conn->Run(
        "INSERT INTO items (user_id, game_id, destroy1_blocks, remove1_columns, remove3_line, "
        "coin) "
        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_id, game_id) DO UPDATE SET "
        "destroy1_blocks = excluded.destroy1_blocks, remove1_columns = excluded.remove1_columns, "
        "remove3_line = excluded.remove3_line, coin = excluded.coin",
        {userId, std::int64_t{gameId}, items.destroy1Blocks, items.remove1Columns,
         items.remove3Line, items.coin});
}

namespace {

// Takes the claim's connection instead of acquiring its own, which would put the coins outside the
// claim's transaction. The sum is made in SQL, so two additions at once both count, and it stops
// at FieldRules::kMaxItem: a balance 10 below the limit that gains 20 ends at the limit.
void AddCoins(SqlConnection& conn, std::int64_t userId, int gameId, std::int64_t coins) {
    conn.Run(
        "INSERT INTO items (user_id, game_id, coin) VALUES ($1, $2, $3) "
        "ON CONFLICT (user_id, game_id) DO UPDATE SET coin = CASE "
        "WHEN items.coin + excluded.coin > $4 THEN $4 ELSE items.coin + excluded.coin END",
        {userId, std::int64_t{gameId}, coins, FieldRules::kMaxItem});
}

}  // namespace

// The flag is on the user, not on the game, so an account gets this gift once, and the coins go to
// the game named in that one claim. Flag and coins commit together: neither a lost gift nor a
// second one can come from a failure in between.
bool AccountStore::ClaimInstallationGift(std::int64_t userId, int gameId, std::int64_t coins) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    if (conn->Run("UPDATE users SET installation_gift_claimed = 1 "
                  "WHERE id = $1 AND installation_gift_claimed = 0 RETURNING id",
                  {userId})
            .empty()) {
        return false;
    }
    AddCoins(*conn, userId, gameId, coins);
    tx.Commit();
    return true;
}

// Compares days only for being different, and one day is kept per user across all games. The IS
// NULL test is needed for the first claim, because in SQL a comparison with NULL is not true.
bool AccountStore::ClaimDailyGift(std::int64_t userId, int gameId, const std::string& day,
                                  std::int64_t coins) {
    auto conn = pool_.Acquire();
    SqlTransaction tx(*conn);
    if (conn->Run("UPDATE users SET daily_gift_day = $2 "
                  "WHERE id = $1 AND (daily_gift_day IS NULL OR daily_gift_day <> $2) RETURNING id",
                  {userId, day})
            .empty()) {
        return false;
    }
    AddCoins(*conn, userId, gameId, coins);
    tx.Commit();
    return true;
}

// The writer takes `now` second, not fifth as here. PostVerifiedScore reads a negative id as a
// round whose score was already sent, so a caller that passes a round id must test for that as
// well as for no value.
std::optional<std::int64_t> AccountStore::AddScore(const std::string& tokenHash, int gameId,
                                                   const std::string& day, std::int64_t score,
                                                   std::int64_t now, bool verified,
                                                   const std::string& roundId) {
    return scores_.Add(tokenHash, now, gameId, day, score, verified, roundId);
}

// Carries no verified mark and no round id, so a replayed score has to go through AddScore.
bool AccountStore::SubmitScore(const std::string& tokenHash, int gameId, const std::string& day,
                               std::int64_t score, std::int64_t now, ScoreWriter::Done done) {
    return scores_.Submit(tokenHash, now, gameId, day, score, std::move(done));
}

std::int64_t AccountStore::BoardVersion(int gameId, const std::string& day) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run("SELECT version FROM board_versions WHERE game_id = $1 AND day = $2",
                          {std::int64_t{gameId}, day});
    return rows.empty() ? 0 : Int(rows[0][0]);
}

// No value means no score that day, which is different from a best score of 0.
std::optional<DayBest> AccountStore::BestOfDay(std::int64_t userId, int gameId,
                                               const std::string& day) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(
        "SELECT score_id, score FROM daily_best WHERE user_id = $1 AND game_id = $2 AND day = $3",
        {userId, std::int64_t{gameId}, day});
    if (rows.empty()) return std::nullopt;
    return DayBest{Int(rows[0][0]), Int(rows[0][1])};
}

// Equal scores are ordered by the lower score id. The `verified >= $4` test serves both modes:
// with 0 it lets marks 0 and 1 through, with 1 only the replayed scores.
std::vector<BoardEntry> AccountStore::Board(int gameId, const std::string& day, int limit,
                                            bool verifiedOnly) {
    auto conn = pool_.Acquire();
    auto rows = conn->Run(
        "SELECT d.score_id, d.user_id, u.username, d.score, d.verified FROM daily_best d "
        "JOIN users u ON u.id = d.user_id WHERE d.game_id = $1 AND d.day = $2 AND u.status <> 0 "
        "AND d.verified >= $4 ORDER BY d.score DESC, d.score_id ASC LIMIT $3",
        {std::int64_t{gameId}, day, std::int64_t{limit}, std::int64_t{verifiedOnly ? 1 : 0}});
    std::vector<BoardEntry> entries;
    entries.reserve(rows.size());
    for (const SqlRow& row : rows) {
        entries.push_back(
            BoardEntry{Int(row[0]), Int(row[1]), Text(row[2]), Int(row[3]), Int(row[4]) != 0});
    }
    return entries;
}

// With a limit of 3, the calls return 1, 2 and 3; the fourth matches no row to update, returns
// nothing and leaves the count at 3. The window keeps its first start while it runs, so it ends on
// time however many attempts come. The first attempt of a new or restarted bucket counts whatever
// the limit is.
std::optional<int> AccountStore::RateTake(const std::string& bucket, std::int64_t now,
                                          std::int64_t windowStart, int limit) {
    auto conn = pool_.Acquire();
    // The check and the count are one row update: the row lock (or SQLite's write lock) makes
    // parallel attempts queue, and each sees the count the one before it left.
    auto rows = conn->Run(
        "INSERT INTO rate_limits (bucket, window_start, hits) VALUES ($1, $2, 1) "
        "ON CONFLICT (bucket) DO UPDATE SET "
        "hits = CASE WHEN rate_limits.window_start <= $3 THEN 1 "
        "ELSE rate_limits.hits + 1 END, "
        "window_start = CASE WHEN rate_limits.window_start <= $3 THEN $2 "
        "ELSE rate_limits.window_start END "
        "WHERE rate_limits.window_start <= $3 OR rate_limits.hits < $4 "
        "RETURNING hits",
        {bucket, now, windowStart, std::int64_t{limit}});
    if (rows.empty()) return std::nullopt;
    return static_cast<int>(Int(rows[0][0]));
}

std::optional<int> AccountStore::RateTakeAfterDelay(const std::string& bucket, std::int64_t now,
                                                    std::int64_t windowStart, int limit,
                                                    const std::vector<std::int64_t>& delays,
                                                    bool anyway) {
    // The delay for the bucket's count, written out as a CASE of whole numbers.
    std::string delay = "CASE WHEN rate_limits.hits < " + std::to_string(limit) + " THEN 0";
    // With limit 3 and delays 60, 300 and 900, this writes 0 below 3 hits, 60 at 3 and 300 at 4,
    // and the ELSE gives 900 from 5 on. The last delay is left to the ELSE; writing `i + 1 <`
    // rather than `size() - 1` keeps an empty list from wrapping around, and such a list means no
    // wait.
    for (size_t i = 0; i + 1 < delays.size(); ++i) {
        delay += " WHEN rate_limits.hits = " + std::to_string(limit + static_cast<int>(i)) +
                 " THEN " + std::to_string(delays[i]);
    }
    delay += " ELSE " + std::to_string(delays.empty() ? 0 : delays.back()) + " END";
    auto conn = pool_.Acquire();
    // An accepted attempt moves window_start to now, so the next wait is measured from it. With 3
    // hits, the last at 1000 and a delay of 60, an attempt at 1059 gets nothing and changes
    // nothing, so coming early does not lengthen the wait; at 1060 it is counted as the fourth.
    auto rows = conn->Run(
        "INSERT INTO rate_limits (bucket, window_start, hits) VALUES ($1, $2, 1) "
        "ON CONFLICT (bucket) DO UPDATE SET "
        "hits = CASE WHEN rate_limits.window_start <= $3 THEN 1 ELSE rate_limits.hits + 1 END, "
        "window_start = $2 "
        "WHERE rate_limits.window_start <= $3 OR $4 = 1 OR "
        "rate_limits.window_start + " +
            delay +
            " <= $2 "
            "RETURNING hits",
        {bucket, now, windowStart, std::int64_t{anyway ? 1 : 0}});
    if (rows.empty()) return std::nullopt;
    return static_cast<int>(Int(rows[0][0]));
}

// Does nothing once the window has passed, since the next attempt starts again at 1 anyway, and
// never takes the count below 0. The window's start stays as it was.
void AccountStore::RateGiveBack(const std::string& bucket, std::int64_t windowStart) {
    auto conn = pool_.Acquire();
    conn->Run(
        "UPDATE rate_limits SET hits = hits - 1 WHERE bucket = $1 AND hits > 0 AND "
        "window_start > $2",
        {bucket, windowStart});
}

bool AccountStore::RateClear(const std::string& bucket) {
    auto conn = pool_.Acquire();
    return !conn->Run("DELETE FROM rate_limits WHERE bucket = $1 RETURNING bucket", {bucket})
                .empty();
}

// Claiming does not remove the mail: it only becomes due again after the pause. A sender that
// stops halfway therefore loses nothing, but a mail sent and not yet dropped can go out twice.
std::optional<QueuedMail> AccountStore::ClaimMail(std::int64_t now,
                                                  const std::function<std::int64_t(int)>& pause) {
    auto conn = pool_.Acquire();
    auto due = conn->Run(
        "SELECT id, tries FROM mail_queue WHERE next_try_at <= $1 ORDER BY id LIMIT 1", {now});
    if (due.empty()) return std::nullopt;
    std::int64_t id = Int(due[0][0]);
    // Counts the try about to be made, so the first claim asks for pause(1). The pause must be
    // above 0, or the row would still be due and a second claimer would win it too.
    int tries = static_cast<int>(Int(due[0][1])) + 1;
    // Only one claimer wins the row: the others see the next try already moved on.
    auto rows = conn->Run(
        "UPDATE mail_queue SET next_try_at = $3, tries = tries + 1 "
        "WHERE id = $1 AND next_try_at <= $2 RETURNING sealed, tries",
        {id, now, now + pause(tries)});
    // Another claimer was faster. Other mails may still be due, so no value here does not prove
    // the queue empty.
    if (rows.empty()) return std::nullopt;
    return QueuedMail{id, Text(rows[0][0]), static_cast<int>(Int(rows[0][1]))};
}

// To be called when a mail needs no further try; until then ClaimMail keeps handing it out.
void AccountStore::DropMail(std::int64_t id) {
    auto conn = pool_.Acquire();
    conn->Run("DELETE FROM mail_queue WHERE id = $1", {id});
}

// `windowStart` must lie at least as far back as the longest rate window in use, or counters still
// in force would be forgotten. The deletions are separate statements without a shared transaction,
// and each can be repeated without harm.
void AccountStore::Housekeeping(std::int64_t now, std::int64_t windowStart) {
    auto conn = pool_.Acquire();
    conn->Run("DELETE FROM sessions WHERE expires_at <= $1", {now});
    // Only reset codes are removed; activation codes stay, used or not.
    conn->Run("DELETE FROM codes WHERE purpose = 'reset' AND (used = 1 OR expires_at <= $1)",
              {now});
    conn->Run("DELETE FROM rate_limits WHERE window_start <= $1", {windowStart});
    // Uses the same lifetime that PostVerifiedScore gives to the round lookup, so a round still
    // open for its score is not deleted.
    conn->Run("DELETE FROM rounds WHERE issued_at <= $1", {now - kRoundLifetime});
    // Scores go only to today's board, so older version rows never change again; a view of such
    // a day reads version 0 from then on and makes its answer once more. Two days more are kept
    // for instances whose clock or zone is a little behind.
    conn->Run("DELETE FROM board_versions WHERE day < $1",
              {ServerClock::Format(now - 3 * 24 * 3600)});
}

}  // namespace dl
