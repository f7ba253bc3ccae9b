#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "connection_pool.h"
#include "score_writer.h"

namespace dl {

struct UserRecord {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string passwordHash;
    int status = 0;
    bool installationGiftClaimed = false;
    std::string dailyGiftDay;
};

struct ItemRecord {
    std::int64_t destroy1Blocks = 0;
    std::int64_t remove1Columns = 0;
    std::int64_t remove3Line = 0;
    std::int64_t coin = 0;
};

struct SessionRecord {
    std::int64_t userId = 0;
    int gameId = 0;
};

struct CodeRecord {
    std::int64_t id = 0;
    std::string codeHash;
    std::int64_t expiresAt = 0;
    int triesLeft = 0;
    bool used = false;
};

struct DayBest {
    std::int64_t scoreId = 0;
    std::int64_t score = 0;
};

struct BoardEntry {
    std::int64_t scoreId = 0;
    std::int64_t userId = 0;
    std::string username;
    std::int64_t score = 0;
    bool verified = false;  // the server replayed the round
};

struct QueuedMail {
    std::int64_t id = 0;
    std::string sealed;
    int tries = 0;
};

enum class NewUserResult { Created, UsernameTaken, EmailTaken };

// Every read and write of accounts, sessions, codes, items, scores and rate counters, in SQL that
// runs the same on SQLite and PostgreSQL. It keeps nothing between calls.
class AccountStore {
public:
    // Seconds a round's seed may be used for its score.
    static constexpr std::int64_t kRoundLifetime = 12 * 3600;
    // `boards` (when available) is raised by every upload that changes a leaderboard.
    explicit AccountStore(ConnectionPool& pool, SharedCounter* boards = nullptr)
        : pool_(pool), boards_(boards ? *boards : none_), scores_(pool, boards_) {}

    SharedCounter& BoardCounter() { return boards_; }

    void Migrate();
    bool Healthy();
    // A write that changes nothing, to see whether the store takes writes again.
    void ProbeWrite();

    std::optional<UserRecord> UserByName(const std::string& usernameKey);
    std::optional<UserRecord> UserByEmail(const std::string& emailKey);
    std::optional<UserRecord> UserById(std::int64_t id);
    // Adds the account with its activation code (kept only as Secrets::CodeHash), or says
    // which unique field is taken.
    NewUserResult CreateUser(const std::string& username, const std::string& email,
                             const std::string& passwordHash, const std::string& activationCode,
                             std::int64_t now, const std::string& sealedMail);

    void CreateSession(const std::string& tokenHash, std::int64_t userId, int gameId,
                       std::int64_t expiresAt);
    std::optional<SessionRecord> Session(const std::string& tokenHash, std::int64_t now);

    // A new reset code replaces any older one of the account; its mail is queued with it.
    void ReplaceResetCode(std::int64_t userId, const std::string& codeHash, std::int64_t expiresAt,
                          int tries, const std::string& sealedMail);
    std::optional<CodeRecord> LatestCode(std::int64_t userId, const std::string& purpose);
    // Spends one try of a live code; false when none is left or it is used or expired.
    bool SpendTry(std::int64_t codeId, std::int64_t now);
    // Uses the code and sets the password; every session of the account ends.
    bool ResetPassword(std::int64_t codeId, std::int64_t userId, const std::string& passwordHash);
    // Uses the code and marks the account active; the boards holding its scores change.
    bool Activate(std::int64_t codeId, std::int64_t userId);

    ItemRecord Items(std::int64_t userId, int gameId);
    void SetItems(std::int64_t userId, int gameId, const ItemRecord& items);
    // Adds the coins when the gift has not been taken yet; false when it has.
    bool ClaimInstallationGift(std::int64_t userId, int gameId, std::int64_t coins);
    bool ClaimDailyGift(std::int64_t userId, int gameId, const std::string& day,
                        std::int64_t coins);

    // Records one round's score for the player of a live session and keeps the player's best of
    // the day; returns the score's id, or nothing when the session is unknown or has ended.
    std::optional<std::int64_t> AddScore(const std::string& tokenHash, int gameId,
                                         const std::string& day, std::int64_t score,
                                         std::int64_t now, bool verified = false,
                                         const std::string& roundId = "");
    // The same without waiting: `done` is called once the score is committed (see ScoreWriter);
    // false at once when too many uploads wait.
    bool SubmitScore(const std::string& tokenHash, int gameId, const std::string& day,
                     std::int64_t score, std::int64_t now, ScoreWriter::Done done);
    // Writes the uploads that wait and takes no more.
    void FinishScores() { scores_.Stop(); }
    ScoreWriter& Scores() { return scores_; }
    std::optional<DayBest> BestOfDay(std::int64_t userId, int gameId, const std::string& day);
    // The day's best of each activated player: an account nobody has activated yet stays off
    // the public board (its scores are kept and appear once it is activated).
    // With `verifiedOnly`, only the scores the server has replayed.
    std::vector<BoardEntry> Board(int gameId, const std::string& day, int limit,
                                  bool verifiedOnly = false);
    // The pool, for the stores of the other parts of the service (RoundStore).
    ConnectionPool& pool() { return pool_; }
    // Raised by every score that changes the day's board; 0 before the first.
    std::int64_t BoardVersion(int gameId, const std::string& day);

    // Counts one attempt against a rate bucket if it has room, in one statement, so parallel
    // requests and several instances never pass the limit: the count with this attempt, or
    // nothing when the bucket is full. A window that began at or before `windowStart` has
    // passed and starts again.
    std::optional<int> RateTake(const std::string& bucket, std::int64_t now,
                                std::int64_t windowStart, int limit);
    // Counts an attempt against a bucket whose window start is its last attempt: past `limit`
    // attempts the next one must come `delays[hits - limit]` seconds after the last (the last
    // delay for all further ones), unless `anyway`. One statement, as above: the
    // count with this attempt, or nothing when it comes too early. A bucket whose last attempt
    // is at or before `windowStart` starts again.
    std::optional<int> RateTakeAfterDelay(const std::string& bucket, std::int64_t now,
                                          std::int64_t windowStart, int limit,
                                          const std::vector<std::int64_t>& delays, bool anyway);
    // Gives one attempt back (a request that turned out not to count).
    void RateGiveBack(const std::string& bucket, std::int64_t windowStart);
    // Forgets the bucket; false when there was none.
    bool RateClear(const std::string& bucket);

    // Takes the oldest mail due at `now` and moves its next try on by pause(tries).
    std::optional<QueuedMail> ClaimMail(std::int64_t now,
                                        const std::function<std::int64_t(int)>& pause);
    void DropMail(std::int64_t id);

    // Drops ended sessions, dead codes, old rate counters and the version rows of past boards.
    void Housekeeping(std::int64_t now, std::int64_t windowStart);

private:
    std::optional<UserRecord> OneUser(const std::string& where, const SqlValue& key);

    ConnectionPool& pool_;
    SharedCounter none_;
    SharedCounter& boards_;
    ScoreWriter scores_;
};

}  // namespace dl
