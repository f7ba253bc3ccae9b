// AccountService: the rounds whose seeds the server issues, and the scores it replays.
#include <cctype>
#include <string>

#include "account_service.h"
#include "field_rules.h"
#include "main_mode/rules/round_log.h"
#include "main_mode/rules/round_replay.h"
#include "secrets.h"
#include "server_clock.h"
#include "server_log.h"

namespace dl {

namespace {

// Seconds the client's clock may run ahead of the server's between a round's seed and its
// score (a frame's rounding, a request on its way).
constexpr std::int64_t kClockSlack = 5;

std::string FieldOf(const ApiRequest& request, const std::string& name) {
    auto found = request.fields.find(name);
    return found == request.fields.end() ? std::string() : found->second;
}

ApiReply Say(int status, const std::string& text) {
    return ApiReply{status, {{"message", text}}};
}

bool IsRoundId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

ApiReply Refused(const std::string& why) {
    ServerLog::Warning("a round's score was refused: " + why);
    ApiReply reply = Say(422, why);
    reply.outcome = "replay-refused";  // counted apart in the access log and /metrics
    return reply;
}

}  // namespace

ApiReply AccountService::IssueRound(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Say(401, "Unauthenticated: log in again");
    const std::uint64_t seed = std::stoull(Secrets::RandomHex(8), nullptr, 16);
    const std::string id = Secrets::RandomHex(16);
    const ItemRecord items = store_.Items(session->userId, session->gameId);
    rounds_.Issue(id, session->userId, session->gameId, seed, items.coin, ServerClock::Now());
    // The seed goes as text: a 64-bit number is more than some JSON readers hold exactly.
    return ApiReply{200, {{"data", {{"round", id}, {"seed", std::to_string(seed)}}}}};
}

ApiReply AccountService::PostVerifiedScore(const ApiRequest& request) {
    auto session = SessionOf(request);
    if (!session) return Say(401, "Unauthenticated: log in again");
    ApiReply failure;
    auto game = GameOf(request, failure);
    if (!game) return failure;
    auto score = FieldRules::ParseCount(FieldOf(request, "score"), FieldRules::kMaxScore);
    if (!score) return Say(422, "The score must be a whole number from 0 to 2000000000");
    const std::string roundId = FieldOf(request, "round");
    if (!IsRoundId(roundId)) return Say(422, "The round id is not valid");
    std::string why;
    auto log = RoundLog::Decode(FieldOf(request, "log"), &why);
    if (!log) return Refused(why);

    const std::int64_t now = ServerClock::Now();
    RoundRefusal refusal = RoundRefusal::None;
    auto round =
        rounds_.Find(roundId, session->userId, *game, now, AccountStore::kRoundLifetime, refusal);
    if (!round) {
        switch (refusal) {
            case RoundRefusal::Used:
                return Say(409, "This round's score has been sent already");
            case RoundRefusal::Expired:
                return Say(410, "This round began too long ago to count");
            default:
                return Say(404, "This round is not known here");
        }
    }
    const std::int64_t lastTick = (now - round->issuedAt + kClockSlack) *
                                  RoundLog::kTicksPerSecond * settings_.roundTimeFactor;
    const ReplayResult replay = RoundReplay::Run(round->seed, round->coins, *log, lastTick);
    // A refused round is spent all the same: its log cannot be mended and sent again.
    if (!replay.ok || replay.score != *score) rounds_.Spend(roundId, session->userId);
    if (!replay.ok) return Refused(replay.refusal);
    if (replay.score != *score) return Refused("The score is not the one this round's play gives");

    const std::string today = ServerClock::Today();
    auto id =
        store_.AddScore(Secrets::Hash(request.bearer), *game, today, *score, now, true, roundId);
    if (!id) return Say(401, "Unauthenticated: log in again");
    if (*id < 0) return Say(409, "This round's score has been sent already");
    return ApiReply{
        200, {{"message", "Score recorded"}, {"id", *id}, {"date", today}, {"verified", true}}};
}

}  // namespace dl
