// doublane-loadgen: starts doublane-server on loopback with a store seeded with players and
// scores, then measures login, score upload and leaderboard view. Bounded in requests and time.

#include <httplib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "account_store.h"
#include "bench_round.h"
#include "connection_pool.h"
#include "field_rules.h"
#include "load_run.h"
#include "main_mode/rules/round_replay.h"
#include "password_hasher.h"
#include "postgres_connection.h"
#include "secrets.h"
#include "server_clock.h"
#include "server_process.h"
#include "sqlite_connection.h"

namespace {

using namespace dl;

// The server's threads for password hashes, and the threads of the hash reference.
constexpr int kHashThreads = 2;

// Defaults that Parse overwrites flag by flag. Count refuses 0, so a 0 in storm, serverCores or
// mixed can only mean that the flag was not given.
struct Options {
    std::string server = DOUBLANE_SERVER_BINARY;
    std::string database;  // empty: a fresh SQLite file in a temporary folder
    int players = 10000;
    int scores = 100000;
    int logins = 400;
    int uploads = 5000;
    int views = 5000;
    int concurrency = 8;
    int threads = 8;
    int storm = 0;        // logins in flight during the storm; 0: --concurrency
    int serverCores = 0;  // 0: the server runs on every core
    double timeLimit = 30;
    int mixed = 0;  // servers of the mixed load; 0: no mixed load
    bool bench = false;
};

// The defaults named here are typed by hand and must be changed together with those in Options.
const char* kHelp =
    "Usage: doublane-loadgen [flags]\n"
    "Seeds a store, starts doublane-server on 127.0.0.1 and measures login, score upload and\n"
    "leaderboard view: requests per second and p50/p99 latency.\n\n"
    "  --server PATH        doublane-server binary (default: the one built beside this tool)\n"
    "  --database URL       an empty PostgreSQL database on this machine (default: a new SQLite "
    "file)\n"
    "  --players N          seeded players (default 10000)\n"
    "  --scores N           seeded scores of today (default 100000)\n"
    "  --logins N           login requests (default 400)\n"
    "  --uploads N          score uploads (default 5000)\n"
    "  --views N            leaderboard views (default 5000)\n"
    "  --concurrency N      client threads (default 8)\n"
    "  --threads N          server request threads (default 8)\n"
    "  --storm N            logins in flight beside the last leaderboard views (default: "
    "--concurrency)\n"
    "  --server-cores N     run the server on N processors only (default: all)\n"
    "  --time-limit SEC     longest time of each measurement (default 30)\n"
    "  --mixed N            last, a mixed load (6 uploads, 2 leaderboard views, 1 item read, 1\n"
    "                       item write in 10; --uploads requests in all) spread over N servers on\n"
    "                       the one store, for the 100 first players, so that the servers' upload\n"
    "                       batches write the same rows\n"
    "  --bench              print one line per figure: name value reference ratio, each\n"
    "                       reference measured in-process in the same run\n";

// Reads a flag's number and throws unless it lies in 1 to `max`. `flag` comes without its dashes,
// since the message adds them.
int Count(const std::string& flag, const std::string& value, int max) {
    auto n = FieldRules::ParseCount(value, max);
    if (!n || *n < 1)
        throw std::invalid_argument("--" + flag + " needs a number from 1 to " +
                                    std::to_string(max));
    return static_cast<int>(*n);
}

// Goes through the arguments once; a flag given twice keeps its last value. Bad input throws,
// which main turns into a message and exit code 1, while --help ends the process right here with
// 0.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help") {
            std::cout << kHelp;
            std::exit(0);
        }
        // Handled before the check for a following value, because --bench takes none and may stand
        // last on the command line.
        if (flag == "--bench") {
            options.bench = true;
            continue;
        }
        if (i + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
        std::string value = argv[++i];
        if (flag == "--server")
            options.server = value;
        else if (flag == "--database")
            options.database = value;
        else if (flag == "--players")
            options.players = Count("players", value, 1000000);
        else if (flag == "--scores")
            options.scores = Count("scores", value, 10000000);
        else if (flag == "--logins")
            options.logins = Count("logins", value, 1000000);
        else if (flag == "--uploads")
            options.uploads = Count("uploads", value, 1000000);
        else if (flag == "--views")
            options.views = Count("views", value, 1000000);
        else if (flag == "--concurrency")
            options.concurrency = Count("concurrency", value, 256);
        else if (flag == "--threads")
            options.threads = Count("threads", value, 256);
        else if (flag == "--storm")
            options.storm = Count("storm", value, 256);
        else if (flag == "--server-cores")
            options.serverCores = Count("server-cores", value, 1024);
        else if (flag == "--mixed")
            options.mixed = Count("mixed", value, 16);
        else if (flag == "--time-limit")
            options.timeLimit = Count("time-limit", value, 600);
        else
            throw std::invalid_argument("unknown flag " + flag + " (see --help)");
    }
    if (!options.database.empty()) {
        // The load stays on this machine.
        const std::string& url = options.database;
        bool local = url.find("@127.0.0.1") != std::string::npos ||
                     url.find("@localhost") != std::string::npos ||
                     url.find("@[::1]") != std::string::npos;
        if (url.rfind("postgresql://", 0) != 0 || !local) {
            throw std::invalid_argument(
                "--database must be a postgresql:// URL on 127.0.0.1 or localhost");
        }
    }
    return options;
}

