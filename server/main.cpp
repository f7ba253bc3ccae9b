// doublane-server: the account service that speaks the game's web protocol.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "account_service.h"
#include "account_store.h"
#include "connection_pool.h"
#include "http_front.h"
#include "mail_queue.h"
#include "outbox_mailer.h"
#include "password_hasher.h"
#include "postgres_connection.h"
#include "rate_limiter.h"
#include "secrets.h"
#include "server_clock.h"
#include "server_config.h"
#include "server_log.h"
#include "service_identity.h"
#include "shared_counter.h"
#include "smtp_mailer.h"
#include "sqlite_connection.h"

// POSIX leaves it to the program to declare this table of "NAME=value" texts, which a null pointer
// ends.
extern char** environ;

namespace {

using namespace dl;

// Splits each entry at its first '=', so a value may hold more of them: "A=b=c" gives "A" the
// value "b=c". An entry without '=' is skipped, and of two entries with the same name the later
// one wins.
std::map<std::string, std::string> Environment() {
    std::map<std::string, std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        auto eq = text.find('=');
        if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
    }
    return env;
}

// Reads the first line and cuts carriage returns and spaces from its end, so a file saved with
// Windows line ends works, while a password that really ends in a space cannot be given this way.
// Spaces at the start stay. An empty file gives an empty password without an error.
std::string ReadSecretFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the SMTP password file");
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Every connection is a descriptor: take as many as the system lets this process have, and say
// so when that is fewer than the connections it is told to hold.
void RaiseFileLimit(const ServerConfig& config) {
    rlimit limit{};
    // This is a best effort: when the limit cannot be read, the server starts with whatever it
    // has.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        // `limit` already holds the value asked for, so after a refusal it is read again; the
        // check below must compare with the limit really in force.
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The database connections (up to three files each), the log, the listener and a margin.
    rlim_t kept = 64 + 3 * static_cast<rlim_t>(config.threads + config.hashThreads + 4);
    // With 8 threads, 2 hash threads and 1000 connections, kept is 64 + 3 * 14 = 106 and wanted is
    // 1106, so a limit of 1024 brings the warning. The server starts all the same.
    rlim_t wanted = static_cast<rlim_t>(config.maxConnections) + kept;
    if (limit.rlim_cur != RLIM_INFINITY && wanted > limit.rlim_cur) {
        ServerLog::Warning("--max-connections " + std::to_string(config.maxConnections) +
                           " cannot fit in the " + std::to_string(limit.rlim_cur) +
                           " descriptors this process may open (about " + std::to_string(kept) +
                           " are kept for the database and the log): raise the limit "
                           "(ulimit -n, LimitNOFILE=) or lower --max-connections");
    }
}

// SQLite makes its -wal and -shm files beside the database; all of them hold accounts.
void KeepPrivate(const std::string& database) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string path = database + suffix;
        struct stat info {};
        // 077 picks the rights of group and others: 0644 leaves 044 and the file becomes 0600,
        // while a file at 0600 is left alone. A file that does not exist fails the stat and is
        // skipped.
        if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
            ::chmod(path.c_str(), 0600);
        }
    }
}

