/*
 * Runs the curl client against a small web server on its own thread and checks what goes over the
 * wire, how failures are reported and when callbacks run. Requests are only queued by Get and
 * PostForm; their callbacks come while the test thread drives the client through Wait or Poll.
 * RunUntil does that driving until a condition holds, and Fetch builds on it to make one GET look
 * synchronous. The last test needs no server and checks what HttpClient does when no client is
 * installed.
 */
#include "platform/services/curl_http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dl {
namespace {

using namespace std::chrono_literals;

// A real web server on loopback that echoes what it received.
class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits_;
            const std::string auth =
                req.has_header("authorization") ? req.get_header_value("authorization") : "<none>";
            res.set_content(
                auth + "|" + req.get_param_value("game_id") + "|" + req.get_param_value("date"),
                "text/plain");
        });
        // Returns the raw body as well as the decoded fields, so a test can check both the exact
        // encoding and what a server makes of it.
        server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits_;
            std::string out = req.get_header_value("Content-Type") + "\n" + req.body + "\n";
            for (const auto& name : {"login", "password", "game_id", "score"})
                out += std::string(name) + "=" + req.get_param_value(name) + "\n";
            out += "auth=" + req.get_header_value("authorization");
            res.set_content(out, "text/plain");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body " + std::string(req.matches[1]), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'x'), "text/plain");
        });
        // Holds the answer until TearDown releases it, or for 3 seconds at most, which is longer
        // than the 300 ms limit the time-out case sets.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(slowMutex_);
            slowRelease_.wait_for(lock, 3s, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.set_keep_alive_max_count(
            1);  // so stopping the server never waits on an idle connection
        // Binding before the thread starts means the port is known here and Url can use it at
        // once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_.is_running());
        // Both limits together stay under the 5 seconds RunUntil allows, so a stuck request ends
        // as a transport error before the test gives up on it.
        client_.SetTimeouts(1000ms, 3000ms);
    }
    void TearDown() override {
        {
            // The flag changes under the handler's mutex; otherwise the handler could test it,
            // miss the notification and sleep out its full wait.
            std::lock_guard<std::mutex> lock(slowMutex_);
            released_ = true;
        }
        slowRelease_.notify_all();
        // Comes after the release, since the server thread ends only once its running handlers
        // have returned, and the join waits for that.
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Runs the client's loop until every callback came, within a bound.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // This is what moves transfers forward and delivers callbacks; the short wait lets the
            // condition and the deadline be checked again regularly.
            client_.Wait(50ms);
        }
        return true;
    }

    // Empty header arguments send no header. If no answer comes in time, the expectation fails and
    // a default response is returned, so the caller can carry on.
    HttpResponse Fetch(const std::string& url, const std::string& header = "",
                       const std::string& value = "") {
        std::optional<HttpResponse> response;
        client_.Get(url, header, value, [&](const HttpResponse& r) { response = r; });
        EXPECT_TRUE(RunUntil([&] { return response.has_value(); })) << url;
        return response.value_or(HttpResponse{});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the server's threads count while the test thread reads.
    std::atomic<int> hits_{0};
    std::mutex slowMutex_;
    std::condition_variable slowRelease_;
    bool released_ = false;
    CurlHttpClient client_;
};

TEST_F(CurlHttpClientTest, GetSendsTheBearerHeaderOnlyWhenAsked) {
    const HttpResponse withToken =
        Fetch(Url("/echo?game_id=3&date=2026-03-05"), "authorization", "Bearer tok.en/+=");
    EXPECT_FALSE(withToken.transportError);
    EXPECT_EQ(withToken.status, 200);
    EXPECT_EQ(withToken.body, "Bearer tok.en/+=|3|2026-03-05");
    EXPECT_TRUE(withToken.error.empty());

    const HttpResponse without = Fetch(Url("/echo?game_id=3"));
    EXPECT_EQ(without.body, "<none>|3|");
}