// Multi-row inserts keep seeding fast on both stores.
void InsertRows(SqlConnection& conn, const std::string& head, int columns,
                const std::vector<SqlValue>& values) {
    // Bounds the placeholders in one statement, as both databases limit them: 500 rows of the
    // widest table here, 8 columns, make 4000. With 1200 rows the loop runs statements of 500, 500
    // and 200; with none it runs nothing.
    const int perStatement = 500;
    int rows = static_cast<int>(values.size()) / columns;
    for (int first = 0; first < rows; first += perStatement) {
        int count = std::min(perStatement, rows - first);
        std::string sql = head + " VALUES ";
        std::vector<SqlValue> params;
        for (int r = 0; r < count; ++r) {
            sql += r ? ",(" : "(";
            for (int c = 0; c < columns; ++c) {
                sql += c ? ",$" : "$";
                // Placeholders count on through the rows of one statement and start again at $1 in
                // the next. With 8 columns, the third column of the second row is 1 * 8 + 2 + 1 =
                // $11. `params` is filled in the same order, which is what ties value to
                // placeholder.
                sql += std::to_string(r * columns + c + 1);
                params.push_back(values[static_cast<size_t>((first + r) * columns + c)]);
            }
            sql += ")";
        }
        conn.Run(sql, params);
    }
}