// A database that is still starting (or a network not yet up) is tried again for a while; the
// log says so once every few seconds.
void WaitForDatabase(const ConnectionPool::Factory& factory, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Starting at the present moment makes the first failure show in the log at once; after that
    // about twenty tries pass between two warnings.
    auto nextWord = std::chrono::steady_clock::now();
    for (;;) {
        try {
            // The connection is dropped as soon as it is made, since all that matters here is that
            // one can be opened. Anything thrown other than an SqlError is not retried.
            factory();
            return;
        } catch (const SqlError& error) {
            auto now = std::chrono::steady_clock::now();
            // Run has blocked the stop signals and the thread that takes them does not exist yet,
            // so a SIGTERM or SIGINT just stays pending. Looking for it here without taking it
            // lets a stop end the wait early instead of at the deadline.
            sigset_t pending;
            sigpending(&pending);
            bool stop = sigismember(&pending, SIGTERM) || sigismember(&pending, SIGINT);
            // The check follows the attempt, so even a wait of 0 seconds tries once. The rethrown
            // error reaches main, which logs it and returns 1.
            if (now >= deadline || stop) throw;
            if (now >= nextWord) {
                ServerLog::Warning(std::string(error.what()) + "; trying again for up to " +
                                   std::to_string(seconds) + " s");
                nextWord = now + std::chrono::seconds(5);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
}

// Builds the server from the bottom up, serves until a stop signal and takes it down again. It
// returns 0 after a normal stop, 1 when the port cannot be bound and 2 for an unknown time zone;
// other failures leave as exceptions for main. Later locals hold references to earlier ones (the
// mail queue to the store and the mailer, for one), so the order of the declarations is also what
// keeps destruction in the right order.
int Run(const ServerConfig& config) {
    // Whatever the server creates (database, key, mails) is for its own user only.
    ::umask(077);
    Secrets::Init();
    {
        std::string keyFile = config.secretFile;
        std::error_code error;
        // The old key file counts just when the configured one is missing; if neither exists, the
        // configured path stays. With an error_code, a path that cannot be looked at counts as
        // missing rather than throwing.
        if (!config.oldSecretFile.empty() && !std::filesystem::exists(keyFile, error) &&
            std::filesystem::exists(config.oldSecretFile, error)) {
            // Made by an older server beside the data; still this database's key.
            keyFile = config.oldSecretFile;
            ServerLog::Warning("the server key is in the data folder (" + keyFile +
                               "), where a backup of the data takes it along: move it to " +
                               config.secretFile);
        }
        std::filesystem::path key(keyFile);
        // A bare file name has no parent path, and create_directories would be handed an empty
        // one.
        if (key.has_parent_path()) std::filesystem::create_directories(key.parent_path());
        Secrets::LoadKey(keyFile);
    }
    if (!ServerClock::UseTimeZone(config.timeZone)) {
        std::cerr << "doublane-server: unknown time zone " << config.timeZone << "\n";
        return 2;
    }
    // Signals go to one waiting thread only; every thread started from here on inherits this.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // sigwait needs these signals blocked in all threads, because in a thread that left them open
    // their default action would end the process. One that arrives during the start stays pending
    // until signalWaiter takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection that the other side has closed then fails with EPIPE instead of
    // ending the whole process.
    signal(SIGPIPE, SIG_IGN);
    // A file size limit makes a write fail (and say so) rather than end the process.
    signal(SIGXFSZ, SIG_IGN);
    RaiseFileLimit(config);

    ConnectionPool::Factory factory;
    if (config.UsesPostgres()) {
        std::string url = config.database;
        // The lambda owns a copy of the URL, so the factory stays usable wherever it is copied to.
        factory = [url] { return std::make_unique<PostgresConnection>(url, "doublane-server"); };
    } else {
        std::filesystem::path file(config.database);
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        KeepPrivate(config.database);
        std::string path = config.database;
        factory = [path] { return std::make_unique<SqliteConnection>(path); };
    }
    // The score writer keeps one connection of its own beside the pool.
    ConnectionPool pool(factory, static_cast<size_t>(config.DatabaseConnections() - 1));
    // This must come before Migrate and the identity check, which are not tried again: an SqlError
    // from them ends the start. SQLite has no server to wait for.
    if (config.UsesPostgres()) WaitForDatabase(factory, config.databaseWait);
    // Instances on one SQLite file share a counter of leaderboard changes in a file beside it.
    auto boards = config.UsesPostgres()
                      ? std::make_unique<SharedCounter>()
                      : std::make_unique<SharedCounter>(config.database + "-boards");
    AccountStore store(pool, boards.get());
    store.Migrate();
    {
        // The block ends the life of `conn` here, so the connection is not held for the rest of
        // Run.
        auto conn = pool.Acquire();
        ServiceIdentity::Check(*conn, Secrets::KeyFingerprint(), ServerClock::ZoneName());
    }

    // It is declared before mailQueue, which keeps a reference to it, and so is destroyed after
    // it.
    std::unique_ptr<Mailer> mailer;
    if (!config.smtpUrl.empty()) {
        std::string password = config.smtpPasswordFile.empty()
                                   ? std::string()
                                   : ReadSecretFile(config.smtpPasswordFile);
        mailer = std::make_unique<SmtpMailer>(config.smtpUrl, config.smtpUser, password,
                                              config.mailFrom);
    } else {
        mailer = std::make_unique<OutboxMailer>(config.mailOutbox, config.mailFrom);
    }
    // The settings are filled by position, so this order must follow the fields of RateSettings.
    RateLimiter limiter(store, {config.rateLimit, config.rateLimitAddress, config.rateWindow,
                                config.registerLimitAddress, config.registerLimit});
    MailQueue mailQueue(store, *mailer);
    PasswordHasher hasher(config.passwordMemoryMiB, config.passwordPasses);
    ServiceSettings serviceSettings{config.games, config.installationGift, config.dailyGift};
    serviceSettings.refuseUnverified = RoundStore(pool).RefusesUnverified(config.unverifiedScores);
    serviceSettings.roundTimeFactor = config.roundTimeFactor;
    ServerLog::Info(serviceSettings.refuseUnverified
                        ? "scores without a round to replay are refused"
                        : "scores without a round to replay are kept, marked unverified");
    AccountService service(store, mailQueue, limiter, serviceSettings, hasher);
    FrontSettings frontSettings;
    frontSettings.host = config.host;
    frontSettings.port = config.port;
    frontSettings.threads = config.threads;
    frontSettings.hashThreads = config.hashThreads;
    frontSettings.trustProxy = config.trustProxy;
    frontSettings.maxConnections = static_cast<size_t>(config.maxConnections);
    frontSettings.maxQueued = static_cast<size_t>(config.maxQueued);
    frontSettings.maxQueuedHashes = static_cast<size_t>(config.maxQueuedHashes);
    frontSettings.maxConnectionsPerAddress = static_cast<size_t>(config.maxConnectionsAddress);
    frontSettings.requestSeconds = config.requestTimeout;
    frontSettings.metrics = config.metrics;
    frontSettings.webRoot = config.webRoot;
    HttpFront front(service, store, frontSettings);
    if (!config.webRoot.empty())
        ServerLog::Info("serving the web game's files from " + config.webRoot);
    // The lambdas below refer to pool and config instead of copying them, so both must outlive
    // front: pool is declared earlier in this function, and config belongs to main.
    if (ServerMetrics* metrics = front.Metrics()) {
        metrics->Add("doublane_database_connections_open",
                     "Database connections open in the pool (the score writer has one more).",
                     "gauge", [&pool] { return static_cast<double>(pool.OpenCount()); });
        metrics->Add("doublane_database_connections_in_use",
                     "Database connections lent to a request now.", "gauge",
                     [&pool] { return static_cast<double>(pool.InUse()); });
        metrics->Add("doublane_database_connections_limit",
                     "Database connections this instance opens at most.", "gauge",
                     [&config] { return static_cast<double>(config.DatabaseConnections()); });
    }
    // The log line further down names the port returned here, not the configured one. A failed
    // bind must return before the two threads below are started, since destroying a std::thread
    // that is still joinable ends the process.
    int port = front.Bind();
    if (port < 0) {
        std::cerr << "doublane-server: cannot listen on " << config.host << ":" << config.port
                  << "\n";
        return 1;
    }

    // Guards `stopping`, which signalWaiter sets and the sweeper reads.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread signalWaiter([&] {
        int signalNumber = 0;
        // A SIGHUP is logged and the wait goes on; SIGTERM, SIGINT or a failed sigwait leaves the
        // loop and begins the stop.
        while (sigwait(&stopSignals, &signalNumber) == 0 && signalNumber == SIGHUP) {
            // Nothing to reopen: the log is stderr, which a service manager keeps.
            ServerLog::Info("SIGHUP: still serving (the log goes to stderr; nothing to reopen)");
        }
        if (config.drainSeconds > 0) {
            ServerLog::Info("draining: /healthz answers 503 for " +
                            std::to_string(config.drainSeconds) + " s before connections close");
            front.Drain();
            // A second SIGTERM or Ctrl-C cuts the wait short.
            timespec wait{config.drainSeconds, 0};
            // sigtimedwait returns the signal's number, or -1 when the time is up, so the loop
            // goes round again for a SIGHUP alone.
            while (sigtimedwait(&stopSignals, nullptr, &wait) == SIGHUP) {
            }
        }
        ServerLog::Info("stopping: finishing the requests in progress");
        {
            // Setting the flag under the mutex means the sweeper cannot test it, miss the
            // notification and then sleep for ten minutes, which would hold up the join at the end
            // of Run.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        stopped.notify_all();
        front.Stop();
    });
    // Old sessions, codes and counters are swept out now and then.
    std::thread sweeper([&] {
        std::unique_lock lock(mutex);
        // The body runs before the first wait, so a sweep happens right at the start. The lock is
        // let go during the database work, so that signalWaiter need not wait for a sweep before
        // it can set `stopping`.
        do {
            lock.unlock();
            try {
                std::int64_t now = ServerClock::Now();
                store.Housekeeping(now, now - config.rateWindow);
            } catch (const std::exception& error) {
                // An exception that left the thread's function would end the process; caught here,
                // it costs one sweep, and the next is tried ten minutes later.
                ServerLog::Warning(std::string("housekeeping: ") + error.what());
            }
            lock.lock();
        } while (!stopped.wait_for(lock, std::chrono::minutes(10), [&] { return stopping; }));
    });

    ServerLog::Info("listening on " + config.host + ":" + std::to_string(port) + " with " +
                    (config.UsesPostgres()
                         ? "PostgreSQL (at most " + std::to_string(config.DatabaseConnections()) +
                               " connections)"
                         : "SQLite " + config.database) +
                    ", today is " + ServerClock::Today());
    // Serving happens on this thread, while front.Stop() is called from signalWaiter. Both helper
    // threads use locals of this function by reference, so they must be joined before it returns.
    front.Serve();
    signalWaiter.join();
    sweeper.join();
    // Comes after serving has ended, so mails queued by the last requests still get their chance
    // to go out.
    mailQueue.Stop();
    ServerLog::Info("stopped");
    return 0;
}

}  // namespace

// Returns 2 when the options or paths are wrong, 1 when the start or the run fails, and otherwise
// what Run returns.
int main(int argc, char** argv) {
    dl::ServerConfig config;
    try {
        config =
            dl::ServerConfig::Parse(std::vector<std::string>(argv + 1, argv + argc), Environment());
    } catch (const std::invalid_argument& error) {
        std::cerr << "doublane-server: " << error.what() << "\n";
        return 2;
    }
    // Help and version are answered before the paths are checked, so both work with an incomplete
    // configuration.
    if (config.showHelp) {
        std::cout << dl::ServerConfig::HelpText();
        return 0;
    }
    if (config.showVersion) {
        // The macro must be a string literal, as the compiler joins it to the texts on both sides.
        std::cout << "doublane-server " DOUBLANE_VERSION "\n";
        return 0;
    }
    // Logged before the check for missing paths, so the warnings show even when the start is then
    // refused.
    for (const std::string& warning : config.warnings) dl::ServerLog::Warning(warning);
    if (std::string missing = config.MissingPaths(); !missing.empty()) {
        std::cerr << "doublane-server: " << missing << "\n";
        return 2;
    }
    try {
        return Run(config);
    } catch (const std::exception& error) {
        dl::ServerLog::Error(std::string("cannot start: ") + error.what());
        return 1;
    }
}
