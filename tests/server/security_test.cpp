// Rate limits, codes, tokens, stored secrets and hostile input.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "api_client.h"
#include "outbox.h"
#include "secrets.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

using nlohmann::json;

class Security : public StoreTest {
protected:
    static std::map<std::string, std::string> Login(const std::string& name,
                                                    const std::string& password) {
        return {{"login", name}, {"password", password}, {"game_id", "3"}};
    }
    // A refused login also answers 200, so the status alone doesn't show success; the data key
    // does.
    static bool IsRoot(const ApiAnswer& answer) {
        return answer.status == 200 && answer.json.contains("data");
    }
    void Register(ApiClient& client, const std::string& name) {
        ASSERT_EQ(client
                      .Post("user/register", {{"username", name},
                                              {"email", name + "@example.com"},
                                              {"password", "secret1"}})
                      .status,
                  200);
    }
    // Sends the password as its own confirmation, so a refusal comes from the code or the password
    // and not from a difference between the two.
    ApiAnswer Reset(ApiClient& client, const std::string& code,
                    const std::string& password = "better9") {
        return client.Post("user/reset-password", {{"email", "alice@example.com"},
                                                   {"code", code},
                                                   {"password", password},
                                                   {"password_confirmation", password}});
    }
};

TEST_P(Security, LoginsAreHeldBackWithoutLockingTheOwnerOut) {
    auto server = Start({"--rate-limit", "3", "--rate-limit-address", "5", "--trust-proxy"});
    auto from = [&](const std::string& address) { return ApiClient(server->Port(), address); };
    ApiClient setup = from("10.0.0.9");
    Register(setup, "alice");
    Register(setup, "bob");

    // Three wrong passwords hold the account back from that address; the owner's right
    // password from an address with nothing counted against it still gets in.
    ApiClient first = from("10.0.0.1");
    auto invalid = [](const ApiAnswer& answer) {
        return answer.status == 200 && answer.body.find("Invalid") != std::string::npos;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(invalid(first.Post("user/login", Login("alice", "wrong" + std::to_string(i)))));
    }
    EXPECT_EQ(first.Post("user/login", Login("alice", "secret1")).status, 429);
    EXPECT_TRUE(IsRoot(from("10.0.0.2").Post("user/login", Login("alice", "secret1"))));
    EXPECT_TRUE(IsRoot(from("10.0.0.3").Post("user/login", Login("bob", "secret1"))));
    // A wrong guess from a fresh address is checked and counted, and that address then waits.
    EXPECT_TRUE(invalid(from("10.0.0.6").Post("user/login", Login("alice", "guess"))));
    EXPECT_EQ(from("10.0.0.6").Post("user/login", Login("alice", "secret1")).status, 429);

    // The delays grow: five attempts counted (three, the owner's, the guess), so the next one
    // waits 60 s, and the one after that 120 s.
    auto age = [&](int seconds) {
        Connect()->Run(
            "UPDATE rate_limits SET window_start = window_start - $1 WHERE bucket LIKE "
            "'login:account:%'",
            {std::int64_t{seconds}});
    };
    age(31);
    EXPECT_EQ(first.Post("user/login", Login("alice", "wrong5")).status, 429);
    age(30);
    EXPECT_TRUE(invalid(first.Post("user/login", Login("alice", "wrong6"))));
    age(61);
    EXPECT_EQ(first.Post("user/login", Login("alice", "wrong7")).status, 429);
    age(60);
    EXPECT_TRUE(invalid(first.Post("user/login", Login("alice", "wrong8"))));
    EXPECT_EQ(first.Post("user/login", Login("alice", "secret1")).status, 429);

    // An address is limited by the accounts it tries: one player mistyping counts once...
    ApiClient school = from("10.0.0.7");
    Register(setup, "carol");
    for (const char* name : {"carol", "carol", "carol", "ghost", "ghost", "ghost"}) {
        EXPECT_TRUE(invalid(school.Post("user/login", Login(name, "wrong"))));
    }
    // ...and five accounts tried from one address keep it from trying a sixth.
    ApiClient prober = from("10.0.0.4");
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(invalid(prober.Post("user/login", Login("ghost" + std::to_string(i), "x"))));
    }
    EXPECT_EQ(prober.Post("user/login", Login("bob", "secret1")).status, 429);
    EXPECT_TRUE(invalid(prober.Post("user/login", Login("ghost0", "y"))));
    EXPECT_TRUE(IsRoot(from("10.0.0.5").Post("user/login", Login("bob", "secret1"))));

    // The window passing frees the account again.
    Connect()->Run("UPDATE rate_limits SET window_start = window_start - 1000", {});
    ApiAnswer again = first.Post("user/login", Login("alice", "secret1"));
    ASSERT_TRUE(IsRoot(again)) << again.body;
    std::string token = again.json["data"]["user"]["token"];

    // Reset mails: three per address and window, from wherever they are asked for.
    Outbox outbox = MailOutbox();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(from("10.0.1." + std::to_string(i))
                      .Post("user/forgot", {{"email", "alice@example.com"}})
                      .status,
                  200);
    }
    EXPECT_EQ(from("10.0.1.9").Post("user/forgot", {{"email", "alice@example.com"}}).status, 429);
    EXPECT_EQ(outbox.CountTo("alice@example.com"), 1 + 3);  // the activation mail and three codes

    // Activation: three wrong codes, then even the right one waits.
    std::string code = outbox.LatestCode("alice@example.com", "activation");
    std::string wrong = code == "000000" ? "111111" : "000000";
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(first.Post("user/activate", {{"code", wrong}}, token).body.find("Invalidate"),
                  std::string::npos);
    }
    EXPECT_EQ(first.Post("user/activate", {{"code", code}}, token).status, 429);
}