// Fills the store in one transaction and returns the session tokens. Position i of the result
// belongs to player "load" + i, whose user id is i + 1; the requests in Run rely on that pairing.
// Ids are written out from 1, so the users table must be empty beforehand.
std::vector<std::string> Seed(SqlConnection& conn, const Options& options,
                              const std::string& today) {
    // A fixed seed, so runs with the same options draw the same players and points.
    std::mt19937 random(20240501);
    PasswordHasher hasher;
    // Hashed once and shared by all players: a password hash is slow by design, and one per player
    // would dominate the seeding. The logins and the hash reference use this same password.
    const std::string hash = hasher.Hash("loadtest1");
    std::vector<std::string> tokens;
    SqlTransaction tx(conn);
    std::vector<SqlValue> users, sessions, scores;
    for (int i = 0; i < options.players; ++i) {
        std::string name = "load" + std::to_string(i);
        users.insert(users.end(),
                     {std::int64_t{i + 1}, name, name, name + "@load.example.com",
                      name + "@load.example.com", hash, std::int64_t{1}, std::int64_t{0}});
        // The store receives only the token's hash. The plain token lives on in the returned
        // vector alone, and the uploads need it for their bearer header.
        tokens.push_back(Secrets::NewToken());
        sessions.insert(sessions.end(), {Secrets::Hash(tokens.back()), std::int64_t{i + 1},
                                         std::int64_t{3}, std::int64_t{4102444800}});
    }
    InsertRows(
        conn,
        "INSERT INTO users (id, username, username_key, email, email_key, password_hash, status, "
        "created_at)",
        8, users);
    InsertRows(conn, "INSERT INTO sessions (token_hash, user_id, game_id, expires_at)", 4,
               sessions);
    std::uniform_int_distribution<int> player(1, options.players);
    std::uniform_int_distribution<int> points(0, 200000);
    for (int i = 0; i < options.scores; ++i) {
        scores.insert(scores.end(), {std::int64_t{player(random)}, std::int64_t{3}, today,
                                     std::int64_t{points(random)}, std::int64_t{0}});
    }
    InsertRows(conn, "INSERT INTO scores (user_id, game_id, day, score, created_at)", 5, scores);
    // Derives each player's best of the day from the rows just inserted. The join can match
    // several rows when a player reached the top score more than once; the grouping folds them
    // into one and MIN keeps the earliest id. Scores of 900 (id 4), 300 (id 7) and 900 (id 9) give
    // 900 with score_id 4. The inner query groups by player alone, which is enough because the
    // seeded scores are all of one game.
    conn.Run(
        "INSERT INTO daily_best (user_id, game_id, day, score, score_id) "
        "SELECT s.user_id, s.game_id, s.day, s.score, MIN(s.id) FROM scores s "
        "JOIN (SELECT user_id, MAX(score) AS best FROM scores WHERE day = $1 GROUP BY user_id) b "
        "ON b.user_id = s.user_id AND b.best = s.score WHERE s.day = $1 "
        "GROUP BY s.user_id, s.game_id, s.day, s.score",
        {today});
    if (conn.Dialect() == "postgresql") {
        // Seeded ids must not collide with the ones the server hands out next.
        conn.Run("SELECT setval('users_id_seq', (SELECT MAX(id) FROM users))", {});
    }
    tx.Commit();
    // Refreshes the planner's statistics after the bulk load, so that the queries measured next
    // are planned for the full tables and not for empty ones.
    if (conn.Dialect() == "postgresql") conn.RunScript("ANALYZE");
    return tokens;
}

// The played round, the seeded rows of `rounds` and the in-process replay must all use this one
// seed, or the log would belong to a different round than the one it is checked against.
constexpr uint64_t kBenchSeed = 2;

// The id of the round the verified upload `index` names.
std::string BenchRoundId(int index) {
    // 32 hex digits and the closing zero. Index 255 becomes thirty zeros followed by ff, so every
    // upload index has its own id, and SeedRounds and the upload request arrive at the same one
    // independently.
    char id[33];
    std::snprintf(id, sizeof id, "%032x", static_cast<unsigned>(index));
    return id;
}

// One round for each verified upload, issued an hour ago to upload `index`'s player.
void SeedRounds(SqlConnection& conn, const Options& options, const BenchRound& round) {
    SqlTransaction tx(conn);
    std::vector<SqlValue> rows;
    const std::int64_t issued = ServerClock::Now() - 3600;
    // The round is dated 3600 seconds back, so a log that runs longer would end later than the
    // present. Stopping here gives a clear message before any upload is sent.
    if (round.lastTick > 3600 * RoundLog::kTicksPerSecond)
        throw std::runtime_error("the benchmark's round is longer than an hour");
    for (int i = 0; i < options.uploads; ++i) {
        // Upload i belongs to user id 1 + i % players, and the verified upload takes its token
        // from position i % players, which is the same player. With 10000 players, upload 10003
        // uses position 3 and user id 4. Change both places together.
        rows.insert(rows.end(),
                    {BenchRoundId(i), std::int64_t{1 + i % options.players}, std::int64_t{3},
                     std::to_string(kBenchSeed), std::int64_t{0}, issued});
    }
    InsertRows(conn, "INSERT INTO rounds (id, user_id, game_id, seed, coins, issued_at)", 6, rows);
    tx.Commit();
}

