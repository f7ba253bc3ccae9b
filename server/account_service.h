#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "account_store.h"
#include "board_cache.h"
#include "mail_queue.h"
#include "password_hasher.h"
#include "rate_limiter.h"
#include "round_store.h"

namespace dl {

// What a handler needs of one HTTP request: its fields (form and query), the bearer token and
// the client's address.
struct ApiRequest {
    std::map<std::string, std::string> fields;
    std::string bearer;
    std::string address;
};

// The status and the JSON text of an answer.
struct ApiReply {
    int status = 200;
    std::string body;
    // For the access log: "refused" when the protocol answers a failure with 200 and a text
    // (a wrong password, a name taken, a bad code), so that failures can be counted.
    std::string outcome;

    ApiReply() = default;
    ApiReply(int status, const nlohmann::json& json) : status(status), body(json.dump()) {}
    // An answer whose JSON text is already written.
    static ApiReply Raw(int status, std::string body) {
        ApiReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
};

struct ServiceSettings {
    std::map<int, std::string> games;
    std::int64_t installationGift = 100;
    std::int64_t dailyGift = 20;
    // Scores sent without a round the server can replay are refused (else kept, marked).
    bool refuseUnverified = true;
    // How many times faster than the wall clock a round's ticks may run: 1 for players; a test
    // server whose bot plays without waiting for the clock allows more.
    std::int64_t roundTimeFactor = 1;
};

// The answers of the game's requests: accounts, codes, items, gifts, scores, leaderboard.
class AccountService {
public:
    static constexpr std::int64_t kTokenLifetime = 30 * 24 * 3600;
    static constexpr std::int64_t kResetCodeLifetime = 30 * 60;
    static constexpr int kResetCodeTries = 5;
    static constexpr int kBoardSize = 100;
    static constexpr const char* kUnverifiedRefused =
        "This server keeps only scores it can replay: update the game to have yours counted";

    AccountService(AccountStore& store, MailQueue& mail, RateLimiter& limiter,
                   ServiceSettings settings, PasswordHasher& hasher);

    ApiReply Login(const ApiRequest& request);
    // The login answer again for a session token still valid, so that a client can keep the
    // token instead of the password (the browser build does). The token keeps its expiry.
    ApiReply Resume(const ApiRequest& request);
    ApiReply Register(const ApiRequest& request);
    ApiReply Forgot(const ApiRequest& request);
    ApiReply ResetPassword(const ApiRequest& request);
    ApiReply Activate(const ApiRequest& request);
    ApiReply GetItems(const ApiRequest& request);
    ApiReply UpdateItems(const ApiRequest& request);
    ApiReply InstallationGift(const ApiRequest& request);
    ApiReply DailyGift(const ApiRequest& request);
    ApiReply PostScore(const ApiRequest& request);
    // A seed and a round id for a round a logged-in player begins (account_service_rounds.cpp).
    ApiReply IssueRound(const ApiRequest& request);
    // A score sent with its round id and action log: kept, as verified, only if the replay of the
    // log from the round's seed gives that score.
    ApiReply PostVerifiedScore(const ApiRequest& request);
    ApiReply ViewScores(const ApiRequest& request);
    // The leaderboard answer when it is known current without asking the database (see
    // BoardCache), so it can be given at once; otherwise nothing, and ViewScores answers.
    std::optional<ApiReply> CachedView(const ApiRequest& request);
    // Queues a well-formed upload with the score writer and returns true; `answer` is called
    // (on the writer's thread) once it is committed. False when PostScore must answer instead.
    bool StartPostScore(const ApiRequest& request, std::function<void(ApiReply)> answer);
    // The answer to a request that failed on the server's side.
    static ApiReply Failed();

private:
    std::optional<SessionRecord> SessionOf(const ApiRequest& request);
    // A known game id, or an answer to send back instead.
    std::optional<int> GameOf(const ApiRequest& request, ApiReply& failure) const;
    nlohmann::json UserJson(const UserRecord& user, const std::string& token, int gameId);
    nlohmann::json ItemsJson(const ItemRecord& items) const;

    AccountStore& store_;
    MailQueue& mail_;
    RateLimiter& limiter_;
    ServiceSettings settings_;
    PasswordHasher& hasher_;
    BoardCache boards_;
    RoundStore rounds_;
};

}  // namespace dl
