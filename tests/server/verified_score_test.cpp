// Scores the server replays: a round's seed issued once, the log played again with the game's
// own rules, and only a score the replay gives reaches the board, marked verified.

#include <gtest/gtest.h>

#include <string>

#include "api_client.h"
#include "main_mode/rules/board_rules.h"
#include "main_mode/rules/round_log.h"
#include "main_mode/rules/round_replay.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

using nlohmann::json;
using Kind = RoundAction::Kind;

class VerifiedScores : public StoreTest {};

struct Issued {
    std::string round;
    uint64_t seed = 0;
};

Issued BeginRound(ApiClient& client, const std::string& token) {
    ApiAnswer a = client.Post("round", {{"game_id", "3"}}, token);
    EXPECT_EQ(a.status, 200) << a.body;
    if (a.status != 200) return {};
    return {a.json["data"]["round"].get<std::string>(),
            std::stoull(a.json["data"]["seed"].get<std::string>())};
}

// A whole round on the rules, as a player who drops each block on the lowest lane plays it,
// all within the first second (the server allows what fits the time since the seed); with
// `cannon`, the first block on lane 0 is shot away.
struct Played {
    RoundLog log;
    int32_t score = 0;
};

Played PlayRound(uint64_t seed, bool cannon = false) {
    Played out;
    BoardRules rules;
    rules.StartRound(seed);
    bool shot = !cannon;
    for (;;) {
        if (rules.phase() == BoardRules::Phase::AwaitSpawn) rules.Spawn();
        if (rules.phase() == BoardRules::Phase::CoinReward) {
            out.log.Add(10, Kind::RewardClose);
            rules.SettleReward();
            continue;
        }
        if (rules.phase() != BoardRules::Phase::Falling) break;
        if (!shot && rules.LaneSize(0) > 0) {
            shot = true;
            rules.Cannon(0, 0);
            out.log.Add(10, Kind::Cannon, 0, 0);
        }
        int32_t lane = 0;
        for (int32_t l = 0; l < BoardRules::kLanes; ++l)
            if (rules.CanLand(l) && rules.LaneSize(l) < rules.LaneSize(lane)) lane = l;
        rules.Land(lane);
        out.log.Add(10, Kind::Land, lane);
    }
    out.score = rules.score();
    return out;
}

ApiAnswer Send(ApiClient& client, const std::string& token, const Issued& round,
               const std::string& log, int64_t score) {
    return client.Post(
        "score",
        {{"score", std::to_string(score)}, {"game_id", "3"}, {"round", round.round}, {"log", log}},
        token);
}

json Board(ApiClient& client) {
    return client.Get("score/view?game_id=3&date=" + ServerClock::Today()).json["data"]["scores"];
}

TEST_P(VerifiedScores, AReplayedRoundLandsVerifiedAndAForgedOneNever) {
    auto server = Start({"--unverified-scores", "refuse"});
    ApiClient client(server->Port());
    const std::string token = SeedPlayers(1, "player")[0].token;

    // The same log with its score raised by one is refused, and the round is spent.
    const Issued raised = BeginRound(client, token);
    const Played raisedPlay = PlayRound(raised.seed);
    ApiAnswer a = Send(client, token, raised, raisedPlay.log.Encode(), raisedPlay.score + 1);
    EXPECT_EQ(a.status, 422);
    EXPECT_EQ(a.json["message"], "The score is not the one this round's play gives");
    EXPECT_EQ(Send(client, token, raised, raisedPlay.log.Encode(), raisedPlay.score).status, 409);

    const Issued round = BeginRound(client, token);
    const Played play = PlayRound(round.seed);
    ASSERT_GT(play.score, 0);
    a = Send(client, token, round, play.log.Encode(), play.score);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.json["verified"], true);
    // Once only.
    a = Send(client, token, round, play.log.Encode(), play.score);
    EXPECT_EQ(a.status, 409);
    EXPECT_EQ(a.json["message"], "This round's score has been sent already");

    const json board = Board(client);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["score"], play.score);
    EXPECT_EQ(board[0]["verified"], true);
}