// Seconds of CPU the process has used so far (user and system, all its threads), to the
// nanosecond: the clock ticks of /proc/PID/stat are too coarse for runs of a fraction of a second.
double CpuSeconds(pid_t pid) {
    // The clock only adds up, so callers take two readings and subtract. It throws when the
    // process can no longer be read, for instance because the server has exited.
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        throw std::runtime_error("cannot read the server's CPU time");
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

// Calls per second of `call` on this thread, over `count` calls.
template <typename Call>
double PerSecond(int count, Call call) {
    // Measures wall time, so waiting for the disk counts as well. An exception from `call` passes
    // through and ends the measurement.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) call(i);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds > 0 ? count / seconds : 0;
}

// Calls per CPU second of `call`, made `each` times on each of `threads` threads at once: the
// way the server's hash threads run, competing for memory as they do there.
template <typename Call>
double PerCpuSecond(int threads, int each, Call call) {
    // The clock covers the whole process, so no other thread should be busy in it meanwhile; Run
    // calls this between login rounds, when the client threads have been joined. Two threads
    // making 3 calls each in 0.6 CPU seconds give 6 / 0.6 = 10, even if only 0.3 seconds passed on
    // the wall clock.
    double before = CpuSeconds(getpid());
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&] {
            for (int i = 0; i < each; ++i) call();
        });
    }
    for (auto& thread : running) thread.join();
    double used = CpuSeconds(getpid()) - before;
    return used > 0 ? threads * each / used : 0;
}

// Prints name, value, reference and value / reference. A reference of 0 stands for none and prints
// a ratio of 0 instead of dividing by it.
void BenchLine(const std::string& name, double value, double reference) {
    std::printf("%s %.3f %.3f %.3f\n", name.c_str(), value, reference,
                reference > 0 ? value / reference : 0.0);
    std::fflush(stdout);
}

// The column widths must match the table header that Run prints.
void Print(const LoadFigures& f) {
    std::printf("| %-18s | %8d | %8d | %8.2f | %9.1f | %8.2f | %8.2f |\n", f.name.c_str(), f.sent,
                f.ok, f.seconds, f.perSecond, f.p50Ms, f.p99Ms);
}

