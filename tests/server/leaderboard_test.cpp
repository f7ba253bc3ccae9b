// The day's leaderboard: order, one row per player, the 100 limit, days apart, nothing private.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "api_client.h"
#include "outbox.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

using nlohmann::json;

class Leaderboard : public StoreTest {};

ApiAnswer PostScore(ApiClient& client, const SeededPlayer& player, int score) {
    return client.Post("score", {{"score", std::to_string(score)}, {"game_id", "3"}}, player.token);
}

TEST_P(Leaderboard, BestOfEachPlayerHighestFirstEarlierFirstOnTiesAtMost100) {
    auto server = Start();
    auto players = SeedPlayers(120, "p");
    ApiClient client(server->Port());
    // Player i reaches 1000 + 10 * i, after a lower score and before another lower one.
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(PostScore(client, players[i], 5 + i).status, 200);
        ASSERT_EQ(PostScore(client, players[i], 1000 + 10 * i).status, 200);
        ASSERT_EQ(PostScore(client, players[i], 900).status, 200);
    }
    // Two ties at the top: p3 reaches 5000 before p7, p11 comes later still.
    for (int i : {3, 7, 11}) ASSERT_EQ(PostScore(client, players[i], 5000).status, 200);

    ApiAnswer board = client.Get("score/view?game_id=3&date=" + ServerClock::Today());
    ASSERT_EQ(board.status, 200);
    const json& scores = board.json["data"]["scores"];
    ASSERT_EQ(scores.size(), 100u);
    std::vector<std::string> top;
    for (int i = 0; i < 3; ++i) top.push_back(scores[i]["user"]["username"]);
    EXPECT_EQ(top, (std::vector<std::string>{"p3", "p7", "p11"}));
    std::set<std::string> seen;
    for (size_t i = 0; i < scores.size(); ++i) {
        EXPECT_TRUE(seen.insert(scores[i]["user"]["username"]).second) << "twice: " << scores[i];
        if (i > 0) {
            EXPECT_GE(scores[i - 1]["score"].get<int>(), scores[i]["score"].get<int>());
        }
    }
    // Below the ties, the other players by their best: p119 (2190) down to p23 (1230).
    EXPECT_EQ(scores[3]["user"]["username"], "p119");
    EXPECT_EQ(scores[3]["score"], 2190);
    EXPECT_EQ(scores[99]["user"]["username"], "p23");
    EXPECT_EQ(scores[99]["score"], 1230);

    // An entry names its player by id and name only: no address, no token.
    for (const json& entry : scores) {
        EXPECT_EQ(entry["user"].size(), 2u) << entry["user"];
        EXPECT_TRUE(entry["user"].contains("id") && entry["user"].contains("username"));
    }
    EXPECT_EQ(board.body.find("@"), std::string::npos);
    for (const auto& player : players) EXPECT_EQ(board.body.find(player.token), std::string::npos);
}

TEST_P(Leaderboard, DaysAndGamesAreKeptApart) {
    // Local days that always differ, UTC+14 and then UTC-12: the operator moves the service's
    // time zone between two runs on one database.
    auto east = Start({"--time-zone", "Pacific/Kiritimati", "--games", "3:Doublane,4:Second"});
    auto players = SeedPlayers(3, "d");
    ApiClient eastClient(east->Port());
    ApiAnswer early = PostScore(eastClient, players[0], 300);
    ASSERT_EQ(early.status, 200);
    ASSERT_EQ(east->Terminate(), 0);
    Connect()->Run("DELETE FROM service_settings WHERE name = 'time_zone'", {});
    auto west = Start({"--time-zone", "Etc/GMT+12", "--games", "3:Doublane,4:Second"});
    ApiClient westClient(west->Port());
    ApiAnswer late = PostScore(westClient, players[1], 200);
    ASSERT_EQ(late.status, 200);
    std::string eastDay = early.json["date"];
    std::string westDay = late.json["date"];
    ASSERT_NE(eastDay, westDay);
    ASSERT_EQ(
        westClient.Post("score", {{"score", "999"}, {"game_id", "4"}}, players[2].token).status,
        200);

    auto names = [&](const std::string& game, const std::string& day) {
        std::vector<std::string> list;
        ApiAnswer board = westClient.Get("score/view?game_id=" + game + "&date=" + day);
        for (const json& entry : board.json["data"]["scores"]) {
            list.push_back(entry["user"]["username"]);
        }
        return list;
    };
    // The server answers for any day; each score sits on the day it was made.
    EXPECT_EQ(names("3", eastDay), std::vector<std::string>{"d0"});
    EXPECT_EQ(names("3", westDay), std::vector<std::string>{"d1"});
    EXPECT_EQ(names("4", westDay), std::vector<std::string>{"d2"});
    EXPECT_TRUE(names("4", eastDay).empty());
}

