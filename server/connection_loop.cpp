/*
 * Accepts HTTP connections and moves each one through phases on a single epoll thread: Reading
 * until the parser has a whole request, Busy while its answer is awaited, Writing until the bytes
 * are out, then Reading again or Lingering before the close. Answers return through a locked
 * queue, with an eventfd to wake the loop when they come from another thread. Connections are
 * found by descriptor and told apart by a serial id, because descriptors are reused. Bind must
 * succeed before Run, and the loop must outlive every reply it has handed out.
 */
#include "connection_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server_log.h"

namespace dl {

namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr auto kStallReportEvery = std::chrono::seconds(10);

// The buffer starts zeroed, so an address of another family gives an empty string.
std::string PeerText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    }
    return text;
}

// A "close" in the header wins over anything else in it. Without one, HTTP/1.1 stays open by
// default, while HTTP/1.0 must ask for it with "keep-alive".
bool WantsKeepAlive(const HttpRequest& request) {
    std::string connection = request.Header("connection");
    // The values are case-insensitive. The cast to unsigned char matters because tolower is
    // undefined for negative char values.
    for (char& c : connection) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (connection.find("close") != std::string::npos) return false;
    if (request.minorVersion == 0) return connection.find("keep-alive") != std::string::npos;
    return true;
}

}  // namespace

// Returns string literals, so the caller frees nothing. A status with no case still gives a
// well-formed status line: 418 is sent as "418 Unknown".
const char* ConnectionLoop::Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Unknown";
    }
}

std::string ConnectionLoop::MessageBody(int status) {
    const char* text = "The request could not be served";
    switch (status) {
        case 400:
            text = "Bad request";
            break;
        case 404:
            text = "Not found";
            break;
        case 405:
            text = "Method not allowed";
            break;
        case 408:
            text = "The request took too long to arrive";
            break;
        case 413:
            text = "The request is too large";
            break;
        case 414:
            text = "The address is too long";
            break;
        case 431:
            text = "The request headers are too large";
            break;
        case 503:
            text = "The server is busy, try again later";
            break;
        default:
            break;
    }
    // The text goes into the JSON unescaped, so the messages above must hold no quotes,
    // backslashes or control characters.
    return std::string("{\"message\":\"") + text + "\"}";
}

std::string ConnectionLoop::Render(const HttpAnswer& answer, bool keepAlive, bool head,
                                   int idleSeconds, int maxRequests) {
    const std::string& body = answer.body;
    int status = answer.status;
    std::string out;
    // Room for the status line and the usual headers, so that most of the appending needs no
    // second allocation.
    out.reserve(body.size() + 160);
    out += "HTTP/1.1 ";
    out += std::to_string(status);
    out += ' ';
    out += Reason(status);
    out += "\r\n";
    // Sent only when closing, since an HTTP/1.1 connection is persistent unless told otherwise.
    if (!keepAlive) out += "Connection: close\r\n";
    out += "Content-Length: ";
    // The length is that of the full body even for HEAD, where the body itself is left out below.
    out += std::to_string(body.size());
    out += "\r\nContent-Type: ";
    if (!answer.contentType.empty()) {
        out += answer.contentType;
    } else {
        // The API's answers are JSON but the metrics, whose text starts with "# HELP".
        out += body.rfind("# ", 0) == 0 ? "text/plain; version=0.0.4" : "application/json";
    }
    out += "\r\n";
    for (const auto& [name, value] : answer.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    if (keepAlive) {
        out += "Keep-Alive: timeout=";
        out += std::to_string(idleSeconds);
        out += ", max=";
        out += std::to_string(maxRequests);
        out += "\r\n";
    }
    out += "\r\n";
    if (!head) out += body;
    return out;
}

ConnectionLoop::ConnectionLoop(LoopSettings settings, Dispatch dispatch, Refused refused)
    : settings_(std::move(settings)), dispatch_(std::move(dispatch)), refused_(std::move(refused)) {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd_ < 0 || wakeFd_ < 0) throw std::runtime_error("cannot set up epoll");
    epoll_event event{};
    event.events = EPOLLIN;
    // The wake descriptor sits in the same epoll set as the sockets, and Run tells it apart by its
    // number.
    event.data.fd = wakeFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &event);
}

// Run must have returned before this. It can leave connections open when the grace period runs out
// or epoll_wait fails, and those are closed here.
ConnectionLoop::~ConnectionLoop() {
    for (auto& [fd, conn] : connections_) ::close(fd);
    if (listenFd_ >= 0) ::close(listenFd_);
    ::close(wakeFd_);
    ::close(epollFd_);
}

