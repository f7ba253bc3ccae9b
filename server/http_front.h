#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "account_service.h"
#include "connection_loop.h"
#include "server_log.h"
#include "server_metrics.h"
#include "static_files.h"
#include "worker_pool.h"

namespace dl {

struct FrontSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    // Threads serving ordinary requests.
    int threads = 8;
    // Threads serving the requests that hash a password (login, registration, reset), so that
    // a storm of them cannot hold up the leaderboard or the uploads.
    int hashThreads = 2;
    bool trustProxy = false;
    size_t maxBody = 16 * 1024;
    size_t maxConnections = 4096;
    // Requests waiting for a thread, per pool; past this they are answered 503 at once.
    size_t maxQueued = 512;
    // Requests waiting for a hash thread: a few, so that a storm is told 503 at once rather
    // than every login behind it waiting seconds.
    size_t maxQueuedHashes = 16;
    size_t maxConnectionsPerAddress = 256;
    int requestSeconds = 5;
    // Answer GET /metrics (Prometheus' text format).
    bool metrics = false;
    // Serve the web game's files from this folder at every path outside the API (empty: none).
    std::string webRoot;
};

// The HTTP side: routes /api/v1/ paths to the account service, answers /healthz, serves the
// web game's files when it has a folder of them, writes the
// access log and stops cleanly, finishing the requests it has started.
class HttpFront {
public:
    HttpFront(AccountService& service, AccountStore& store, FrontSettings settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds the address; returns the port (useful with port 0), or -1 when it cannot bind.
    int Bind();
    // Serves until Stop(); returns after the last started request has been answered.
    void Serve();
    // Safe from any thread.
    void Stop();
    // From now on /healthz answers 503 "stopping" while every other request is still served,
    // so a load balancer sends no more before the connections are refused. Safe from any thread.
    void Drain();
    // The counters behind /metrics, for gauges of the caller's own; null when it is off.
    ServerMetrics* Metrics() { return metrics_.get(); }

private:
    using Handler = ApiReply (AccountService::*)(const ApiRequest&);
    struct Route {
        const char* method;
        std::string path;
        Handler handler;
        bool hashes;
    };

    bool Dispatch(HttpRequest& request, ConnectionLoop::Reply reply);
    ApiReply Serve(const HttpRequest& request, const Route* route);
    // /healthz: 200 while the store answers and takes writes, 503 saying which is wrong.
    ApiReply Health();
    // The handler's view of the request: form and query fields, token, client address.
    ApiRequest ApiOf(const HttpRequest& request) const;
    using Clock = std::chrono::steady_clock;
    // What the access line says of a request before its answer (numbering it when it came
    // without an id); then the access line and the counters of its answer.
    ServerLog::AccessEntry EntryOf(const HttpRequest& request, bool trustProxy);
    void Answered(ServerLog::AccessEntry entry, const ApiReply& answer, Clock::time_point start);
    void Answered(const ServerLog::AccessEntry& entry);
    // A file of the web root, read on a request thread.
    bool ServeFile(HttpRequest& request, ConnectionLoop::Reply reply);

    AccountService& service_;
    AccountStore& store_;
    FrontSettings settings_;
    std::vector<Route> routes_;
    WorkerPool requests_;
    WorkerPool hashing_;
    std::unique_ptr<ServerMetrics> metrics_;
    std::unique_ptr<StaticFiles> files_;
    std::unique_ptr<ConnectionLoop> loop_;
    std::atomic<bool> draining_{false};
    // Ids of this instance's requests: a random prefix, so instances differ, and a count.
    std::string idPrefix_;
    std::atomic<std::uint64_t> requestNumber_{0};
};

}  // namespace dl
