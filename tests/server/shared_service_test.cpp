// Instances that share one database: what they must agree on, and how they fare together.

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "api_client.h"
#include "packaged_unit.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

class SharedService : public StoreTest {};

// The ServerProcess constructor throws with the log when the server exits at start.
std::string StartFailure(const std::function<void()>& start) {
    try {
        start();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(it started)";
}

TEST_P(SharedService, AnInstanceWithAnotherKeyOrTimeZoneRefusesToStart) {
    auto first = Start({"--time-zone", "Europe/Berlin"});
    ApiClient(first->Port()).RegisterAndLogin("alice");

    std::string otherKey = StartFailure([&] {
        Start({"--time-zone", "Europe/Berlin", "--secret-file", dir_ + "/other.key"});
    });
    EXPECT_NE(otherKey.find("not the one the database was set up with"), std::string::npos)
        << otherKey;
    std::string otherZone = StartFailure([&] { Start({"--time-zone", "Asia/Tokyo"}); });
    EXPECT_NE(otherZone.find("start it with --time-zone Europe/Berlin"), std::string::npos)
        << otherZone;

    // A copy of the same key in the same zone joins, and the database keeps no key, only its
    // fingerprint.
    std::filesystem::copy_file(dir_ + "/server.key", dir_ + "/copy.key");
    auto second = Start({"--time-zone", "Europe/Berlin", "--secret-file", dir_ + "/copy.key"});
    EXPECT_EQ(ApiClient(second->Port()).Get("/healthz").status, 200);
    auto rows = Connect()->Run(
        "SELECT name, value FROM service_settings WHERE name <> 'unverified_scores' ORDER BY name",
        {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows[0][0], "key_fingerprint");
    EXPECT_EQ(rows[0][1]->size(), 64u);
    EXPECT_EQ(*rows[1][1], "Europe/Berlin");
}

TEST_P(SharedService, KeyInTheConfigFolderAndAnOldOneInTheDataFolderStillUsed) {
    const std::string home = dir_ + "/home";
    const std::string oldKey = home + "/.local/share/doublane/server.key";
    // An older server made its key beside the data.
    Start({"--secret-file", oldKey})->Terminate();
    ASSERT_TRUE(std::filesystem::exists(oldKey));

    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    std::vector<std::string> args = {"--database",          database_, "--mail-outbox", outbox_,
                                     "--unverified-scores", "mark"};
    {
        ServerProcess again(DOUBLANE_SERVER_BINARY, args, dir_ + "/server.log");
        EXPECT_NE(again.LogOnceItHas("move it to").find(home + "/.config/doublane/server.key"),
                  std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(home + "/.config/doublane/server.key"));
    }
    // On a new database the key is made in the config folder, not beside the data.
    std::filesystem::remove(oldKey);
    args[1] = NewDatabase();
    ServerProcess fresh(DOUBLANE_SERVER_BINARY, args, dir_ + "/server.log");
    EXPECT_TRUE(std::filesystem::exists(home + "/.config/doublane/server.key"));
    EXPECT_FALSE(std::filesystem::exists(oldKey));
}

PackagedUnit ShippedUnit() {
    const std::string packaging = std::string(DOUBLANE_SOURCE_DIR) + "/packaging";
    return PackagedUnit(packaging + "/doublane-server.service",
                        {{"/usr/bin/doublane-server", DOUBLANE_SERVER_BINARY},
                         {"/etc/default/doublane-server", packaging + "/doublane-server.default"}});
}

// The setting names of `doublane-server --help`, "[DOUBLANE_SERVER_...]".
std::set<std::string> HelpSettings() {
    std::set<std::string> names;
    FILE* help = popen(DOUBLANE_SERVER_BINARY " --help", "r");
    if (!help) return names;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, help)) > 0;) text.append(buffer, n);
    pclose(help);
    const std::regex setting(R"(\[(DOUBLANE_SERVER_[A-Z0-9_]+)\])");
    for (std::sregex_iterator it(text.begin(), text.end(), setting), end; it != end; ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST(PackagedUnit, NamesOnlySettingsTheServerHas) {
    PackagedUnit unit = ShippedUnit();
    std::set<std::string> settings = HelpSettings();
    ASSERT_GT(settings.size(), 10u);
    // The unit's three paths and the file's commented examples.
    EXPECT_GT(unit.Documented().size(), 10u);
    for (const std::string& name : unit.Documented()) EXPECT_TRUE(settings.count(name)) << name;
}

class SharedLoad : public StoreTest {
protected:
    // An instance as the packaged unit starts it: its command line and environment (and not
    // this process's), with what a deployment sets in /etc/default/doublane-server.
    std::unique_ptr<ServerProcess> StartAsTheUnit(const PackagedUnit& unit, int instance) {
        std::map<std::string, std::string> environment = unit.Environment();
        const std::map<std::string, std::string> deployment = {
            {"DOUBLANE_SERVER_LISTEN", "127.0.0.1:0"},
            {"DOUBLANE_SERVER_DATABASE", database_},
            {"DOUBLANE_SERVER_SECRET_FILE", dir_ + "/server.key"},
            {"DOUBLANE_SERVER_MAIL_OUTBOX", outbox_},
            // Fewer connections than threads: requests wait for one rather than fail.
            {"DOUBLANE_SERVER_DATABASE_CONNECTIONS", "5"},
        };
        for (const auto& [name, value] : deployment) {
            EXPECT_TRUE(unit.Documented().count(name)) << name << " is not in the packaged files";
            environment[name] = value;
        }
        // What this test needs beyond a deployment: few threads, a low limit to reach, and the
        // plain scores of the older clients.
        environment["DOUBLANE_SERVER_THREADS"] = "4";
        environment["DOUBLANE_SERVER_RATE_LIMIT"] = "4";
        environment["DOUBLANE_SERVER_UNVERIFIED_SCORES"] = "mark";
        // The machine's time zone, which a service has as well, so that the day is this one's.
        if (const char* tz = getenv("TZ")) environment["TZ"] = tz;
        std::vector<std::string> entries;
        for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
        const std::vector<std::string>& command = unit.Command();
        return std::make_unique<ServerProcess>(
            command[0], std::vector<std::string>(command.begin() + 1, command.end()),
            dir_ + "/unit-" + std::to_string(instance) + ".log", ProcessLimits{}, entries);
    }
};

TEST_P(SharedLoad, ThreeUnitInstancesUnderMixedLoadAnswerEverythingAndAgree) {
    const PackagedUnit unit = ShippedUnit();
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(StartAsTheUnit(unit, i));
        EXPECT_EQ(servers.back()->Log().find("is not a setting"), std::string::npos)
            << servers.back()->Log();
    }
    std::vector<ApiClient> api;
    for (auto& server : servers) api.emplace_back(server->Port());

    // A code mailed by one instance opens the account on another.
    std::string token = api[0].RegisterAndLogin("alice")["token"];
    std::string code = MailOutbox().LatestCode("alice@example.com", "activation");
    ASSERT_EQ(api[1].Post("user/activate", {{"code", code}}, token).status, 200);
    // The reset mails of one account are counted once, whichever instance is asked.
    std::vector<int> forgot;
    for (int i = 0; i < 6; ++i) {
        forgot.push_back(api[i % 3].Post("user/forgot", {{"email", "alice@example.com"}}).status);
    }
    EXPECT_EQ(forgot, (std::vector<int>{200, 200, 200, 200, 429, 429}));

    // Uploads for the same players reach every instance at once, so each instance's batches
    // take the same rows; views, item reads and writes go between them.
    auto players = SeedPlayers(8, "load");
    const std::string today = ServerClock::Today();
    std::mutex mutex;
    std::map<int, int> statuses;
    std::vector<std::string> failures;
    std::vector<std::thread> clients;
    for (int t = 0; t < 24; ++t) {
        clients.emplace_back([&, t] {
            std::vector<std::unique_ptr<httplib::Client>> links;
            for (auto& server : servers) {
                links.push_back(std::make_unique<httplib::Client>("127.0.0.1", server->Port()));
                links.back()->set_read_timeout(20, 0);
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            for (int i = 0; i < 400 && std::chrono::steady_clock::now() < end; ++i) {
                const SeededPlayer& player = players[(t * 7 + i * 5 + i / 3) % players.size()];
                httplib::Client& link = *links[(t + i) % links.size()];
                httplib::Headers bearer = {{"authorization", "Bearer " + player.token}};
                auto send = [&]() -> httplib::Result {
                    switch (i % 10) {
                        case 0:
                        case 1:
                            return link.Get("/api/v1/score/view?game_id=3&date=" + today);
                        case 2:
                            return link.Get("/api/v1/user/get-score?game_id=3", bearer);
                        case 3:
                            return link.Post(
                                "/api/v1/user/update-score", bearer,
                                httplib::Params{
                                    {"game_id", "3"},
                                    {"score", R"({"destroy1Blocks":1,"remove1Columns":)" +
                                                  std::to_string(i) +
                                                  R"(,"remove3Line":0,"coin":5})"}});
                        default:
                            return link.Post(
                                "/api/v1/score", bearer,
                                httplib::Params{{"game_id", "3"},
                                                {"score", std::to_string(t * 1000 + i)}});
                    }
                };
                httplib::Result result = send();
                std::lock_guard lock(mutex);
                int status = result ? result->status : -1;
                ++statuses[status];
                if (status != 200 && failures.size() < 5) {
                    failures.push_back(std::to_string(status) + " " + (result ? result->body : ""));
                }
            }
        });
    }
    for (auto& client : clients) client.join();
    auto named = Connect()->Run(
        "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'doublane-server'", {});
    EXPECT_GE(std::stoi(*named[0][0]), 3);
    EXPECT_LE(std::stoi(*named[0][0]), 3 * 5);
    int answered = 0;
    for (const auto& [status, count] : statuses) answered += count;
    EXPECT_GT(answered, 1000);
    EXPECT_EQ(statuses[200], answered) << testing::PrintToString(failures);
    EXPECT_EQ(statuses.count(500), 0u);

    // Every instance shows the same board for the same day.
    std::string query = "score/view?game_id=3&date=" + ServerClock::Today();
    ApiAnswer board = api[0].Get(query);
    ASSERT_EQ(board.json["data"]["scores"].size(), players.size());
    EXPECT_EQ(api[1].Get(query).json, board.json);
    EXPECT_EQ(api[2].Get(query).json, board.json);
    for (auto& server : servers) EXPECT_EQ(server->Log().find("deadlock"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, SharedLoad, testing::Values(StoreKind::Postgres), StoreName);

INSTANTIATE_TEST_SUITE_P(, SharedService, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace dl
