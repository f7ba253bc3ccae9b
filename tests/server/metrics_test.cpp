// /metrics: off unless asked for, and then counts that add up to what was sent.

#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

#include "api_client.h"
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

INSTANTIATE_TEST_SUITE_P(SQLite, Metrics, testing::Values(StoreKind::Sqlite), StoreName);

}  // namespace
}  // namespace dl