TEST_P(Security, ParallelAttemptsNeverPassTheLimit) {
    auto server =
        Start({"--rate-limit", "10", "--rate-limit-address", "1000", "--threads", "8",
               "--hash-threads", "8", "--password-memory", "19", "--max-queued-hashes", "100"});
    ApiClient client(server->Port());
    Register(client, "alice");
    std::string token = client.RegisterAndLogin("bob")["token"];

    // Each attempt runs on its own connection, all at once.
    auto parallel = [&](int count, const std::function<ApiAnswer()>& attempt) {
        std::vector<int> statuses(static_cast<size_t>(count), -1);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < statuses.size(); ++i) {
            threads.emplace_back([&, i] { statuses[i] = attempt().status; });
        }
        for (auto& thread : threads) thread.join();
        return statuses;
    };
    // An address's first attempt on an account is checked whatever the account's count (so the
    // owner is never locked out); it goes first here, so that the count alone decides the rest.
    ASSERT_EQ(client.Post("user/login", Login("alice", "wrong-password")).status, 200);
    auto logins = parallel(40, [&] {
        return ApiClient(server->Port()).Post("user/login", Login("alice", "wrong-password"));
    });
    EXPECT_EQ(std::count(logins.begin(), logins.end(), 200), 9);
    EXPECT_EQ(std::count(logins.begin(), logins.end(), 429), 31);

    auto guesses = parallel(60, [&] {
        return ApiClient(server->Port()).Post("user/activate", {{"code", "abcdef"}}, token);
    });
    EXPECT_EQ(std::count(guesses.begin(), guesses.end(), 200), 10);
    EXPECT_EQ(std::count(guesses.begin(), guesses.end(), 429), 50);
}