TEST_F(CurlHttpClientTest, PostFormEscapesFieldsAndKeepsTheirOrder) {
    // The values hold the form's own separators, a space, a literal "%20", two- and three-byte
    // UTF-8 characters and JSON, each of which would be damaged by missing or doubled escaping.
    const HttpFormFields fields = {{"login", "a&b=c+d e"},
                                   {"password", "p%20\xC3\xBC\xE2\x82\xAC?#/"},
                                   {"game_id", "3"},
                                   {"score", R"({"destroy1Blocks":0,"coin":12})"}};
    std::optional<HttpResponse> response;
    client_.PostForm(Url("/form"), fields, "authorization", "Bearer t",
                     [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(RunUntil([&] { return response.has_value(); }));
    ASSERT_FALSE(response->transportError) << response->error;
    // A space becomes %20 rather than a plus sign, and the percent sign in "p%20" becomes %25,
    // giving "p%2520", so one decoding restores the original text.
    const std::string body =
        "login=a%26b%3Dc%2Bd%20e&password=p%2520%C3%BC%E2%82%AC%3F%23%2F&game_id=3"
        "&score=%7B%22destroy1Blocks%22%3A0%2C%22coin%22%3A12%7D";
    EXPECT_EQ(HttpClient::EncodeForm(fields), body);
    EXPECT_EQ(response->body,
              "application/x-www-form-urlencoded\n" + body +
                  "\nlogin=a&b=c+d e\npassword=p%20\xC3\xBC\xE2\x82\xAC?#/\ngame_id=3\n"
                  "score={\"destroy1Blocks\":0,\"coin\":12}\nauth=Bearer t");
}

TEST_F(CurlHttpClientTest, ErrorStatusesArriveWithTheirBodyAndAreNotTransportErrors) {
    // Any complete HTTP answer counts as delivered, even a 500; the caller has to look at the
    // status itself.
    for (const int status : {201, 404, 500}) {
        const HttpResponse r = Fetch(Url("/status/" + std::to_string(status)));
        EXPECT_FALSE(r.transportError) << status;
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, "status body " + std::to_string(status));
    }
}

TEST_F(CurlHttpClientTest, TransportFailuresAreReportedAsSuch) {
    // A bound socket that does not listen refuses connections, and nobody else can take its port.
    const int blocker = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one, and getsockname reads it back
    // for the URL.
    ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    // Far below the 100000 bytes that /big sends, so that answer must be cut off.
    client_.SetMaxBodyBytes(1000);
    client_.SetTimeouts(1000ms, 300ms);
    const std::pair<std::string, std::string> cases[] = {
        {"refused", refused},
        {"time-out", Url("/slow")},
        {"answer too large", Url("/big")},
        {"not a web URL", "file:///etc/hostname"},
        {"malformed URL", "http://[::1"},
    };
    for (const auto& [name, url] : cases) {
        const auto started = std::chrono::steady_clock::now();
        const HttpResponse r = Fetch(url);
        EXPECT_TRUE(r.transportError) << name;
        // Zero even for the oversized answer, where the server did reply: a failed transfer never
        // passes on a status.
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_FALSE(r.error.empty()) << name;
        // Two seconds is less than the 3 that /slow holds its answer, so a client that ignored its
        // time limit would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << name;
    }
    // Closed only after the loop, because the open socket is what keeps the port reserved and
    // refusing.
    close(blocker);
}

TEST_F(CurlHttpClientTest, AHeaderThatWouldInjectLinesIsRefusedBeforeSending) {
    // The line break in the value would end the header and start a second one, X-Admin. The hit
    // count below proves that the request never reached the server.
    const HttpResponse r = Fetch(Url("/echo"), "authorization", "Bearer x\r\nX-Admin: 1");
    EXPECT_TRUE(r.transportError);
    EXPECT_EQ(r.error, "invalid request header");
    EXPECT_EQ(hits_.load(), 0);
}

TEST_F(CurlHttpClientTest, CallbacksRunOnlyFromPollAndMayStartNewRequests) {
    std::vector<std::string> order;
    // The second request starts inside the first one's callback, so the client must allow its set
    // of requests to change while it is delivering.
    client_.Get(Url("/echo?game_id=1"), "", "", [&](const HttpResponse& first) {
        order.push_back(first.body);
        client_.Get(Url("/echo?game_id=2"), "", "",
                    [&](const HttpResponse& second) { order.push_back(second.body); });
    });
    // Nothing has driven the client yet, so the request is pending and its callback cannot have
    // run.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(client_.PendingCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"<none>|1|", "<none>|2|"}));
    EXPECT_EQ(client_.PendingCount(), 0);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientDropsPendingRequestsQuietly) {
    bool called = false;
    {
        CurlHttpClient shortLived;
        shortLived.Get(Url("/slow"), "", "", [&](const HttpResponse&) { called = true; });
        // One poll gets the transfer under way, so the client is destroyed with a request in
        // flight that /slow is still holding.
        shortLived.Poll();
    }
    EXPECT_FALSE(called);
}

TEST(HttpClientTest, WithoutAClientEveryRequestFailsOffline) {
    // With no client set, Current still returns a usable object, so callers need no null check.
    HttpClient::SetCurrent(nullptr);
    std::optional<HttpResponse> response;
    HttpClient::Current().PostForm("https://example.invalid/api/v1/score", {{"score", "1"}}, "", "",
                                   [&](const HttpResponse& r) { response = r; });
    // Even this immediate failure waits for Poll, so callers see the same callback order as with a
    // real client.
    EXPECT_FALSE(response);
    HttpClient::Current().Poll();
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->transportError);
    EXPECT_EQ(response->error, "offline");
}

}  // namespace
}  // namespace dl