// Tries each address the host resolves to and keeps the first that can be both bound and listened
// on.
int ConnectionLoop::Bind() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port = std::to_string(settings_.port);
    if (getaddrinfo(settings_.host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* at = found; at; at = at->ai_next) {
        fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      at->ai_protocol);
        if (fd < 0) continue;
        int yes = 1;
        // Lets a restarted server bind again while connections of the previous run are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, at->ai_addr, at->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) break;
        ::close(fd);
        // Marks this address as failed, so running out of candidates leaves -1 for the check after
        // the loop.
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) return -1;
    listenFd_ = fd;
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // Asks the kernel for the real port, which differs from the setting when that is 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    int boundPort = bound.ss_family == AF_INET6
                        ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                        : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listenFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
    return boundPort;
}

// The flag is set before the wake-up, so the loop finds it set when it comes round.
void ConnectionLoop::Stop() {
    stopping_ = true;
    Wake();
}

// Writing adds to the eventfd's counter and makes it readable. The result can be ignored: the
// write would block only with the counter at its maximum, and then the loop is already due to
// wake.
void ConnectionLoop::Wake() {
    std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void ConnectionLoop::Run() {
    // Noted before any request is dispatched, so a reply can tell whether it is being called on
    // the loop's own thread.
    loopThread_ = std::this_thread::get_id();
    bool closedListener = false;
    auto graceEnd = Clock::time_point::max();
    auto nextTimerCheck = Clock::now();
    epoll_event events[256];
    for (;;) {
        if (stopping_ && !closedListener) {
            closedListener = true;
            epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
            ::close(listenFd_);
            // Keeps the destructor from closing this number again after the kernel may have given
            // it to something else.
            listenFd_ = -1;
            graceEnd = Clock::now() + std::chrono::seconds(30);
        }
        if (closedListener) {
            // Requests that have arrived are still taken; connections with nothing started are
            // closed, a request half sent gets until its deadline, the others end once answered.
            std::vector<int> reading;
            // The descriptors are collected first because OnReadable can close a connection and
            // erase it from the map being walked.
            for (auto& [fd, conn] : connections_) {
                if (conn->phase == Phase::Reading) reading.push_back(fd);
            }
            for (int fd : reading) {
                auto found = connections_.find(fd);
                if (found != connections_.end()) OnReadable(*found->second);
            }
            std::vector<int> idle;
            for (auto& [fd, conn] : connections_) {
                if (conn->phase == Phase::Reading && !conn->parser.Started() && conn->in.empty()) {
                    idle.push_back(fd);
                }
            }
            for (int fd : idle) Close(fd);
            if (connections_.empty() || Clock::now() > graceEnd) return;
        }
        // Lines of the access log go out whenever the loop has nothing else to do.
        int count = answeredHere_ ? 0 : epoll_wait(epollFd_, events, 256, 0);
        // The first look at epoll does not block. Only when it finds nothing is the log flushed
        // and the thread put to sleep, for at most 100 ms so that timers, the accept pause and the
        // shutdown grace are still looked at on a quiet server.
        if (count == 0 && !answeredHere_) {
            ServerLog::Flush();
            count = epoll_wait(epollFd_, events, 256, 100);
        }
        answeredHere_ = false;
        // An interrupted wait leaves count at -1, so the event loop below is skipped and the rest
        // of the round runs as usual.
        if (count < 0 && errno != EINTR) {
            ServerLog::Error(std::string("epoll_wait failed: ") + std::strerror(errno));
            return;
        }
        for (int i = 0; i < count; ++i) {
            int fd = events[i].data.fd;
            std::uint32_t what = events[i].events;
            if (fd == wakeFd_) {
                // One read resets the counter however many wake-ups have piled up. It comes before
                // TakeDone, so an answer queued after that swap makes the descriptor readable
                // again and is not missed.
                std::uint64_t value;
                (void)!::read(wakeFd_, &value, sizeof value);
                continue;
            }
            if (fd == listenFd_) {
                Accept();
                continue;
            }
            auto found = connections_.find(fd);
            // An earlier event of the same batch may have closed this connection.
            if (found == connections_.end()) continue;
            Connection& conn = *found->second;
            // Epoll reports errors and hang-ups even with no events asked for, which is how a Busy
            // connection whose client has gone gets here. With EPOLLIN set the bytes are read
            // first.
            if ((what & (EPOLLERR | EPOLLHUP)) && !(what & EPOLLIN)) {
                Close(fd);
                continue;
            }
            if (what & EPOLLOUT) {
                OnWritable(conn);
                // OnWritable may have destroyed the connection, so it is looked up again before
                // conn is used once more.
                if (!connections_.count(fd)) continue;
            }
            if (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)) OnReadable(conn);
        }
        // Runs after the events, so answers given directly during dispatch go out in the same
        // round.
        TakeDone();
        if (acceptPaused_ && !closedListener && Clock::now() >= acceptResume_) {
            acceptPaused_ = false;
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = listenFd_;
            epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
        }
        if (Clock::now() >= nextTimerCheck) {
            CheckTimers();
            nextTimerCheck = Clock::now() + std::chrono::milliseconds(100);
        }
    }
}

