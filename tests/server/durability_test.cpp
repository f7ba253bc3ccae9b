// What survives a kill, how a stop ends, and servers sharing one database.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "api_client.h"
#include "outbox.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

using nlohmann::json;

// Each test of this suite runs once on SQLite and once on PostgreSQL; GetParam() tells which one
// where the SQL has to differ.
class Durability : public StoreTest {};

// Eight threads post rising scores until the server is killed under them. The check goes one way:
// a score answered with 200 must be stored, while one whose answer was cut off may be stored or
// not.
TEST_P(Durability, AKillDuringAScoreBurstLosesNoAcknowledgedScore) {
    auto server = Start();
    auto players = SeedPlayers(8, "burst");
    const int port = server->Port();
    std::atomic<int> acknowledged{0};
    // One list per sender, sized before the threads start. Each thread appends only to its own and
    // the main thread reads them after the joins, so they need no lock.
    std::vector<std::vector<int>> acked(players.size());
    std::vector<std::thread> senders;
    for (size_t p = 0; p < players.size(); ++p) {
        senders.emplace_back([&, p] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(10, 0);
            httplib::Headers headers = {{"authorization", "Bearer " + players[p].token}};
            for (int score = 1; score < 100000; ++score) {
                auto result = client.Post(
                    "/api/v1/score", headers,
                    httplib::Params{{"score", std::to_string(score)}, {"game_id", "3"}});
                // The score in flight is not noted, as nobody was told it was kept.
                if (!result) return;  // the server is gone
                if (result->status != 200) {
                    ADD_FAILURE() << "status " << result->status << ": " << result->body;
                    return;
                }
                acked[p].push_back(score);
                ++acknowledged;
            }
        });
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The kill has to fall inside the burst, so it waits for 300 answers and not for the senders
    // to finish. The deadline keeps a stuck server from hanging the test.
    while (acknowledged < 300 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server->Kill();
    // The joins come before the ASSERT, which returns from the test when it fails: destroying a
    // thread that is still joinable would end the whole test process.
    for (auto& sender : senders) sender.join();
    ASSERT_GE(acknowledged.load(), 300);

    // The database opens again and holds every score that was answered with 200.
    auto restarted = Start();
    auto conn = Connect();
    for (size_t p = 0; p < players.size(); ++p) {
        std::set<int> stored;
        for (const SqlRow& row :
             conn->Run("SELECT score FROM scores WHERE user_id = $1", {players[p].id})) {
            stored.insert(std::stoi(*row[0]));
        }
        for (int score : acked[p]) {
            ASSERT_TRUE(stored.count(score)) << players[p].username << " lost " << score;
        }
    }
    if (GetParam() == StoreKind::Sqlite) {
        EXPECT_EQ(*conn->Run("PRAGMA integrity_check", {}).at(0).at(0), "ok");
    }
    ApiAnswer board =
        ApiClient(restarted->Port()).Get("score/view?game_id=3&date=" + ServerClock::Today());
    ASSERT_EQ(board.status, 200);
    // Scores only rise, so the last acknowledged one is a player's highest. The board may show
    // more: with 41 acknowledged and 42 stored just before its answer was cut, 42 is right, hence
    // GE and not EQ.
    for (const json& entry : board.json["data"]["scores"]) {
        for (size_t p = 0; p < players.size(); ++p) {
            if (entry["user"]["username"] == players[p].username && !acked[p].empty()) {
                EXPECT_GE(entry["score"].get<int>(), acked[p].back());
            }
        }
    }
}

// Two servers run at once on the same database. Sessions, items and scores are written through one
// and read through the other, so a server that trusted only its own memory would fail here.
TEST_P(Durability, TwoServersOnOneDatabaseSeeEachOthersAccountsAndScores) {
    auto a = Start();
    auto b = Start();
    ApiClient clientA(a->Port());
    ApiClient clientB(b->Port());

    json alice = clientA.RegisterAndLogin("alice");
    ApiAnswer onB =
        clientB.Post("user/login", {{"login", "alice"}, {"password", "secret1"}, {"game_id", "3"}});
    ASSERT_EQ(onB.status, 200);
    ASSERT_TRUE(onB.json.contains("data")) << onB.body;
    std::string tokenB = onB.json["data"]["user"]["token"];
    std::string tokenA = alice["token"];

    // A session made by one server is good on the other.
    const char* items = R"({"destroy1Blocks":4,"remove1Columns":3,"remove3Line":2,"coin":77})";
    // Alice's token from server A is used on B to write, and below her token from B is used on A
    // to read, so both directions are covered.
    ASSERT_EQ(
        clientB.Post("user/update-score", {{"game_id", "3"}, {"score", items}}, tokenA).status,
        200);
    // Both sides are compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(clientA.Get("user/get-score?game_id=3", tokenB).json["data"], json::parse(items));

    json bob = clientB.RegisterAndLogin("bob");
    // The scores cross over as well: alice holds A's token and posts to B, bob holds B's and posts
    // to A.
    ASSERT_EQ(clientB.Post("score", {{"score", "500"}, {"game_id", "3"}}, tokenA).status, 200);
    ASSERT_EQ(
        clientA.Post("score", {{"score", "700"}, {"game_id", "3"}}, bob["token"].get<std::string>())
            .status,
        200);
    // Only activated players are on the public board.
    Connect()->Run("UPDATE users SET status = 1", {});
    // Both servers must give the same board, highest score first: bob's 700 stands before alice's
    // 500.
    std::string query = "score/view?game_id=3&date=" + ServerClock::Today();
    ApiAnswer boardA = clientA.Get(query);
    ApiAnswer boardB = clientB.Get(query);
    ASSERT_EQ(boardA.json["data"]["scores"].size(), 2u);
    EXPECT_EQ(boardA.json, boardB.json);
    EXPECT_EQ(boardA.json["data"]["scores"][0]["user"]["username"], "bob");
    ApiAnswer again =
        clientA.Post("user/login", {{"login", "alice"}, {"password", "secret1"}, {"game_id", "3"}});
    // The login answer carries the score as a string, unlike the board, whose entries hold a
    // number.
    EXPECT_EQ(again.json["data"]["user"]["today_highest_score"]["score"], "500");
}

// Follows one activation mail. The first server is pointed at a closed port and then killed, so
// the mail must be left in the database; the second, started without that option, must deliver it
// to the outbox directory.
TEST_P(Durability, AMailWaitsInTheQueueThroughFailuresAndKillsUntilItIsSent) {
    // A port where no mail server listens.
    int closedPort = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is zero, so bind lets the kernel pick a free one and getsockname
        // reads which. The socket never listens and is closed again, so connections to that port
        // are refused.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t size = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        closedPort = ntohs(address.sin_port);
        close(fd);
    }
    {
        auto server = Start({"--smtp-url", "smtp://127.0.0.1:" + std::to_string(closedPort)});
        ApiClient client(server->Port());
        ASSERT_EQ(client
                      .Post("user/register", {{"username", "alice"},
                                              {"email", "alice@example.com"},
                                              {"password", "secret1"}})
                      .status,
                  200);
        server->Kill();
    }
    auto queued = Connect()->Run("SELECT sealed FROM mail_queue", {});
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][0]->find("alice"), std::string::npos) << "the queue keeps mails sealed";

    // A mail half written by a killed server is cleaned away; the queue writes it again whole.
    std::filesystem::create_directories(outbox_);
    // The leftover must be there before the server starts, since its removal is checked after that
    // start.
    std::ofstream(outbox_ + "/.123-abc.eml.part") << "From: half";
    // Zero is long past, so the mail is due at once and the test need not sit out a retry delay.
    Connect()->Run("UPDATE mail_queue SET next_try_at = 0", {});
    auto server = Start();
    Outbox outbox(outbox_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (outbox.CountTo("alice@example.com") == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Exactly one, so a mail delivered twice by this time fails the test too.
    EXPECT_EQ(outbox.CountTo("alice@example.com"), 1);
    EXPECT_EQ(outbox.LatestCode("alice@example.com", "activation").size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(outbox_ + "/.123-abc.eml.part"));
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The mail can be in the outbox a moment before its row leaves the queue, so the emptying gets
    // a wait of its own.
    while (!Connect()->Run("SELECT 1 FROM mail_queue", {}).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(Connect()->Run("SELECT 1 FROM mail_queue", {}).empty());
}

// The health answer must follow the state of writes: 200 before, 503 while the triggers refuse
// them, and 200 again once they are dropped.
TEST_P(Durability, HealthSaysSoWhileWritesFail) {
    auto server = Start();
    auto players = SeedPlayers(1, "w");
    ApiClient client(server->Port());
    // The same request is sent in all three phases and must give 200, then 500, then 200.
    auto upload = [&] {
        return client.Post("score", {{"score", "10"}, {"game_id", "3"}}, players[0].token).status;
    };
    ASSERT_EQ(upload(), 200);
    ASSERT_EQ(client.Get("/healthz").status, 200);
    // Every write refused, as on a full disk, while reads still work.
    auto conn = Connect();
    const bool sqlite = GetParam() == StoreKind::Sqlite;
    if (sqlite) {
        // An SQLite trigger can raise the error by itself. Triggers fire on writes only, so every
        // SELECT still works.
        conn->RunScript(
            "CREATE TRIGGER full_scores BEFORE INSERT ON scores "
            "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;"
            "CREATE TRIGGER full_version BEFORE UPDATE ON schema_version "
            "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;");
    } else {
        // PostgreSQL triggers need a function to call; one function serves both tables.
        conn->RunScript(
            "CREATE FUNCTION full_disk() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'could not extend file: No space left on device'; END $$;"
            "CREATE TRIGGER full_scores BEFORE INSERT ON scores "
            "FOR EACH ROW EXECUTE FUNCTION full_disk();"
            "CREATE TRIGGER full_version BEFORE UPDATE ON schema_version "
            "FOR EACH ROW EXECUTE FUNCTION full_disk();");
    }
    EXPECT_EQ(upload(), 500);
    ApiAnswer health = client.Get("/healthz");
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.json["status"], "writes failing");
    EXPECT_EQ(client.Get("score/view?game_id=3&date=" + ServerClock::Today()).status, 200);
    // The board was read successfully just before: a read that works must not clear the report of
    // failing writes.
    EXPECT_EQ(client.Get("/healthz").status, 503);

    // Once writes work again the next look says so, without waiting for a player's write.
    conn->RunScript(sqlite ? "DROP TRIGGER full_scores; DROP TRIGGER full_version"
                           : "DROP TRIGGER full_scores ON scores; "
                             "DROP TRIGGER full_version ON schema_version");
    EXPECT_EQ(client.Get("/healthz").status, 200);
    EXPECT_EQ(upload(), 200);
}

INSTANTIATE_TEST_SUITE_P(, Durability, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

// Runs on SQLite only; the last test hands Start a PostgreSQL address of its own.
class Stopping : public StoreTest {};

// Four logins are being worked on when SIGTERM arrives. All four must get their full answer, the
// server must then end with 0, and after that the port must take no more connections.
TEST_P(Stopping, SigtermAnswersTheRequestsInProgressThenExits) {
    auto server = Start({"--threads", "4"});
    const int port = server->Port();
    ApiClient(port).RegisterAndLogin("alice");
    // Each client first holds an open connection the server has taken, then sends a login,
    // which takes tens of milliseconds of hashing: the signal comes while they run.
    std::atomic<int> connected{0};
    // A login that gets no answer keeps its -1 and fails the check for 200 below.
    std::vector<int> statuses(4, -1);
    std::vector<std::string> bodies(4);
    std::vector<std::thread> logins;
    for (size_t i = 0; i < statuses.size(); ++i) {
        logins.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            // Keep-alive makes the login reuse the connection opened by the health check. A new
            // connection might still be waiting to be accepted when the server stops.
            client.set_keep_alive(true);
            // Four hashes at once on a loaded machine of two cores take many seconds.
            client.set_read_timeout(60, 0);
            if (!client.Get("/healthz")) return;
            ++connected;
            auto result = client.Post(
                "/api/v1/user/login",
                httplib::Params{{"login", "alice"}, {"password", "secret1"}, {"game_id", "3"}});
            if (result) {
                statuses[i] = result->status;
                bodies[i] = result->body;
            }
        });
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (connected < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A client counts as connected before it sends its login, so this pause lets the four requests
    // arrive, yet is meant to end before their hashing does.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The signal must go out before the joins; after them the logins would be finished and nothing
    // would be in progress.
    EXPECT_EQ(server->Terminate(), 0);
    for (auto& login : logins) login.join();
    for (size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_EQ(statuses[i], 200);
        EXPECT_NE(bodies[i].find("\"token\""), std::string::npos) << bodies[i];
    }
    std::string log = server->Log();
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    EXPECT_EQ(ApiClient(port).Get("/healthz").status, -1);
}

// SIGHUP must change nothing for clients. After SIGTERM the two seconds of draining go in order:
// the health check turns to 503, other paths are still answered, and at last connections are
// refused.
TEST_P(Stopping, SighupKeepsServingAndSigtermDrainsTheHealthCheckFirst) {
    auto server = Start({"--drain-seconds", "2"});
    ApiClient client(server->Port());
    kill(server->Pid(), SIGHUP);
    EXPECT_NE(server->LogOnceItHas("SIGHUP").find("still serving"), std::string::npos);
    ASSERT_EQ(client.Get("/healthz").status, 200);

    // Sent directly and not through Terminate, because the test has to watch the server while it
    // drains.
    kill(server->Pid(), SIGTERM);
    auto signalled = std::chrono::steady_clock::now();
    ApiAnswer health;
    // The 503 shows only during the drain, so the polls are 5 ms apart; the loop gives up after
    // 200 of them.
    for (int i = 0; i < 200 && health.status != 503; ++i) {
        health = client.Get("/healthz");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.json["status"], "stopping");
    // The rest is still answered while the balancer takes the instance out.
    EXPECT_EQ(client.Get("score/view?game_id=3&date=" + ServerClock::Today()).status, 200);
    // Then connections are refused (a second SIGTERM would have cut the wait short).
    for (int i = 0; i < 1000 && health.status != -1; ++i) {
        // Up to 1000 rounds of 10 ms leave at least ten seconds for a drain of two.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        health = client.Get("/healthz");
    }
    // The clock was read just after the signal was sent, so the measured time can fall a little
    // short of two seconds; 100 ms are allowed for that.
    EXPECT_GE(std::chrono::steady_clock::now() - signalled, std::chrono::milliseconds(1900));
    EXPECT_EQ(server->Terminate(), 0);
}

// Nothing answers at the given address, so the start must fail with a message, but only after
// trying for the one second it was given.
TEST_P(Stopping, ADatabaseThatNeverAnswersIsTriedForTheSetTimeThenGivenUp) {
    // A loopback port where nothing listens.
    int port = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // As in the mail test, the kernel picks the port, and closing the socket without listening
        // leaves it refusing connections.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        close(fd);
    }
    auto started = std::chrono::steady_clock::now();
    std::string failure;
    try {
        // Start is expected to throw with the server's output as its text. If it returned instead,
        // failure would stay empty and both searches below would fail.
        Start({"--database-wait", "1"},
              "postgresql://nobody@127.0.0.1:" + std::to_string(port) + "/none");
    } catch (const std::runtime_error& error) {
        failure = error.what();
    }
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(failure.find("trying again for up to 1 s"), std::string::npos) << failure;
    EXPECT_NE(failure.find("cannot start: cannot connect to PostgreSQL"), std::string::npos)
        << failure;
    // The lower bound shows that the server did not give up at the first refusal, the upper one
    // that it did not go on far past its second.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(, Stopping, testing::Values(StoreKind::Sqlite), StoreName);

}  // namespace
}  // namespace dl