TEST_P(Security, RegistrationsAreLimitedPerAddressAndInAllAcrossInstances) {
    auto first = Start({"--register-limit-address", "3", "--register-limit", "5", "--trust-proxy",
                        "--hash-threads", "4", "--password-memory", "19"});
    auto second = Start({"--register-limit-address", "3", "--register-limit", "5", "--trust-proxy",
                         "--hash-threads", "4", "--password-memory", "19"});
    auto attempt = [&](int server, const std::string& address, const std::string& name) {
        return ApiClient((server ? second : first)->Port(), address)
            .Post("user/register",
                  {{"username", name}, {"email", name + "@example.com"}, {"password", "secret1"}})
            .status;
    };
    // Twelve at once from one address, on both instances: three get through.
    std::vector<int> statuses(12, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < statuses.size(); ++i) {
        threads.emplace_back([&, i] {
            statuses[i] = attempt(static_cast<int>(i % 2), "10.0.0.1", "flood" + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 3);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 9);

    // Another address has its own three, but everyone together only five.
    EXPECT_EQ(attempt(0, "10.0.0.2", "carol"), 200);
    EXPECT_EQ(attempt(1, "10.0.0.2", "dave"), 200);
    EXPECT_EQ(attempt(0, "10.0.0.2", "erin"), 429);
    EXPECT_EQ(attempt(1, "10.0.0.3", "frank"), 429);
    EXPECT_EQ(*Connect()->Run("SELECT COUNT(*) FROM users", {}).at(0).at(0), "5");
    Outbox outbox = MailOutbox();
    EXPECT_EQ(outbox.CountTo("carol@example.com") + outbox.CountTo("dave@example.com") +
                  outbox.CountTo("erin@example.com") + outbox.CountTo("frank@example.com"),
              2);

    // A name already taken is told without counting.
    Connect()->Run("UPDATE rate_limits SET window_start = window_start - 1000", {});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(attempt(0, "10.0.0.3", "carol"), 200);
    EXPECT_EQ(attempt(0, "10.0.0.3", "grace"), 200);
    EXPECT_EQ(*Connect()->Run("SELECT COUNT(*) FROM users", {}).at(0).at(0), "6");
}

TEST_P(Security, ForwardedAddressesAreIgnoredUnlessTheProxyIsTrusted) {
    // Started without the proxy option, so the forwarded addresses, all different, count as the
    // one real peer: three failures fill its limit of 3, and a fourth address doesn't help. With
    // the option each would stand at one.
    auto server = Start({"--rate-limit-address", "3"});
    for (int i = 0; i < 3; ++i) {
        ApiClient(server->Port(), "10.9.9." + std::to_string(i))
            .Post("user/login", Login("ghost" + std::to_string(i), "secret1"));
    }
    EXPECT_EQ(ApiClient(server->Port(), "10.9.9.200")
                  .Post("user/login", Login("ghost9", "secret1"))
                  .status,
              429);
}

TEST_P(Security, ResetCodesExpireAreSingleUseAndAllowFiveTries) {
    // High enough that the code rules answer and not the rate limit: the test makes five mail
    // requests for alice and ten resets.
    auto server = Start({"--rate-limit", "50"});
    ApiClient client(server->Port());
    Register(client, "alice");
    Outbox outbox = MailOutbox();
    auto newCode = [&] {
        EXPECT_EQ(client.Post("user/forgot", {{"email", "alice@example.com"}}).status, 200);
        return outbox.LatestCode("alice@example.com", "reset");
    };
    auto wrongFor = [](const std::string& code) {
        return code == "000000" ? std::string("111111") : "000000";
    };
    auto invalid = [](const ApiAnswer& answer) {
        return answer.status == 200 && answer.body.find("Invalid") != std::string::npos;
    };

    // Older than 30 minutes.
    std::string expired = newCode();
    // Moves the end to one second ago in place of waiting. The purpose keeps the activation code
    // out of it.
    Connect()->Run("UPDATE codes SET expires_at = $1 WHERE purpose = 'reset'",
                   {ServerClock::Now() - 1});
    EXPECT_TRUE(invalid(Reset(client, expired)));

    // Five tries in all: after five wrong ones the right code is dead too.
    std::string tried = newCode();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(invalid(Reset(client, wrongFor(tried))));
    // The code is still the current one and unexpired, so only the number of tries can have killed
    // it.
    EXPECT_TRUE(invalid(Reset(client, tried)));

    // A new code replaces the one before; a code works once.
    std::string older = newCode();
    std::string newer = newCode();
    ASSERT_NE(older, newer);
    EXPECT_TRUE(invalid(Reset(client, older)));
    ApiAnswer done = Reset(client, newer);
    EXPECT_EQ(done.status, 200);
    EXPECT_FALSE(invalid(done)) << done.body;
    // The other password matters: had this second use gone through, the login below with better9
    // would fail.
    EXPECT_TRUE(invalid(Reset(client, newer, "third33")));
    EXPECT_TRUE(IsRoot(client.Post("user/login", Login("alice", "better9"))));

    // Nobody learns from the answer whether an address has an account, and only a real one gets
    // mail.
    int mails = outbox.CountTo("ghost@example.com");
    EXPECT_EQ(client.Post("user/forgot", {{"email", "ghost@example.com"}}).body,
              client.Post("user/forgot", {{"email", "alice@example.com"}}).body);
    EXPECT_EQ(outbox.CountTo("ghost@example.com"), mails);
}

TEST_P(Security, SecretsAreStoredOnlyAsHashesAndTokensLastThirtyDays) {
    auto server = Start();
    ApiClient client(server->Port());
    Register(client, "alice");
    ApiAnswer one = client.Post("user/login", Login("alice", "secret1"));
    ApiAnswer two = client.Post("user/login", Login("alice", "secret1"));
    std::string token = one.json["data"]["user"]["token"];
    ASSERT_EQ(token.size(), 64u);
    EXPECT_NE(token, two.json["data"]["user"]["token"].get<std::string>());

    auto conn = Connect();
    auto hash = conn->Run("SELECT password_hash FROM users WHERE username = 'alice'", {});
    EXPECT_EQ(hash.at(0).at(0)->rfind("$argon2id$", 0), 0u);
    auto session =
        conn->Run("SELECT expires_at FROM sessions WHERE token_hash = $1", {Secrets::Hash(token)});
    ASSERT_EQ(session.size(), 1u);
    std::int64_t lifetime = std::stoll(*session[0][0]) - ServerClock::Now();
    // 30 days are 2592000 seconds. The margin of 120 covers the time between the login and this
    // line.
    EXPECT_NEAR(static_cast<double>(lifetime), 30.0 * 24 * 3600, 120.0);
    EXPECT_TRUE(conn->Run("SELECT 1 FROM sessions WHERE token_hash = $1", {token}).empty());

    if (GetParam() == StoreKind::Sqlite) {
        // Not the token, the password nor the activation code anywhere in the files.
        std::string code = MailOutbox().LatestCode("alice@example.com", "activation");
        // SQLite can keep recent writes in the write-ahead log before they reach the main file, so
        // both are searched.
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(database_ + suffix, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            for (const std::string& secret : {token, std::string("secret1"), code}) {
                EXPECT_EQ(bytes.str().find(secret), std::string::npos)
                    << secret << " in " << suffix;
            }
        }
    }

    EXPECT_EQ(client.Get("user/get-score?game_id=3", token).status, 200);
    // The token worked one line earlier, so the 401 after this comes from the expiry alone and
    // shows that it is checked when a token is used, not just at login.
    conn->Run("UPDATE sessions SET expires_at = $1", {ServerClock::Now() - 1});
    EXPECT_EQ(client.Get("user/get-score?game_id=3", token).status, 401);
}

TEST_P(Security, ACopyOfTheDatabaseGivesNoCodeAway) {
    auto server = Start();
    ApiClient client(server->Port());
    Register(client, "alice");
    ASSERT_EQ(client.Post("user/forgot", {{"email", "alice@example.com"}}).status, 200);
    Outbox outbox = MailOutbox();
    ASSERT_FALSE(outbox.LatestCode("alice@example.com", "activation").empty());
    ASSERT_FALSE(outbox.LatestCode("alice@example.com", "reset").empty());

    // Trying every six-digit code against what the database keeps finds nothing.
    std::set<std::string> stored;
    for (const SqlRow& row : Connect()->Run("SELECT code_hash FROM codes", {})) {
        stored.insert(*row.at(0));
    }
    ASSERT_EQ(stored.size(), 2u);
    int found = 0;
    char digits[8];
    for (int code = 0; code < 1000000; ++code) {
        // Leading zeros belong to a code: 42 is tried as 000042. Six digits and the closing zero
        // byte fit into the eight bytes.
        std::snprintf(digits, sizeof digits, "%06d", code);
        found += static_cast<int>(stored.count(Secrets::Hash(digits)));
    }
    // Plain hashes would give 2 here, one for each stored code. The stored values have to depend
    // on something more than the code, which is the key checked next.
    EXPECT_EQ(found, 0);

    // The key lives outside the database, readable by the server's user only, and so do the
    // database's files.
    std::vector<std::string> privateFiles = {dir_ + "/server.key"};
    if (GetParam() == StoreKind::Sqlite) {
        for (const char* suffix : {"", "-wal", "-shm", "-boards"}) {
            privateFiles.push_back(database_ + suffix);
        }
    }
    for (const std::string& file : privateFiles) {
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
    EXPECT_EQ(std::filesystem::file_size(dir_ + "/server.key"), 32u);
}

TEST_P(Security, CodesKeptBeforeTheKeyExistedStillWork) {
    std::string code;
    {
        auto server = Start();
        ApiClient client(server->Port());
        Register(client, "alice");
        code = MailOutbox().LatestCode("alice@example.com", "activation");
        server->Terminate();
    }
    // The older layout kept the bare hash of the code.
    auto conn = Connect();
    conn->Run("UPDATE codes SET code_hash = $1", {Secrets::Hash(code)});
    conn->RunScript(
        "DROP TABLE mail_queue; DROP TABLE board_versions; DROP TABLE rounds; "
        "ALTER TABLE scores DROP COLUMN verified; ALTER TABLE daily_best DROP COLUMN verified");
    conn->Run("UPDATE schema_version SET version = 1", {});
    conn.reset();
    auto server = Start();
    ApiClient client(server->Port());
    ApiAnswer login = client.Post("user/login", Login("alice", "secret1"));
    ASSERT_TRUE(IsRoot(login)) << login.body;
    std::string token = login.json["data"]["user"]["token"];
    EXPECT_EQ(client.Post("user/activate", {{"code", code}}, token).body,
              R"({"message":"Your account is active"})");
    EXPECT_TRUE(
        Connect()->Run("SELECT 1 FROM codes WHERE code_hash = $1", {Secrets::Hash(code)}).empty());
}

// Sends bytes as they are and returns what comes back before the server closes.
std::string RawExchange(int port, const std::string& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "";
    }
    // Ends the reading loop after five seconds of silence, so a server that keeps the connection
    // open can't hang the test.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    (void)!write(fd, bytes.data(), bytes.size());
    // Tells the server that no more is coming while the reply can still be read; closing the
    // socket would lose the reply.
    shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) reply.append(buffer, static_cast<size_t>(n));
    close(fd);
    return reply;
}

TEST_P(Security, HostileRequestsAreAnsweredAndHarmNothing) {
    auto server = Start();
    ApiClient client(server->Port());
    Register(client, "alice");
    ApiAnswer login = client.Post("user/login", Login("alice", "secret1"));
    std::string token = login.json["data"]["user"]["token"];
    // Leaves a known count of 4 coins, which must be the same after all the cases.
    ASSERT_EQ(client
                  .Post("user/update-score",
                        {{"game_id", "3"},
                         {"score",
                          R"({"destroy1Blocks":1,"remove1Columns":2,"remove3Line":3,"coin":4})"}},
                        token)
                  .status,
              200);

    struct Case {
        const char* what;
        std::function<ApiAnswer()> send;
        int status;
    };
    const std::string form = "application/x-www-form-urlencoded";
    // Too large a body is 413 and an unacceptable field 422. The injection attempt expects 200,
    // the status of an ordinary wrong login. A status alone can't show that nothing was changed,
    // so the checks after the loop look at the coins, the login and the number of users.
    std::vector<Case> cases = {
        {"a body over the size limit",
         [&] { return client.PostRaw("user/login", "login=" + std::string(100000, 'a'), form); },
         413},
        {"an oversized field",
         [&] { return client.Post("user/login", Login(std::string(5000, 'a'), "secret1")); }, 422},
        {"an oversized password",
         [&] {
             return client.Post("user/register", {{"username", "mallory"},
                                                  {"email", "m@example.com"},
                                                  {"password", std::string(4000, 'p')}});
         },
         422},
        {"broken percent escapes",
         [&] { return client.PostRaw("user/login", "login=%zz%&password=%E0%A4&game_id=%", form); },
         422},
        {"a name that is not UTF-8",
         [&] {
             return client.Post("user/register", {{"username", "\xff\xfe\xfd"},
                                                  {"email", "x@example.com"},
                                                  {"password", "secret1"}});
         },
         422},
        {"an injection attempt",
         [&] { return client.Post("user/login", Login("alice' OR '1'='1", "x' OR '1'='1")); }, 200},
        {"JSON instead of a form",
         [&] {
             return client.PostRaw("user/login", R"({"login":"alice","password":"secret1"})",
                                   "application/json");
         },
         200},
        {"a huge bearer token",
         [&] { return client.Get("user/get-score?game_id=3", std::string(6000, 'f')); }, 401},
        {"deeply nested items",
         [&] {
             // Well-formed JSON of 250 arrays, each inside the next, so it is turned down for its
             // form and not for a syntax error.
             return client.Post(
                 "user/update-score",
                 {{"game_id", "3"}, {"score", std::string(250, '[') + std::string(250, ']')}},
                 token);
         },
         422},
        {"an unknown path", [&] { return client.Get("user/everything"); }, 404},
        {"a game id past any integer",
         [&] { return client.Get("user/get-score?game_id=99999999999999999999999", token); }, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApiAnswer answer = c.send();
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_FALSE(answer.json.is_null()) << answer.body;
    }
    // Not HTTP at all, and a request line far too long.
    RawExchange(server->Port(), std::string("\x16\x03\x01\x02\x00garbage\r\n\r\n", 16));
    // The replies are ignored: what counts is that the server still answers the health check
    // below.
    RawExchange(server->Port(), "GET /" + std::string(70000, 'x') + " HTTP/1.1\r\n\r\n");

    EXPECT_EQ(client.Get("/healthz").status, 200);
    ApiAnswer items = client.Get("user/get-score?game_id=3", token);
    EXPECT_EQ(items.json["data"]["coin"], 4);
    EXPECT_TRUE(IsRoot(client.Post("user/login", Login("alice", "secret1"))));
    auto users = Connect()->Run("SELECT COUNT(*) FROM users", {});
    // One user means that none of the refused registrations left a row.
    EXPECT_EQ(*users.at(0).at(0), "1");
}

TEST_P(Security, BehindATrustedProxyOnlyAForwardedAddressIsTaken) {
    auto server = Start({"--trust-proxy"});
    for (const char* forwarded : {"203.0.113.7", "10.0.0.1, 2001:db8::5", "drop-me table",
                                  "10.0.0.1, 999.1.1.1", "1.2.3.4:80", "198.51.100.9"}) {
        ApiClient(server->Port(), forwarded).Get("/healthz");
    }
    std::string log = server->LogOnceItHas("198.51.100.9");
    EXPECT_NE(log.find("access 203.0.113.7 GET /healthz"), std::string::npos) << log;
    EXPECT_NE(log.find("access 2001:db8::5 GET /healthz"), std::string::npos) << log;
    // Text that is no address leaves the connection's own address in its place.
    for (const char* refused : {"drop-me", "999.1.1.1", "1.2.3.4:80"}) {
        EXPECT_EQ(log.find(refused), std::string::npos) << refused;
    }
}

INSTANTIATE_TEST_SUITE_P(, Security, testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace
}  // namespace dl