// Takes connections until the backlog is empty, which ends the loop with EAGAIN. One that was
// aborted while waiting is skipped.
void ConnectionLoop::Accept() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &size,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                PauseAccepting();
            }
            return;
        }
        int yes = 1;
        // Turns off Nagle's algorithm, so the tail of a short answer is not held back waiting for
        // an acknowledgement.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::string peer = PeerText(address);
        if (connections_.size() >= settings_.maxConnections) {
            Refuse(fd, peer);
            continue;
        }
        auto conn = std::make_unique<Connection>(settings_.limits);
        conn->fd = fd;
        conn->id = nextId_++;
        conn->peer = peer;
        conn->idleSince = Clock::now();
        // Behind a trusted proxy the address is known once the request has arrived.
        if (!settings_.addressOf && !CountAgainst(*conn, peer)) {
            // Nothing was counted for this connection, so dropping it leaves the address totals as
            // they were.
            Refuse(fd, peer);
            continue;
        }
        connections_[fd] = std::move(conn);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
    }
}

// Takes over the descriptor, which is in neither the map nor epoll yet. The answer gets a single
// non-blocking try, so a slow client cannot hold up the loop.
void ConnectionLoop::Refuse(int fd, const std::string& peer) {
    // Full: say so at once rather than keep the client waiting.
    std::string bytes = Render({503, MessageBody(503)}, false, false, settings_.idleSeconds,
                               settings_.maxRequestsPerConnection);
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    // No request was read, so the callback gets an otherwise blank one with the peer and a time of
    // 0.
    HttpRequest none;
    none.peer = peer;
    refused_(none, 503, 0);
}

// Moves the connection's one count from its previous address, if it had one, to the new one. With
// forwarded addresses this can happen between requests on the same connection. On refusal the old
// count stays, and Close gives it back.
bool ConnectionLoop::CountAgainst(Connection& conn, const std::string& address) {
    if (conn.counted == address) return true;
    // Indexing creates a missing entry with 0. With a limit of 0 that entry is removed again
    // below, so refused addresses do not pile up in the map.
    size_t& count = perAddress_[address];
    if (count >= settings_.maxPerAddress) {
        if (count == 0) perAddress_.erase(address);
        return false;
    }
    ++count;
    if (!conn.counted.empty()) {
        auto previous = perAddress_.find(conn.counted);
        if (previous != perAddress_.end() && --previous->second == 0) perAddress_.erase(previous);
    }
    conn.counted = address;
    return true;
}

void ConnectionLoop::PauseAccepting() {
    auto now = Clock::now();
    // Epoll is level-triggered here, so a listener left in the set with a waiting backlog would
    // wake the loop at once every time.
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
    acceptPaused_ = true;
    acceptResume_ = now + kAcceptPause;
    ++stallsSinceReport_;
    // The report time starts at the clock's epoch, so the first stall is normally logged at once.
    // Later ones are counted and reported together, ten seconds apart at the closest.
    if (now >= nextStallReport_) {
        ServerLog::Warning("out of file descriptors with " + std::to_string(connections_.size()) +
                           " connections open: accepting paused " +
                           std::to_string(stallsSinceReport_) + " time(s) since the last report");
        stallsSinceReport_ = 0;
        nextStallReport_ = now + kStallReportEvery;
    }
}

void ConnectionLoop::Watch(Connection& conn, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = conn.fd;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, conn.fd, &event);
}

// Destroys the Connection, so every reference to it is dead afterwards. An unknown descriptor is
// ignored. The address entry is erased when its count reaches 0, which keeps the map to addresses
// with open connections.
void ConnectionLoop::Close(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    if (!found->second->counted.empty()) {
        auto count = perAddress_.find(found->second->counted);
        if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
    }
    connections_.erase(found);
}

