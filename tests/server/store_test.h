#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outbox.h"
#include "postgres_cluster.h"
#include "server_process.h"
#include "sql_connection.h"

namespace dl {

enum class StoreKind { Sqlite, Postgres };

// The last part of a test's name, "SQLite" or "PostgreSQL"; suites are instantiated with no
// prefix of their own, as this already says which store a case ran on.
std::string StoreName(const testing::TestParamInfo<StoreKind>& info);

struct SeededPlayer {
    std::int64_t id = 0;
    std::string username;
    std::string token;
};

// Base of the tests that run once per store: a fresh database and outbox in a temporary folder,
// and servers started on it.
class StoreTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    static void TearDownTestSuite();

    // A server on this test's database (or another one), with the test's outbox.
    std::unique_ptr<ServerProcess> Start(std::vector<std::string> extra = {},
                                         const std::string& database = "",
                                         ProcessLimits limits = {});
    // A connection of our own to the test's database, for fixtures and for looking inside.
    std::unique_ptr<SqlConnection> Connect(const std::string& database = "");
    std::string NewDatabase();
    // The test's outbox, read once the server's mail queue is empty (mails go out on their own
    // thread, a moment after the request that made them).
    Outbox MailOutbox();
    // Players put straight into the database (with live sessions), for tests that need many;
    // the schema must exist, so start a server first.
    std::vector<SeededPlayer> SeedPlayers(int count, const std::string& prefix);

    std::string dir_;
    std::string database_;
    std::string outbox_;

private:
    static PostgresCluster& Cluster();
    static std::unique_ptr<PostgresCluster> cluster_;
    int sqliteFiles_ = 0;
};

}  // namespace dl