// Each forgery of a real round, the answer it gets, and that nothing reaches the board.
TEST_P(VerifiedScores, ForgedLogsAndUnknownRoundsAreRefusedClearly) {
    auto server = Start({"--unverified-scores", "refuse"});
    ApiClient client(server->Port());
    const std::string token = SeedPlayers(1, "player")[0].token;
    struct Case {
        const char* name;
        void (*forge)(RoundLog&);
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"an action before the round's start", [](RoundLog& l) { l.actions[0].tick = -60; }, 422,
         "An action comes before the round's start"},
        {"a power-up never paid for",
         [](RoundLog& l) {
             l.actions.insert(l.actions.begin() + 2, {10, Kind::HammerColumn, 0, 0});
         },
         422, "A power-up is used without the coins for it"},
        {"ticks running backwards", [](RoundLog& l) { l.actions[3].tick = 2; }, 422,
         "The round's ticks run backwards"},
        {"ticks longer than the time since the seed",
         [](RoundLog& l) { l.actions.back().tick = 3600 * RoundLog::kTicksPerSecond; }, 422,
         "The round's actions take longer than the time since it began"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Issued round = BeginRound(client, token);
        Played play = PlayRound(round.seed);
        for (RoundAction& a : play.log.actions) a.tick = 5 + (&a - &play.log.actions[0]);
        c.forge(play.log);
        const ApiAnswer a = Send(client, token, round, play.log.Encode(), play.score);
        EXPECT_EQ(a.status, c.status) << a.body;
        if (c.message) {
            EXPECT_EQ(a.json["message"], c.message);
        }
    }
    // One landing moved to another lane: the log gives another round, or none the rules allow.
    {
        const Issued round = BeginRound(client, token);
        const Played play = PlayRound(round.seed);
        RoundLog moved = play.log;
        for (size_t i = moved.actions.size() / 2; i < moved.actions.size(); ++i) {
            RoundAction& a = moved.actions[i];
            if (a.kind != Kind::Land) continue;
            a.a = (a.a + 2) % BoardRules::kLanes;
            const ReplayResult r = RoundReplay::Run(round.seed, 0, moved, 600);
            if (!r.ok || r.score != play.score) break;
            a.a = (a.a + 3) % BoardRules::kLanes;  // that one changed nothing: back, try the next
        }
        const ApiAnswer a = Send(client, token, round, moved.Encode(), play.score);
        EXPECT_EQ(a.status, 422) << a.body;
    }
    // Another game's log, a round nobody issued, an id that is no id, an overflowing score.
    const Issued round = BeginRound(client, token);
    std::string other = PlayRound(round.seed).log.Encode();
    other[2] = 'Q';
    ApiAnswer a = Send(client, token, round, other, 10);
    EXPECT_EQ(a.status, 422);
    EXPECT_EQ(a.json["message"], "The round's log is another game's");
    a = Send(client, token, Issued{std::string(32, 'a'), 0}, PlayRound(1).log.Encode(), 10);
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.json["message"], "This round is not known here");
    EXPECT_EQ(Send(client, token, Issued{"x'; DROP TABLE rounds", 0}, "", 10).status, 422);
    a = Send(client, token, BeginRound(client, token), PlayRound(1).log.Encode(), 2147483648);
    EXPECT_EQ(a.status, 422);
    EXPECT_EQ(a.json["message"], "The score must be a whole number from 0 to 2000000000");
    // A log longer than any round, and an upload too large to read at all.
    a = Send(client, token, BeginRound(client, token), std::string(RoundLog::kMaxText + 1, 'A'),
             10);
    EXPECT_EQ(a.status, 422);
    EXPECT_EQ(a.json["message"], "The round's log is longer than any round");
    EXPECT_EQ(Send(client, token, BeginRound(client, token), std::string(20000, 'A'), 10).status,
              413);
    // A round is its player's: another player's upload of it is not known.
    const std::string otherToken = SeedPlayers(1, "second")[0].token;
    const Issued mine = BeginRound(client, token);
    const Played minePlay = PlayRound(mine.seed);
    EXPECT_EQ(Send(client, otherToken, mine, minePlay.log.Encode(), minePlay.score).status, 404);
    EXPECT_EQ(Board(client).size(), 0u);
    // Without a login there is no round.
    EXPECT_EQ(client.Post("round", {{"game_id", "3"}}).status, 401);
}

TEST_P(VerifiedScores, APowerUpIsPaidFromTheCoinsTheServerHeldAtTheSeed) {
    auto server = Start({"--unverified-scores", "refuse"});
    ApiClient client(server->Port());
    const std::string token = SeedPlayers(1, "player")[0].token;
    const std::string items =
        R"({"destroy1Blocks":0,"remove1Columns":0,"remove3Line":0,"coin":250})";
    ASSERT_EQ(client.Post("user/update-score", {{"score", items}, {"game_id", "3"}}, token).status,
              200);
    const Issued round = BeginRound(client, token);
    const Played play = PlayRound(round.seed, true);
    const ApiAnswer a = Send(client, token, round, play.log.Encode(), play.score);
    EXPECT_EQ(a.status, 200) << a.body;
    // Coins given after the seed do not pay for a power-up of that round.
    const std::string poor = R"({"destroy1Blocks":0,"remove1Columns":0,"remove3Line":0,"coin":0})";
    ASSERT_EQ(client.Post("user/update-score", {{"score", poor}, {"game_id", "3"}}, token).status,
              200);
    const Issued next = BeginRound(client, token);
    ASSERT_EQ(client.Post("user/update-score", {{"score", items}, {"game_id", "3"}}, token).status,
              200);
    const Played nextPlay = PlayRound(next.seed, true);
    EXPECT_EQ(Send(client, token, next, nextPlay.log.Encode(), nextPlay.score).json["message"],
              "A power-up is used without the coins for it");
}

TEST_P(VerifiedScores, AnOlderClientsPlainScoreIsRefusedOrMarkedPerTheSetting) {
    {
        auto server = Start({"--unverified-scores", "refuse"});
        // A new database keeps the refusal as its own choice, for a server given none.
        auto kept = Connect()->Run(
            "SELECT value FROM service_settings WHERE name = 'unverified_scores'", {});
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(*kept[0][0], "refuse");
        ApiClient client(server->Port());
        const std::string token = SeedPlayers(1, "old")[0].token;
        const ApiAnswer a = client.Post("score", {{"score", "5000"}, {"game_id", "3"}}, token);
        EXPECT_EQ(a.status, 403);
        EXPECT_EQ(a.json["message"],
                  "This server keeps only scores it can replay: update the game to have yours "
                  "counted");
        EXPECT_EQ(Board(client).size(), 0u);
    }
    auto server = Start({"--unverified-scores", "mark"});
    ApiClient client(server->Port());
    const std::string token = SeedPlayers(1, "old2")[0].token;
    ASSERT_EQ(client.Post("score", {{"score", "5000"}, {"game_id", "3"}}, token).status, 200);
    const json board = Board(client);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["verified"], false);
}

INSTANTIATE_TEST_SUITE_P(, VerifiedScores, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace dl