void ConnectionLoop::OnReadable(Connection& conn) {
    char buffer[kReadChunk];
    if (conn.phase == Phase::Lingering) {
        // The answer is out; what the client still sends is read and dropped until it stops.
        for (;;) {
            ssize_t n = ::recv(conn.fd, buffer, sizeof buffer, 0);
            if (n > 0) continue;
            // Nothing more for now: epoll reports the socket again when there is, and CheckTimers
            // ends the wait after a second.
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            Close(conn.fd);
            return;
        }
    }
    if (conn.phase != Phase::Reading) return;
    for (;;) {
        ssize_t n = ::recv(conn.fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return;
            Close(conn.fd);
            return;
        }
        if (n == 0) {
            Close(conn.fd);
            return;
        }
        // The request's clock starts at its first bytes and later reads do not move it, so sending
        // slowly does not extend the deadline.
        if (conn.in.empty() && !conn.parser.Started()) conn.requestStart = Clock::now();
        conn.in.append(buffer, static_cast<size_t>(n));
        // Advance may destroy conn, so the descriptor is copied first and the map is asked whether
        // this same object still exists before its phase is read.
        int fd = conn.fd;
        Advance(conn);
        auto found = connections_.find(fd);
        if (found == connections_.end() || found->second.get() != &conn) return;
        if (conn.phase != Phase::Reading) return;
    }
}