TEST_P(Leaderboard, AnUploadShowsInTheVeryNextViewOnEveryInstance) {
    // A game name that needs escaping: the answer must be the bytes the JSON library writes.
    std::vector<std::string> games = {"--games", "3:Dou\"ble\\lane \xc3\xa9\t!"};
    auto first = Start(games);
    auto second = Start(games);
    auto players = SeedPlayers(3, "v");
    ApiClient one(first->Port());
    ApiClient two(second->Port());
    const std::string view = "score/view?game_id=3&date=" + ServerClock::Today();
    for (int round = 0; round < 6; ++round) {
        // Uploads go to one instance and alternate with views on both.
        const SeededPlayer& player = players[static_cast<size_t>(round % 3)];
        ASSERT_EQ(PostScore(round % 2 ? one : two, player, 100 * (round + 1)).status, 200);
        for (ApiClient* client : {&one, &two, &one}) {
            ApiAnswer board = client->Get(view);
            ASSERT_EQ(board.status, 200);
            EXPECT_EQ(board.body, board.json.dump());
            const json& top = board.json["data"]["scores"][0];
            EXPECT_EQ(top["score"], 100 * (round + 1)) << "round " << round;
            EXPECT_EQ(top["user"]["username"], player.username);
            EXPECT_EQ(top["game"]["name"], "Dou\"ble\\lane \xc3\xa9\t!");
        }
    }
    // A lower score changes nothing and the answer stays the same.
    std::string before = one.Get(view).body;
    ASSERT_EQ(PostScore(two, players[0], 1).status, 200);
    EXPECT_EQ(one.Get(view).body, before);
}

TEST_P(Leaderboard, VersionRowsOfPastDaysAreSweptAndTheirBoardsStillAnswer) {
    auto first = Start();
    auto players = SeedPlayers(1, "h");
    const std::string today = ServerClock::Today();
    const std::string lastWeek = ServerClock::Format(ServerClock::Now() - 7 * 24 * 3600);
    {
        auto conn = Connect();
        conn->Run("INSERT INTO board_versions (game_id, day, version) VALUES (3, $1, 5)",
                  {lastWeek});
        conn->Run(
            "INSERT INTO scores (user_id, game_id, day, score, created_at) VALUES ($1, 3, $2, 70, "
            "0)",
            {players[0].id, lastWeek});
        conn->Run(
            "INSERT INTO daily_best (user_id, game_id, day, score, score_id) "
            "SELECT user_id, game_id, day, score, id FROM scores WHERE day = $1",
            {lastWeek});
    }
    ApiClient one(first->Port());
    ASSERT_EQ(PostScore(one, players[0], 10).status, 200);
    const std::string oldView = "score/view?game_id=3&date=" + lastWeek;
    ASSERT_EQ(one.Get(oldView).json["data"]["scores"][0]["score"], 70);

    // The sweep runs when a server starts.
    auto second = Start();
    auto versions = [&](const std::string& day) {
        return Connect()->Run("SELECT version FROM board_versions WHERE day = $1", {day}).size();
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (versions(lastWeek) != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(versions(lastWeek), 0u);
    EXPECT_EQ(versions(today), 1u);
    for (int port : {first->Port(), second->Port()}) {
        ApiClient client(port);
        ApiAnswer board = client.Get(oldView);
        ASSERT_EQ(board.status, 200);
        EXPECT_EQ(board.json["data"]["scores"][0]["score"], 70);
        EXPECT_EQ(
            client.Get("score/view?game_id=3&date=" + today).json["data"]["scores"][0]["score"],
            10);
    }
}

TEST_P(Leaderboard, AnAccountNobodyActivatedStaysOffTheBoardUntilItIs) {
    auto server = Start();
    auto seeded = SeedPlayers(1, "s");
    ApiClient client(server->Port());
    std::string token = client.RegisterAndLogin("mallory")["token"];
    ASSERT_EQ(client.Post("score", {{"score", "900"}, {"game_id", "3"}}, token).status, 200);
    ASSERT_EQ(PostScore(client, seeded[0], 100).status, 200);
    auto names = [&] {
        std::vector<std::string> list;
        ApiAnswer board = client.Get("score/view?game_id=3&date=" + ServerClock::Today());
        for (const json& entry : board.json["data"]["scores"]) {
            list.push_back(entry["user"]["username"]);
        }
        return list;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"s0"});
    EXPECT_EQ(names(), std::vector<std::string>{"s0"});  // and from the kept answer

    // The player's own best is still told at login, and shows for everyone once activated.
    std::string code = MailOutbox().LatestCode("mallory@example.com", "activation");
    ASSERT_EQ(client.Post("user/activate", {{"code", code}}, token).body,
              R"({"message":"Your account is active"})");
    EXPECT_EQ(names(), (std::vector<std::string>{"mallory", "s0"}));
}

INSTANTIATE_TEST_SUITE_P(, Leaderboard, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace dl
