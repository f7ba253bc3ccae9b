// Instances that share one database: what they must agree on, and how they fare together.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "api_client.h"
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
    auto rows = Connect()->Run("SELECT name, value FROM service_settings ORDER BY name", {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows[0][0], "key_fingerprint");
    EXPECT_EQ(rows[0][1]->size(), 64u);
    EXPECT_EQ(*rows[1][1], "Europe/Berlin");
}

TEST_P(SharedService, TheKeyLivesInTheConfigFolderAndAnOldOneInTheDataFolderIsStillUsed) {
    const std::string home = dir_ + "/home";
    const std::string oldKey = home + "/.local/share/doublane/server.key";
    // An older server made its key beside the data.
    Start({"--secret-file", oldKey})->Terminate();
    ASSERT_TRUE(std::filesystem::exists(oldKey));

    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    std::vector<std::string> args = {"--database", database_, "--mail-outbox", outbox_};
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

INSTANTIATE_TEST_SUITE_P(Stores, SharedService,
                         testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace dl