// May end with conn destroyed, since an answer can be sent and the connection closed before this
// returns. Callers must look it up again.
void ConnectionLoop::Advance(Connection& conn) {
    HttpParser::State state = conn.parser.Feed(conn.in);
    if (state == HttpParser::State::Failed) {
        HttpRequest& request = conn.parser.Request();
        request.peer = conn.peer;
        int status = conn.parser.FailureStatus();
        refused_(request, status, MillisecondsSince(conn.requestStart));
        Answer(conn, status, false);
        return;
    }
    if (state == HttpParser::State::NeedMore) {
        if (conn.parser.WantsContinue()) {
            // Noted in the parser before sending, so the interim answer goes out once per request.
            conn.parser.ContinueSent();
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            (void)!::send(conn.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        return;
    }
    HttpRequest& request = conn.parser.Request();
    request.peer = conn.peer;
    if (settings_.addressOf && !CountAgainst(conn, settings_.addressOf(request))) {
        refused_(request, 503, MillisecondsSince(conn.requestStart));
        Answer(conn, 503, false);
        return;
    }
    // The answer about to be given is counted too: with a limit of 1000, the last request has
    // served at 999, and 999 + 1 < 1000 fails, so it closes the connection.
    bool keepAlive = !stopping_ && WantsKeepAlive(request) &&
                     conn.served + 1 < settings_.maxRequestsPerConnection;
    bool head = request.method == "HEAD";
    conn.phase = Phase::Busy;
    // Nothing is read while the request is served; only a vanished client is noticed.
    Watch(conn, 0);
    int fd = conn.fd;
    std::uint64_t id = conn.id;
    int idle = settings_.idleSeconds;
    int most = settings_.maxRequestsPerConnection;
    // Holds the descriptor and id by value, not the connection, which may be gone when the answer
    // comes. Rendering happens on the answering thread, outside the lock, and keeps that work off
    // the loop when a worker replies.
    Reply reply = [this, fd, id, keepAlive, head, idle, most](HttpAnswer answer) {
        Done done{fd, id, Render(answer, keepAlive, head, idle, most), keepAlive};
        {
            std::lock_guard lock(doneMutex_);
            done_.push_back(std::move(done));
        }
        if (std::this_thread::get_id() == loopThread_) {
            // The loop thread needs no eventfd write; the flag makes the next round skip its wait.
            // Only that thread touches it, so it needs no lock.
            answeredHere_ = true;
        } else {
            Wake();
        }
    };
    // The request lives in this connection's parser, and a hang-up can destroy both while the
    // connection is Busy. A dispatcher that works on it later must not keep the reference.
    if (!dispatch_(request, std::move(reply))) {
        refused_(request, 503, MillisecondsSince(conn.requestStart));
        Answer(conn, 503, false);
    }
}

void ConnectionLoop::Answer(Connection& conn, int status, bool keepAlive) {
    StartWrite(conn,
               Render({status, MessageBody(status)}, keepAlive, false, settings_.idleSeconds,
                      settings_.maxRequestsPerConnection),
               keepAlive);
}

// Tries to send at once, since a short answer usually fits the socket buffer and needs no trip
// through epoll. May destroy conn.
void ConnectionLoop::StartWrite(Connection& conn, std::string bytes, bool keepAlive) {
    conn.out = std::move(bytes);
    conn.outSent = 0;
    conn.closeAfterWrite = !keepAlive;
    conn.phase = Phase::Writing;
    // Set once per answer, so the write limit covers the whole of it rather than each partial
    // send.
    conn.writeStart = Clock::now();
    OnWritable(conn);
}

void ConnectionLoop::OnWritable(Connection& conn) {
    if (conn.phase != Phase::Writing) return;
    // A send may take only part: if 60,000 of 100,000 bytes go, the next call offers the remaining
    // 40,000.
    while (conn.outSent < conn.out.size()) {
        ssize_t n = ::send(conn.fd, conn.out.data() + conn.outSent, conn.out.size() - conn.outSent,
                           MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                Watch(conn, EPOLLOUT);
                return;
            }
            Close(conn.fd);
            return;
        }
        conn.outSent += static_cast<size_t>(n);
    }
    AfterWrite(conn);
}

void ConnectionLoop::AfterWrite(Connection& conn) {
    conn.out.clear();
    conn.outSent = 0;
    ++conn.served;
    // keepAlive was settled at dispatch, so the stop flag is checked again for a shutdown that
    // began meanwhile.
    if (conn.closeAfterWrite || stopping_) {
        // The whole request was read and nothing follows it, so there is no unread input known
        // here and the connection can close at once.
        if (conn.parser.Current() == HttpParser::State::Complete && conn.in.empty()) {
            Close(conn.fd);
            return;
        }
        // The client may still be sending what we refused; closing now would reset the
        // connection and lose the answer, so read and drop for a moment first.
        ::shutdown(conn.fd, SHUT_WR);
        conn.in.clear();
        conn.phase = Phase::Lingering;
        // Reused as the start of the one-second linger that CheckTimers measures.
        conn.writeStart = Clock::now();
        Watch(conn, EPOLLIN | EPOLLRDHUP);
        return;
    }
    conn.parser.Reset();
    conn.phase = Phase::Reading;
    conn.idleSince = Clock::now();
    Watch(conn, EPOLLIN | EPOLLRDHUP);
    if (!conn.in.empty()) {
        // The next request came along with the last one.
        conn.requestStart = Clock::now();
        // Cannot recurse deeply through a run of queued requests: dispatched answers go through
        // the done queue, and those Advance gives itself close the connection.
        Advance(conn);
    }
}

void ConnectionLoop::TakeDone() {
    std::vector<Done> done;
    {
        std::lock_guard lock(doneMutex_);
        // Swapping keeps the lock short. It must also be released before StartWrite, which can
        // reach the next request's dispatch and, through a direct reply, lock this same mutex
        // again.
        done.swap(done_);
    }
    for (Done& item : done) {
        auto found = connections_.find(item.fd);
        // If descriptor 12 was closed as id 7 and accepted again as id 8, a late answer for id 7
        // is dropped here instead of reaching the wrong client.
        if (found == connections_.end() || found->second->id != item.id) continue;
        Connection& conn = *found->second;
        if (conn.phase != Phase::Busy) continue;
        StartWrite(conn, std::move(item.bytes), item.keepAlive);
    }
}

double ConnectionLoop::MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Collects descriptors first and acts afterwards, because closing erases from the map being
// walked. Limits take effect at the first check after they have passed.
void ConnectionLoop::CheckTimers() {
    auto now = Clock::now();
    std::vector<int> idle;
    std::vector<int> late;
    for (auto& [fd, conn] : connections_) {
        switch (conn->phase) {
            case Phase::Reading:
                if (conn->parser.Started() || !conn->in.empty()) {
                    if (now - conn->requestStart > std::chrono::seconds(settings_.requestSeconds)) {
                        late.push_back(fd);
                    }
                } else if (now - conn->idleSince > std::chrono::seconds(settings_.idleSeconds)) {
                    idle.push_back(fd);
                }
                break;
            case Phase::Writing:
                if (now - conn->writeStart > std::chrono::seconds(settings_.writeSeconds)) {
                    idle.push_back(fd);
                }
                break;
            case Phase::Lingering:
                if (now - conn->writeStart > std::chrono::seconds(1)) idle.push_back(fd);
                break;
            // No limit here: how long a request is worked on is up to the dispatcher.
            case Phase::Busy:
                break;
        }
    }
    for (int fd : idle) Close(fd);
    for (int fd : late) {
        auto found = connections_.find(fd);
        if (found == connections_.end()) continue;
        Connection& conn = *found->second;
        HttpRequest& request = conn.parser.Request();
        request.peer = conn.peer;
        refused_(request, 408, MillisecondsSince(conn.requestStart));
        // The parser has no complete request at this point, so after the 408 the connection
        // lingers and drops late bytes instead of closing at once.
        Answer(conn, 408, false);
    }
}

}  // namespace dl
