// /metrics: off unless asked for, and then counts that add up to what was sent.

#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

#include "api_client.h"
#include "raw_connection.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

class Metrics : public StoreTest {};

// The value of one series in the text, or -1 when it is not there.
double Value(const std::string& text, const std::string& series) {
    size_t at = text.find("\n" + series + " ");
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + series.size() + 2));
}

TEST_P(Metrics, RequestsScoreGroupsAndConnectionsAreCountedInPrometheusText) {
    EXPECT_EQ(ApiClient(Start()->Port()).Get("/metrics").status, 404);

    auto server = Start({"--metrics"});
    ApiClient client(server->Port());
    auto players = SeedPlayers(2, "m");
    const std::string view = "score/view?game_id=3&date=" + ServerClock::Today();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(client.Get(view).status, 200);
    ASSERT_EQ(client.Post("score", {{"score", "10"}, {"game_id", "3"}}, players[0].token).status,
              200);
    ASSERT_EQ(client.Post("score", {{"score", "12"}, {"game_id", "3"}}, players[1].token).status,
              200);
    EXPECT_EQ(client.Get("score/view?game_id=3&date=someday").status, 422);
    EXPECT_EQ(client.Get("/made/up/path").status, 404);
    // A round whose log does not replay.
    ApiAnswer round = client.Post("round", {{"game_id", "3"}}, players[0].token);
    ASSERT_EQ(round.status, 200) << round.body;
    EXPECT_EQ(client
                  .Post("score",
                        {{"score", "5"},
                         {"game_id", "3"},
                         {"round", round.json["data"]["round"].get<std::string>()},
                         {"log", "not a log"}},
                        players[0].token)
                  .status,
              422);
    ApiClient(server->Port()).RegisterAndLogin("alice");
    for (int i = 0; i < 2; ++i) {
        client.Post("user/login", {{"login", "alice"}, {"password", "wrong1"}, {"game_id", "3"}});
    }

    httplib::Client raw("127.0.0.1", server->Port());
    auto answer = raw.Get("/metrics");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain; version=0.0.4");
    const std::string text = "\n" + answer->body;
    EXPECT_EQ(Value(text, R"(doublane_requests_total{route="/api/v1/score/view",status="200"})"),
              3);
    EXPECT_EQ(Value(text, R"(doublane_requests_total{route="/api/v1/score/view",status="422"})"),
              1);
    EXPECT_EQ(Value(text, R"(doublane_requests_total{route="/api/v1/score",status="200"})"), 2);
    // An unknown path makes no series of its own.
    EXPECT_EQ(Value(text, R"(doublane_requests_total{route="other",status="404"})"), 1);
    EXPECT_EQ(text.find("made/up"), std::string::npos);
    // Failed logins answer 200 with a text, and are counted as refusals.
    EXPECT_EQ(
        Value(text, R"(doublane_refusals_total{route="/api/v1/user/login",outcome="refused"})"), 2);
    // The histogram's buckets add up: +Inf holds every request of the route.
    EXPECT_EQ(
        Value(text, R"(doublane_request_seconds_bucket{route="/api/v1/score/view",le="+Inf"})"), 4);
    EXPECT_EQ(Value(text, R"(doublane_request_seconds_count{route="/api/v1/score/view"})"), 4);
    EXPECT_EQ(Value(text, "doublane_score_group_uploads_total"), 2);
    EXPECT_GE(Value(text, "doublane_score_groups_total"), 1);
    EXPECT_LE(Value(text, "doublane_score_groups_total"), 2);
    EXPECT_EQ(Value(text, "doublane_request_queue_length"), 0);
    EXPECT_GE(Value(text, "doublane_database_connections_open"), 1);
    EXPECT_EQ(Value(text, "doublane_database_connections_limit"), 4 + 2 + 4);
    // Every sample line is a name, optional labels and a number.
    std::regex sample(R"(^[a-z_]+(\{[^}]*\})? -?[0-9.]+(e[-+][0-9]+)?$)");
    std::stringstream lines(answer->body);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# ", 0) == 0) continue;
        EXPECT_TRUE(std::regex_match(line, sample)) << line;
    }
}

TEST_P(Metrics, AccessLinesNameTheAgentSizeIdAndARefusalAnsweredWith200) {
    auto server = Start({"--request-timeout", "1", "--trust-proxy"});
    ApiClient(server->Port()).RegisterAndLogin("alice");
    httplib::Client client("127.0.0.1", server->Port());
    client.set_default_headers({{"User-Agent", "Doublane/0.1 \"test\""}});
    client.set_read_timeout(60, 0);  // the refusal hashes a password, slow on a loaded machine
    auto refused =
        client.Post("/api/v1/user/login",
                    httplib::Params{{"login", "alice"}, {"password", "wrong1"}, {"game_id", "3"}});
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->status, 200);
    client.Get("/healthz", {{"X-Request-Id", "edge-42"}});
    // Half a request, then nothing: answered 408 after the request timeout.
    RawConnection slow(server->Port());
    ASSERT_TRUE(slow.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n"));
    EXPECT_NE(slow.Read(3000).find("408"), std::string::npos);

    std::string log = server->LogOnceItHas(" 408 ");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(
        log, line,
        std::regex(R"(access 127\.0\.0\.1 POST /api/v1/user/login 200 [0-9.]+ms ([0-9]+)b )"
                   R"(id=[0-9a-f]{6}-[0-9]+ agent="Doublane/0\.1 'test'" refused\n)")))
        << log;
    EXPECT_EQ(std::stoul(line[1]), refused->body.size());
    EXPECT_NE(log.find("GET /healthz 200 "), std::string::npos);
    EXPECT_NE(log.find(" id=edge-42 "), std::string::npos) << log;
    // The timed-out request took its full second, not 0.0 ms.
    ASSERT_TRUE(std::regex_search(log, line, std::regex(R"(GET /healthz 408 ([0-9.]+)ms)"))) << log;
    EXPECT_GE(std::stod(line[1]), 900);
}

INSTANTIATE_TEST_SUITE_P(, Metrics, testing::Values(StoreKind::Sqlite), StoreName);

}  // namespace
}  // namespace dl
