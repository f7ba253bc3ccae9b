#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "http_parser.h"

namespace dl {

// One answer: its status and body, the body's type and any more headers. An empty type means
// JSON (or the metrics' text, which starts with its first "# HELP" line).
struct HttpAnswer {
    HttpAnswer() = default;
    HttpAnswer(int status, std::string body) : status(status), body(std::move(body)) {}

    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct LoopSettings {
    std::string host = "127.0.0.1";
    int port = 8080;
    // Past this many open connections a new one is answered 503 and closed.
    size_t maxConnections = 4096;
    // Past this many from one client address a new one from there is answered 503 and closed.
    size_t maxPerAddress = 256;
    // The client's address of a request (behind a trusted proxy, the one it forwards); empty:
    // the connection's peer, counted from the moment it is accepted.
    std::function<std::string(const HttpRequest&)> addressOf;
    // A kept-alive connection that starts no new request within this time is closed.
    int idleSeconds = 2;
    // A request must arrive whole within this time of its first byte, or it is answered 408.
    int requestSeconds = 5;
    // An answer the client does not take within this time is dropped with its connection.
    int writeSeconds = 10;
    int maxRequestsPerConnection = 1000;
    HttpLimits limits;
};

// The network side of the server: one thread that owns every connection, reads requests with
// epoll and strict limits, hands each whole request on, and writes the answers back. No thread
// waits for a slow client: a connection costs a worker only while its request is being served.
class ConnectionLoop {
public:
    // Takes the answer; callable once, from any thread (also from within Dispatch, for an
    // answer known at once).
    using Reply = std::function<void(HttpAnswer answer)>;
    // Called on the loop thread with a whole request. Returns false when the request cannot be
    // queued now; the loop then answers 503 at once.
    using Dispatch = std::function<bool(HttpRequest& request, Reply reply)>;
    // Called on the loop thread for every request the loop answers itself (refused, timed out),
    // with the time since its first byte arrived.
    using Refused =
        std::function<void(const HttpRequest& request, int status, double milliseconds)>;

    ConnectionLoop(LoopSettings settings, Dispatch dispatch, Refused refused);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // Returns the port (useful with port 0), or -1 when the address cannot be bound.
    int Bind();
    // Serves until Stop(); then answers the requests already taken and returns.
    void Run();
    // Safe from any thread.
    void Stop();

    // The bytes of a whole answer.
    static std::string Render(const HttpAnswer& answer, bool keepAlive, bool head, int idleSeconds,
                              int maxRequests);
    static const char* Reason(int status);
    // {"message": ...} with the usual text of a status the loop answers itself.
    static std::string MessageBody(int status);

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { Reading, Busy, Writing, Lingering };

    struct Connection {
        int fd = -1;
        std::uint64_t id = 0;
        std::string peer;
        std::string in;
        std::string out;
        size_t outSent = 0;
        HttpParser parser;
        Phase phase = Phase::Reading;
        bool closeAfterWrite = false;
        int served = 0;
        Clock::time_point idleSince;
        Clock::time_point requestStart;
        Clock::time_point writeStart;
        // The address this connection counts against (empty: none yet).
        std::string counted;
        explicit Connection(const HttpLimits& limits) : parser(limits) {}
    };

    static double MillisecondsSince(Clock::time_point start);

    struct Done {
        int fd;
        std::uint64_t id;
        std::string bytes;
        bool keepAlive;
    };

    void Accept();
    // Out of descriptors: stop accepting for a moment instead of waking for the same full
    // backlog again and again, and say so at most once per interval.
    void PauseAccepting();
    // Counts the connection against `address`; false when that address holds its most.
    bool CountAgainst(Connection& conn, const std::string& address);
    void Refuse(int fd, const std::string& peer);
    void OnReadable(Connection& conn);
    void OnWritable(Connection& conn);
    // Runs the parser on what has arrived and acts on its state.
    void Advance(Connection& conn);
    void Answer(Connection& conn, int status, bool keepAlive);
    void StartWrite(Connection& conn, std::string bytes, bool keepAlive);
    void AfterWrite(Connection& conn);
    void Watch(Connection& conn, std::uint32_t events);
    void Close(int fd);
    void TakeDone();
    void CheckTimers();
    void Wake();

    LoopSettings settings_;
    Dispatch dispatch_;
    Refused refused_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::uint64_t nextId_ = 1;
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, size_t> perAddress_;
    bool acceptPaused_ = false;
    Clock::time_point acceptResume_;
    Clock::time_point nextStallReport_;
    int stallsSinceReport_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex doneMutex_;
    std::vector<Done> done_;
    std::thread::id loopThread_;
    // An answer was given on the loop thread itself: look at it before waiting again.
    bool answeredHere_ = false;
};

}  // namespace dl
