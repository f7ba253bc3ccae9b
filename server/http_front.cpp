/*
 * Turns parsed HTTP requests into calls on the account service and passes their outcomes to the
 * access log and the counters. The connection loop hands a request to Dispatch, which takes one of
 * four ways: a cached leaderboard answer at once, the score writer, a file of the web root, or a
 * worker task that runs Serve. On all four, Answered runs before the reply is sent. Shutdown has a
 * fixed order, loop, pools, score writer, because late answers still need the loop object.
 */
#include "http_front.h"

#include <arpa/inet.h>

#include <cctype>
#include <chrono>

#include "secrets.h"
#include "server_log.h"
#include "url_form.h"
#include "write_health.h"

namespace dl {

namespace {

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Takes the token of an Authorization header whose scheme is "bearer" in any letter case: "BEARER
// abc " gives "abc". Another scheme, or a value shorter than seven characters, gives an empty
// string.
std::string Bearer(const HttpRequest& req) {
    const std::string& value = req.Header("authorization");
    if (value.size() < 7) return {};
    std::string scheme = value.substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ") return {};
    return Trim(value.substr(7));
}

std::string ClientAddress(const HttpRequest& req, bool trustProxy) {
    if (trustProxy && req.HasHeader("x-forwarded-for")) {
        // The proxy appends the address it saw; anything before it came from the client.
        const std::string& list = req.Header("x-forwarded-for");
        // From "a, b" only "b" is kept, and a value without a comma is tried whole. If the result
        // is no IPv4 or IPv6 address, the peer address of the connection is returned instead.
        auto comma = list.rfind(',');
        std::string last = Trim(comma == std::string::npos ? list : list.substr(comma + 1));
        // Only an address is taken: anything else would end up in rate-limit keys and the log.
        unsigned char bytes[sizeof(in6_addr)];
        if (inet_pton(AF_INET, last.c_str(), bytes) == 1 ||
            inet_pton(AF_INET6, last.c_str(), bytes) == 1) {
            return last;
        }
    }
    return req.peer;
}

// The comparison minds letter case, so "get" is unknown. Serve uses this to tell a 400 for a
// method outside the list from a 404 for a listed method that has no route.
bool KnownMethod(const std::string& method) {
    for (const char* known :
         {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"}) {
        if (method == known) return true;
    }
    return false;
}

}  // namespace

// The pools read settings_ because the parameter has been moved from by then; this works only
// while settings_ is declared before them in the class.
HttpFront::HttpFront(AccountService& service, AccountStore& store, FrontSettings settings)
    : service_(service),
      store_(store),
      settings_(std::move(settings)),
      requests_("request", settings_.threads, settings_.maxQueued),
      // Hashes are the one heavy work: more threads than cores would only make each slower,
      // and at the lowest priority they never hold a cheap request back.
      hashing_("password", std::min(settings_.hashThreads, WorkerPool::UsableCores()),
               settings_.maxQueuedHashes, true),
      idPrefix_(Secrets::RandomHex(3) + "-") {
    const std::string api = "/api/v1/";
    // The last field sends a route to the hashing pool. A null handler marks a path that Serve
    // answers itself. Queued tasks keep pointers into this vector, so it must not change once the
    // constructor is done.
    routes_ = {
        {"POST", api + "user/login", &AccountService::Login, true},
        {"POST", api + "user/session", &AccountService::Resume, false},
        {"POST", api + "user/register", &AccountService::Register, true},
        {"POST", api + "user/forgot", &AccountService::Forgot, false},
        {"POST", api + "user/reset-password", &AccountService::ResetPassword, true},
        {"POST", api + "user/activate", &AccountService::Activate, false},
        {"GET", api + "user/get-score", &AccountService::GetItems, false},
        {"POST", api + "user/update-score", &AccountService::UpdateItems, false},
        {"POST", api + "user/receive-installation-gift", &AccountService::InstallationGift, false},
        {"POST", api + "user/receive-daily-gift", &AccountService::DailyGift, false},
        {"POST", api + "score", &AccountService::PostScore, false},
        {"POST", api + "round", &AccountService::IssueRound, false},
        {"GET", api + "score/view", &AccountService::ViewScores, false},
        {"GET", "/healthz", nullptr, false},
    };
    if (settings_.metrics) {
        std::vector<std::string> paths;
        for (const Route& route : routes_) paths.push_back(route.path);
        paths.push_back("/metrics");
        routes_.push_back({"GET", "/metrics", nullptr, false});
        metrics_ = std::make_unique<ServerMetrics>(paths);
        metrics_->Add("doublane_request_queue_length", "Requests waiting for a request thread.",
                      "gauge", [this] { return static_cast<double>(requests_.Waiting()); });
        metrics_->Add("doublane_password_queue_length",
                      "Requests waiting for a password-hashing thread.", "gauge",
                      [this] { return static_cast<double>(hashing_.Waiting()); });
        // The lambdas below refer to the store's own ScoreWriter, so the store must outlive this
        // object's metrics.
        ScoreWriter& scores = store_.Scores();
        metrics_->Add("doublane_score_uploads_waiting", "Score uploads waiting for their group.",
                      "gauge", [&scores] { return static_cast<double>(scores.Waiting()); });
        metrics_->Add("doublane_score_groups_total", "Groups of score uploads committed.",
                      "counter", [&scores] { return static_cast<double>(scores.Groups()); });
        metrics_->Add("doublane_score_group_uploads_total",
                      "Score uploads in the committed groups (divided by the groups: the mean "
                      "group size).",
                      "counter", [&scores] { return static_cast<double>(scores.Grouped()); });
    }
    // Without a folder files_ stays null, and Dispatch then leaves unmatched paths to Serve, which
    // answers 404.
    if (!settings_.webRoot.empty()) files_ = std::make_unique<StaticFiles>(settings_.webRoot);
    LoopSettings loop;
    loop.host = settings_.host;
    loop.port = settings_.port;
    loop.maxConnections = settings_.maxConnections;
    loop.maxPerAddress = settings_.maxConnectionsPerAddress;
    // Behind a proxy the loop is given the forwarded address by the same rule as the access log;
    // otherwise addressOf stays unset.
    if (settings_.trustProxy) {
        loop.addressOf = [](const HttpRequest& request) { return ClientAddress(request, true); };
    }
    loop.requestSeconds = settings_.requestSeconds;
    loop.limits.maxBody = settings_.maxBody;
    // Made last, since its callbacks lead to the routes, pools, metrics and files set up above.
    loop_ = std::make_unique<ConnectionLoop>(
        loop,
        [this](HttpRequest& request, ConnectionLoop::Reply reply) {
            return Dispatch(request, std::move(reply));
        },
        [this](const HttpRequest& request, int status, double milliseconds) {
            // Refused before any handler saw it: the peer's address is all it may be known by.
            ServerLog::AccessEntry entry = EntryOf(request, false);
            entry.status = status;
            entry.milliseconds = milliseconds;
            entry.bytes = ConnectionLoop::MessageBody(status).size();
            Answered(entry);
        });
}

HttpFront::~HttpFront() = default;

// Returns true once the request is answered or handed on, and false when the chosen pool does not
// take the task.
bool HttpFront::Dispatch(HttpRequest& request, ConnectionLoop::Reply reply) {
    const Route* route = nullptr;
    // HEAD finds the GET routes, while request.method itself stays "HEAD" for the log and for
    // ServeFile.
    const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
    for (const Route& candidate : routes_) {
        if (candidate.path == request.path && method == candidate.method) route = &candidate;
    }
    // Taken before queueing, so the logged time includes the wait: 40 ms in the queue and 5 ms in
    // the handler show as 45.
    auto start = Clock::now();
    if (route && route->handler == &AccountService::ViewScores) {
        // A leaderboard known current is answered here at once, without a trip to a thread.
        std::optional<ApiReply> answer;
        try {
            answer = service_.CachedView(ApiOf(request));
        } catch (const std::exception&) {
            // The thread's answer says what went wrong.
        }
        if (answer) {
            // Logged before the reply, because the reply moves the body out and the entry needs
            // its size.
            Answered(EntryOf(request, settings_.trustProxy), *answer, start);
            reply({answer->status, std::move(answer->body)});
            return true;
        }
    }
    if (route && route->handler == &AccountService::PostScore) {
        // A well-formed upload goes straight to the score writer, which answers it once its
        // group is on disk.
        try {
            // The entry is built now, since the answer may come after this request is gone. reply
            // is copied, not moved, because the worker task below still needs it when the upload
            // is not taken here. In that case the task builds a second entry, so a numbered
            // request uses up two numbers.
            auto answer = [this, start, entry = EntryOf(request, settings_.trustProxy),
                           reply](ApiReply answer) {
                Answered(entry, answer, start);
                reply({answer.status, std::move(answer.body)});
            };
            if (service_.StartPostScore(ApiOf(request), answer)) return true;
        } catch (const std::exception&) {
            // The thread's answer says what went wrong.
        }
    }
    // Files are tried only when no route matched, so a file can never hide an API path.
    if (!route && files_ && StaticFiles::Wants(request)) return ServeFile(request, reply);
    // A request without a route also goes to the ordinary pool, where Serve answers it with 400 or
    // 404.
    WorkerPool& pool = route && route->hashes ? hashing_ : requests_;
    // The task owns the request and the reply, as Dispatch has returned by the time it runs. It is
    // mutable so that the reply's body can be moved out.
    auto task = [this, route, start, request = std::move(request),
                 reply = std::move(reply)]() mutable {
        ApiReply answer = Serve(request, route);
        Answered(EntryOf(request, settings_.trustProxy), answer, start);
        reply({answer.status, std::move(answer.body)});
    };
    return pool.TryPost(std::move(task));
}

bool HttpFront::ServeFile(HttpRequest& request, ConnectionLoop::Reply reply) {
    auto task = [this, start = Clock::now(), request = std::move(request),
                 reply = std::move(reply)]() mutable {
        HttpAnswer answer = files_->Serve(request);
        ServerLog::AccessEntry entry = EntryOf(request, settings_.trustProxy);
        entry.status = answer.status;
        // A HEAD answer carries no body to the client, so its line says 0 bytes whatever the
        // answer object holds.
        entry.bytes = request.method == "HEAD" ? 0 : answer.body.size();
        entry.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        Answered(entry);
        reply(std::move(answer));
    };
    return requests_.TryPost(std::move(task));
}

// Runs on a worker thread and turns every case into a reply. The table holds method and path
// together, so a GET for the login path finds no route and gets 404 rather than a complaint about
// the method.
ApiReply HttpFront::Serve(const HttpRequest& request, const Route* route) {
    if (!KnownMethod(request.method)) {
        return ApiReply::Raw(400, ConnectionLoop::MessageBody(400));
    }
    if (!route) return ApiReply::Raw(404, ConnectionLoop::MessageBody(404));
    try {
        if (!route->handler && metrics_ && route->path == "/metrics") {
            return ApiReply::Raw(200, metrics_->Text());
        }
        if (!route->handler) {
            // Checked before the store is asked, so a draining instance reports 503 even when its
            // store is healthy.
            if (draining_) return ApiReply{503, {{"status", "stopping"}}};
            return Health();
        }
        return (service_.*(route->handler))(ApiOf(request));
    } catch (const std::exception& error) {
        // The cause goes to the log alone; the client gets the general failure reply. Catching
        // here also keeps a handler's exception from leaving the worker's task without an answer.
        ServerLog::Error("request " + request.path + " failed: " + error.what());
        return AccountService::Failed();
    }
}

ServerLog::AccessEntry HttpFront::EntryOf(const HttpRequest& request, bool trustProxy) {
    ServerLog::AccessEntry entry;
    entry.address = ClientAddress(request, trustProxy);
    entry.method = request.method.empty() ? "-" : request.method;
    entry.path = request.path.empty() ? "-" : request.path;
    entry.userAgent = request.Header("user-agent");
    // The proxy's id ties its log to ours; without one the instance numbers its requests.
    const std::string& given = request.Header("x-request-id");
    // An id is taken only from a trusted proxy, with 1 to 64 visible characters. "a b" fails on
    // its space, so an id cannot break up the log line; the request then gets the prefix and the
    // next number. The counter is atomic because entries are built on several threads.
    bool usable = trustProxy && !given.empty() && given.size() <= 64;
    for (char c : given) usable = usable && std::isgraph(static_cast<unsigned char>(c));
    entry.requestId = usable ? given : idPrefix_ + std::to_string(++requestNumber_);
    return entry;
}

void HttpFront::Answered(ServerLog::AccessEntry entry, const ApiReply& answer,
                         Clock::time_point start) {
    // The entry is this method's own copy, so the answer's fields can be filled in here while the
    // caller's entry stays as it was.
    entry.status = answer.status;
    entry.bytes = answer.body.size();
    entry.outcome = answer.outcome;
    entry.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Answered(entry);
}

void HttpFront::Answered(const ServerLog::AccessEntry& entry) {
    ServerLog::Access(entry);
    if (metrics_) metrics_->Request(entry.path, entry.status, entry.milliseconds, entry.outcome);
}

// Tells an unreachable store from one that answers but fails its writes. If Healthy() throws, up
// stays false and the first 503 is given. If the probe throws, up is already true, so the write
// failure still on record decides the answer.
ApiReply HttpFront::Health() {
    bool up = false;
    try {
        up = store_.Healthy();
        // The latest write failed (a full disk, say): try one, so that a mended store shows
        // at once rather than after the next player's write.
        if (up && WriteHealth::LastFailure()) store_.ProbeWrite();
    } catch (const std::exception& error) {
        ServerLog::Warning(std::string("health check: ") + error.what());
    }
    if (!up) return ApiReply{503, {{"status", "store unreachable"}}};
    if (WriteHealth::LastFailure()) return ApiReply{503, {{"status", "writes failing"}}};
    return ApiReply{200, {{"status", "ok"}}};
}

ApiRequest HttpFront::ApiOf(const HttpRequest& request) const {
    ApiRequest api;
    UrlForm::ParseInto(request.query, api.fields);
    // A prefix test, so a value with "; charset=UTF-8" after the type also counts. A body of
    // another type is left out, and just the query fields reach the handler.
    if (request.Header("content-type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        UrlForm::ParseInto(request.body, api.fields);
    }
    api.bearer = Bearer(request);
    api.address = ClientAddress(request, settings_.trustProxy);
    return api;
}

int HttpFront::Bind() {
    return loop_->Bind();
}

// Blocks until Stop() ends the loop. The pools stop next, when no new request can be dispatched,
// and the score writer last, since a task still running on a pool may be handling an upload.
void HttpFront::Serve() {
    loop_->Run();
    requests_.Stop();
    hashing_.Stop();
    // Uploads still waiting are written and answered while the loop still exists.
    store_.FinishScores();
}

void HttpFront::Stop() {
    loop_->Stop();
}

// Sets just the flag that Serve reads for /healthz; the loop runs on until Stop() is called
// separately. The flag is atomic because worker threads read it.
void HttpFront::Drain() {
    draining_ = true;
}

}  // namespace dl