// Seeds the store, starts the server and takes the measurements one after another, then prints the
// bench lines and removes the temporary folder. The order matters: the server's CPU time is
// charged to whichever measurement ran since the last reading, and later steps meet the rows
// earlier ones wrote. Returns 0 only if the answers of all printed measurements were as expected.
int Run(const Options& options) {
    Secrets::Init();
    ServerClock::UseTimeZone("");
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/doublane-loadgen-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    std::string dir = pattern;
    std::string database = options.database.empty() ? dir + "/load.sqlite" : options.database;
    // Reused unchanged for the schema start, the measured server and the extra servers of the
    // mixed load, which is how they come to share one database and one key file.
    std::vector<std::string> args = {"--database", database, "--mail-outbox", dir + "/outbox",
                                     "--threads", std::to_string(options.threads), "--hash-threads",
                                     std::to_string(kHashThreads), "--secret-file",
                                     dir + "/server.key",
                                     // The plain upload row speaks as the older clients do.
                                     "--unverified-scores", "mark"};
    int status = 1;
    {
        // The first start makes the schema; the store is seeded while no server runs.
        {
            ServerProcess schema(options.server, args, dir + "/server.log");
            schema.Terminate();
        }
        // Read once and passed on, so the seeded scores, the board reference and the leaderboard
        // request all name the same day.
        std::string today = ServerClock::Today();
        std::unique_ptr<SqlConnection> conn;
        if (options.database.empty())
            conn = std::make_unique<SqliteConnection>(database);
        else
            conn = std::make_unique<PostgresConnection>(database);
        std::cerr << "seeding " << options.players << " players and " << options.scores
                  << " scores...\n";
        std::vector<std::string> tokens = Seed(*conn, options, today);
        // Verified uploads: one issued round each, all on seed 2, whose round the bot's
        // strategy plays on the rules (the same log for every upload).
        const BenchRound round = BenchRound::Play(kBenchSeed);
        const std::string roundLog = round.log.Encode();
        SeedRounds(*conn, options, round);
        std::cerr << "verified uploads replay a round of " << round.landings << " landings, score "
                  << round.score << ", log " << roundLog.size() << " bytes\n";
        // The references: the same work in this process, one thread, no HTTP.
        double boardReference = 0, uploadReference = 0, hashReference = 0, replaySeconds = 0;
        if (options.bench) {
            Secrets::LoadKey(dir + "/server.key");
            ConnectionPool pool(
                [&]() -> std::unique_ptr<SqlConnection> {
                    if (options.database.empty())
                        return std::make_unique<SqliteConnection>(database);
                    return std::make_unique<PostgresConnection>(database);
                },
                2);
            AccountStore store(pool);
            // The same game and day as the leaderboard request measured below, but without HTTP or
            // a server around it.
            boardReference = PerSecond(2000, [&](int) { store.Board(3, today, 100); });
            // One replay of the uploads' round, as the server runs it.
            const double replays = PerSecond(200, [&](int) {
                // A replay that is refused could stop early and look fast, so it ends the run
                // instead of entering the figure.
                if (!RoundReplay::Run(kBenchSeed, 0, round.log, round.lastTick).ok)
                    throw std::runtime_error("the benchmark's round does not replay");
            });
            // Turns the rate into seconds for one replay: 4000 replays a second are 0.00025 s,
            // later printed as 250 microseconds.
            replaySeconds = replays > 0 ? 1 / replays : 0;
            // One transaction and one disk sync per upload: what the disk allows ungrouped.
            uploadReference = PerSecond(300, [&](int i) {
                // Each pass commits by itself, so the 300 inserts cannot share a commit. They
                // leave 300 more rows in `scores` and do not touch `daily_best`.
                auto lease = pool.Acquire();
                SqlTransaction tx(*lease);
                lease->Run(
                    "INSERT INTO scores (user_id, game_id, day, score, created_at) "
                    "VALUES ($1, 3, $2, $3, 0)",
                    {std::int64_t{1 + i % options.players}, today, std::int64_t{i}});
                tx.Commit();
            });
        }
        // Closes the seeding connection before the measured server opens the store. The pool of
        // the references is already gone with its block.
        conn.reset();

        ProcessLimits limits;
        limits.cores = options.serverCores;
        ServerProcess server(options.server, args, dir + "/server.log", limits);
        const int port = server.Port();
        std::cout << "store: " << (options.database.empty() ? "SQLite" : "PostgreSQL") << ", "
                  << options.players << " players, " << options.scores << " scores of " << today
                  << "; client threads " << options.concurrency << ", server threads "
                  << options.threads << "\n\n";
        std::cout << "| request            | requests |       ok |  seconds |     req/s |  p50 ms  "
                     "|  p99 ms  |\n"
                  << "|--------------------|----------|----------|----------|-----------|----------"
                     "|----------|\n";
        // Scatters neighbouring requests over the players instead of walking through them in
        // order: with 10000 players, indexes 0, 1 and 2 pick players 0, 7919 and 5838.
        auto player = [&](int index) {
            return static_cast<size_t>((index * 7919) % options.players);
        };
        double cpu = CpuSeconds(server.Pid());
        // Returns the server's CPU seconds since the previous call and starts a new span. It must
        // be called right after each measurement, or the next one is charged with this one's work.
        auto cpuSince = [&] {
            double now = CpuSeconds(server.Pid());
            double used = now - cpu;
            cpu = now;
            return used;
        };
        // The logins run in rounds, each after a round of the hash reference, so that both meet
        // the same load of the machine.
        const int rounds = options.bench ? std::min(4, options.logins) : 1;
        PasswordHasher hasher;
        const std::string hash = options.bench ? hasher.Hash("loadtest1") : std::string();
        double hashRate = 0;
        LoadFigures login;
        double loginCpu = 0;
        for (int round = 0; round < rounds; ++round) {
            if (options.bench) {
                hashRate +=
                    PerCpuSecond(kHashThreads, 3, [&] { hasher.Verify(hash, "loadtest1"); });
            }
            // Spreads the remainder over the first rounds: 10 logins in 4 rounds make 3, 3, 2 and
            // 2.
            int count = options.logins / rounds + (round < options.logins % rounds ? 1 : 0);
            // The result is dropped on purpose: it moves the mark past whatever the server used
            // before this round, such as idle work during the hash reference.
            cpuSince();
            LoadFigures part = LoadRun::Measure(
                "login", port, count, options.concurrency, options.timeLimit,
                [&](httplib::Client& client, int index) {
                    // Shifts each round to further players. With 400 logins in 4 rounds of 100,
                    // the third round covers indexes 200 to 299.
                    std::string name = "load" + std::to_string(player(index + round * count));
                    auto result =
                        client.Post("/api/v1/user/login", httplib::Params{{"login", name},
                                                                          {"password", "loadtest1"},
                                                                          {"game_id", "3"}});
                    return result && result->status == 200 &&
                           result->body.find("\"token\"") != std::string::npos;
                });
            loginCpu += cpuSince();
            // Latencies of the rounds: the mean of the medians, the worst p99.
            login.name = part.name;
            login.sent += part.sent;
            login.ok += part.ok;
            login.seconds += part.seconds;
            login.p50Ms += part.p50Ms / rounds;
            login.p99Ms = std::max(login.p99Ms, part.p99Ms);
        }
        // Divides by the summed login time alone, so the hash reference between the rounds does
        // not lower the rate.
        login.perSecond = login.seconds > 0 ? login.sent / login.seconds : 0;
        hashReference = hashRate / rounds;
        Print(login);
        LoadFigures upload = LoadRun::Measure(
            "score upload", port, options.uploads, options.concurrency, options.timeLimit,
            [&](httplib::Client& client, int index) {
                httplib::Headers headers = {{"authorization", "Bearer " + tokens[player(index)]}};
                auto result = client.Post(
                    "/api/v1/score", headers,
                    httplib::Params{{"score", std::to_string(index % 200000)}, {"game_id", "3"}});
                return result && result->status == 200;
            });
        double uploadCpu = cpuSince();
        Print(upload);
        LoadFigures verified = LoadRun::Measure(
            "verified upload", port, options.uploads, options.concurrency, options.timeLimit,
            [&](httplib::Client& client, int index) {
                // Must be the plain remainder and not player(index), because SeedRounds issued
                // round `index` to exactly this player.
                const size_t who = static_cast<size_t>(index % options.players);
                httplib::Headers headers = {{"authorization", "Bearer " + tokens[who]}};
                auto result = client.Post("/api/v1/score", headers,
                                          httplib::Params{{"score", std::to_string(round.score)},
                                                          {"game_id", "3"},
                                                          {"round", BenchRoundId(index)},
                                                          {"log", roundLog}});
                // Status 200 is not enough here: the answer must also say that the score was
                // verified, or the row would measure the plain path.
                return result && result->status == 200 &&
                       result->body.find("\"verified\":true") != std::string::npos;
            });
        double verifiedCpu = cpuSince();
        Print(verified);
        const std::string view = "/api/v1/score/view?game_id=3&date=" + today;
        LoadFigures board = LoadRun::Measure(
            "leaderboard view", port, options.views, options.concurrency, options.timeLimit,
            [&](httplib::Client& client, int) {
                auto result = client.Get(view.c_str());
                // The size check keeps an empty or nearly empty board from passing as a good
                // answer.
                return result && result->status == 200 && result->body.size() > 1000;
            });
        double boardCpu = cpuSince();
        Print(board);
        // The leaderboard while a storm of logins runs beside it.
        std::atomic<bool> storming{true};
        const int stormLogins = options.storm > 0 ? options.storm : options.concurrency;
        std::thread storm([&] {
            // The count is set far above what is expected in the time, so the storm normally ends
            // by the flag or the time limit. Its figures are dropped, and its failures do not
            // affect the exit code.
            LoadRun::Measure("login storm", port, 1000000, stormLogins, options.timeLimit,
                             [&](httplib::Client& client, int index) {
                                 // Once the flag is down, the remaining numbers are used up
                                 // without sending anything, so the join below waits for little
                                 // more than the logins already under way.
                                 if (!storming) return true;
                                 std::string name = "load" + std::to_string(player(index));
                                 auto result =
                                     client.Post("/api/v1/user/login",
                                                 httplib::Params{{"login", name},
                                                                 {"password", "loadtest1"},
                                                                 {"game_id", "3"}});
                                 return result && result->status == 200;
                             });
        });
        // Gives the logins time to get going, so that the first views are already measured under
        // load.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        LoadFigures mixed = LoadRun::Measure(
            "view under logins", port, options.views, options.concurrency, options.timeLimit,
            [&](httplib::Client& client, int) {
                auto result = client.Get(view.c_str());
                return result && result->status == 200 && result->body.size() > 1000;
            });
        // Has to come before the join, which would otherwise last until the storm reaches its own
        // limit.
        storming = false;
        storm.join();
        Print(mixed);
        // The mixed load over several servers: the same arguments, so the same store and key.
        std::vector<LoadFigures> spread;
        if (options.mixed > 0) {
            std::vector<std::unique_ptr<ServerProcess>> others;
            std::vector<int> ports = {port};
            // Starts at 1 because the server already running is the first of the N. Each further
            // one writes its own log file.
            for (int i = 1; i < options.mixed; ++i) {
                others.push_back(std::make_unique<ServerProcess>(
                    options.server, args, dir + "/server-" + std::to_string(i) + ".log", limits));
                ports.push_back(others.back()->Port());
            }
            const int hot = std::min(options.players, 100);
            spread = LoadRun::MeasureMixed(
                {"mixed upload", "mixed view", "mixed item read", "mixed item write"}, ports,
                options.uploads, options.concurrency, options.timeLimit,
                [](int index) {
                    // Out of ten requests, slots 0 to 5 upload, 6 and 7 view, 8 reads items and 9
                    // writes them. The numbers returned index the list of names above, and `send`
                    // below repeats the same bounds; if the two drift apart, latencies land in the
                    // wrong row.
                    const int slot = index % 10;
                    return slot < 6 ? 0 : slot < 8 ? 1 : slot < 9 ? 2 : 3;
                },
                [&](httplib::Client& client, int index) {
                    // Keeps to the first `hot` players, at most 100. Index 13 is slot 3, an
                    // upload, for player 91.
                    const size_t who = static_cast<size_t>((index * 7) % hot);
                    httplib::Headers bearer = {{"authorization", "Bearer " + tokens[who]}};
                    auto send = [&]() -> httplib::Result {
                        const int slot = index % 10;
                        if (slot < 6) {
                            return client.Post("/api/v1/score", bearer,
                                               httplib::Params{{"score", std::to_string(index)},
                                                               {"game_id", "3"}});
                        }
                        if (slot < 8) return client.Get(view.c_str());
                        if (slot < 9) return client.Get("/api/v1/user/get-score?game_id=3", bearer);
                        // The index goes into the body, so successive writes carry different
                        // values.
                        const std::string items = R"({"destroy1Blocks":1,"remove1Columns":)" +
                                                  std::to_string(index) +
                                                  R"(,"remove3Line":0,"coin":5})";
                        return client.Post("/api/v1/user/update-score", bearer,
                                           httplib::Params{{"game_id", "3"}, {"score", items}});
                    };
                    httplib::Result result = send();
                    return result && result->status == 200;
                });
            std::cout << "\nmixed load over " << options.mixed << " server(s):\n";
            for (const LoadFigures& row : spread) Print(row);
            for (auto& other : others) other->Terminate();
        }
        if (options.bench) {
            // Counts good answers only, so failures lower the figure although their CPU time is
            // included: 5000 good answers in 2.5 CPU seconds give 2000.
            auto perCore = [](const LoadFigures& f, double cpuSeconds) {
                return cpuSeconds > 0 ? f.ok / cpuSeconds : 0.0;
            };
            BenchLine("server_leaderboard_per_core", perCore(board, boardCpu), boardReference);
            BenchLine("server_leaderboard_p99_ms", board.p99Ms, 5.0);
            BenchLine("server_upload_per_core", perCore(upload, uploadCpu), uploadReference);
            BenchLine("server_verified_upload_per_core", perCore(verified, verifiedCpu), 5000);
            // The replay against one plain upload's whole time (its median, request to answer),
            // and against the server's CPU time of one verified upload.
            const double plainMedian = upload.p50Ms / 1000;
            // The median is in seconds by now, like the replay time. A replay of 0.0001 s against
            // a median of 5 ms is a share of 0.02, which gives a ratio of 1.
            BenchLine("server_replay_share_of_upload_time",
                      plainMedian > 0 ? replaySeconds / plainMedian : 0, 0.02);
            // Mean CPU time of one accepted verified upload, or 0 if none was accepted, in which
            // case the share is printed as 0.
            const double perUpload = verified.ok > 0 ? verifiedCpu / verified.ok : 0;
            BenchLine("server_replay_share_of_verified_upload_cpu",
                      perUpload > 0 ? replaySeconds / perUpload : 0, 0.02);
            BenchLine("server_replay_us", replaySeconds * 1e6, 0);
            BenchLine("server_login_per_core", perCore(login, loginCpu), hashReference);
            std::string stormRow = "server_leaderboard_p99_under_logins_ms";
            if (options.serverCores > 0) {
                // The limits become part of the name, so figures taken under different limits are
                // not compared as one: 1 core and 64 logins give
                // server_leaderboard_p99_1_core_64_logins_ms.
                stormRow = "server_leaderboard_p99_" + std::to_string(options.serverCores) +
                           "_core_" + std::to_string(stormLogins) + "_logins_ms";
            }
            BenchLine(stormRow, mixed.p99Ms, 5.0);
            // The mixed load's uploads against the plain uploads on one server alone.
            if (!spread.empty()) {
                // The front row is the uploads, because "mixed upload" comes first in the list of
                // kinds.
                BenchLine(
                    "server_mixed_upload_p99_ms_" + std::to_string(options.mixed) + "_servers",
                    spread.front().p99Ms, upload.p99Ms);
            }
        }
        server.Terminate();
        // Compares with the requests actually sent, so a measurement cut short by the time limit
        // does not count as a failure.
        bool allOk = login.ok == login.sent && upload.ok == upload.sent &&
                     verified.ok == verified.sent && board.ok == board.sent &&
                     mixed.ok == mixed.sent;
        for (const LoadFigures& row : spread) allOk = allOk && row.ok == row.sent;
        status = allOk ? 0 : 1;
    }
    std::error_code ignored;
    // The error code overload does not throw on a failed removal, so leftovers in the folder
    // cannot change the result of the run.
    std::filesystem::remove_all(dir, ignored);
    return status;
}

}  // namespace

// Exit code 0 means all checked answers were good; 1 stands for a bad answer as well as for an
// exception, and only the latter prints a message here.
int main(int argc, char** argv) {
    try {
        return Run(Parse(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "doublane-loadgen: " << error.what() << "\n";
        return 1;
    }
}
