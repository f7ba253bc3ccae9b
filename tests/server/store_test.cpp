/*
 * Gives each test its own folder, database and outbox path, and starts servers and opens
 * connections on them for either store. SetUp must run first, as the other methods build on the
 * paths it sets; the test parameter then decides between an SQLite file in that folder and a
 * database in a PostgreSQL cluster. The cluster is static and shared by the tests of a suite,
 * while the rest belongs to one test.
 */
#include "store_test.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "connection_pool.h"
#include "postgres_connection.h"
#include "secrets.h"
#include "sqlite_connection.h"

namespace dl {

std::unique_ptr<PostgresCluster> StoreTest::cluster_;

std::string StoreName(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

PostgresCluster& StoreTest::Cluster() {
    // Made on first need, so a suite that runs on SQLite alone never pays for a cluster.
    if (!cluster_) cluster_ = std::make_unique<PostgresCluster>();
    return *cluster_;
}

void StoreTest::SetUp() {
    Secrets::Init();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/doublane-server-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    outbox_ = dir_ + "/outbox";
    database_ = NewDatabase();
}

void StoreTest::TearDown() {
    std::error_code ignored;
    // A failed test keeps its folder, with server.log in it, for a look afterwards. The error code
    // overload keeps a failed removal from throwing.
    if (!HasFailure()) std::filesystem::remove_all(dir_, ignored);
}

void StoreTest::TearDownTestSuite() {
    cluster_.reset();
}

std::string StoreTest::NewDatabase() {
    if (GetParam() == StoreKind::Postgres) return Cluster().NewDatabase();
    return dir_ + "/store" + std::to_string(++sqliteFiles_) + ".sqlite";
}

std::unique_ptr<ServerProcess> StoreTest::Start(std::vector<std::string> extra,
                                                const std::string& database, ProcessLimits limits) {
    std::vector<std::string> args = {"--database", database.empty() ? database_ : database,
                                     "--mail-outbox", outbox_, "--threads", "4", "--secret-file",
                                     dir_ + "/server.key",
                                     // Most cases speak as the older clients, which send plain
                                     // scores; those that need the default say so.
                                     "--unverified-scores", "mark"};
    // Extras follow the defaults, so a test passing "--unverified-scores refuse" gives the flag
    // twice and relies on the later one winning.
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ServerProcess>(DOUBLANE_SERVER_BINARY, args, dir_ + "/server.log",
                                           limits);
}

Outbox StoreTest::MailOutbox() {
    // The callback holds this, so the Outbox must not outlive the test. After ten seconds it stops
    // waiting without an error, and the caller reads what is there.
    return Outbox(outbox_, [this] {
        auto conn = Connect();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!conn->Run("SELECT 1 FROM mail_queue", {}).empty() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

std::unique_ptr<SqlConnection> StoreTest::Connect(const std::string& database) {
    const std::string& target = database.empty() ? database_ : database;
    if (GetParam() == StoreKind::Postgres) return std::make_unique<PostgresConnection>(target);
    return std::make_unique<SqliteConnection>(target);
}

std::vector<SeededPlayer> StoreTest::SeedPlayers(int count, const std::string& prefix) {
    auto conn = Connect();
    std::vector<SeededPlayer> players;
    SqlTransaction tx(*conn);
    // Numbering starts at 0 on every call, so a second call on the same database needs another
    // prefix or it repeats the names.
    for (int i = 0; i < count; ++i) {
        SeededPlayer player;
        player.username = prefix + std::to_string(i);
        player.token = Secrets::NewToken();
        auto rows = conn->Run(
            "INSERT INTO users (username, username_key, email, email_key, password_hash, status, "
            "created_at) VALUES ($1, $1, $2, $2, 'seeded', 1, 0) RETURNING id",
            {player.username, player.username + "@seed.example.com"});
        player.id = std::stoll(*rows.at(0).at(0));
        // Only the token's hash is stored; the plain token goes back in SeededPlayer for the test
        // to send.
        conn->Run(
            "INSERT INTO sessions (token_hash, user_id, game_id, expires_at) VALUES ($1, $2, 3, "
            "$3)",
            {Secrets::Hash(player.token), player.id, std::int64_t{4102444800}});
        players.push_back(player);
    }
    tx.Commit();
    return players;
}

}  // namespace dl
