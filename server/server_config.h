#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dl {

// The settings of one server run, from flags and DOUBLANE_SERVER_* environment variables.
class ServerConfig {
public:
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database;  // a SQLite path or a postgresql:// URL
    std::string mailOutbox;
    std::string smtpUrl;
    std::string smtpUser;
    std::string smtpPasswordFile;
    std::string mailFrom = "Doublane <no-reply@localhost>";
    std::string timeZone;
    std::map<int, std::string> games{{3, "Doublane"}};
    std::int64_t installationGift = 100;
    std::int64_t dailyGift = 20;
    // "refuse" or "mark"; empty: the database's own choice (see RoundStore::RefusesUnverified).
    std::string unverifiedScores;
    std::int64_t roundTimeFactor = 1;
    int threads = 8;
    int hashThreads = 2;
    int maxConnections = 4096;
    int maxConnectionsAddress = 256;
    int maxQueued = 512;
    int maxQueuedHashes = 16;
    int requestTimeout = 5;
    // argon2id cost of new password hashes.
    int passwordMemoryMiB = 64;
    int passwordPasses = 2;
    std::string secretFile;
    // Where the key was kept by default before it moved to the config folder (set only when
    // --secret-file was not given): an existing key there is still used.
    std::string oldSecretFile;
    int rateLimit = 10;
    int rateLimitAddress = 50;
    std::int64_t rateWindow = 900;
    int registerLimitAddress = 10;
    int registerLimit = 500;
    bool trustProxy = false;
    // Seconds /healthz answers 503 after SIGTERM before connections are refused.
    int drainSeconds = 0;
    // Seconds to keep trying the database at start before giving up.
    int databaseWait = 30;
    // Connections to the database at most, the score writer's own included; 0: threads +
    // hash threads + 4, so that no request thread waits for one.
    int databaseConnections = 0;
    // Answer GET /metrics.
    bool metrics = false;
    // The web game's built files, served at every path outside the API; empty: none.
    std::string webRoot;

    // Things worth a line in the log, such as a DOUBLANE_SERVER_ variable no flag knows.
    std::vector<std::string> warnings;

    bool showHelp = false;
    bool showVersion = false;

    // Reads the environment first, then the flags, which win. Throws std::invalid_argument with
    // a readable message for an unknown flag or a bad value.
    static ServerConfig Parse(const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& environment);
    static std::string HelpText();
    // The folder for the default database and outbox: $XDG_DATA_HOME/doublane or
    // ~/.local/share/doublane; empty when neither variable is set (never the current folder).
    static std::string DataFolder(const std::map<std::string, std::string>& environment);
    // The folder for the default key: $XDG_CONFIG_HOME/doublane or ~/.config/doublane, apart
    // from the data so that one backup of the data folder gives no code away; empty likewise.
    static std::string ConfigFolder(const std::map<std::string, std::string>& environment);
    // Empty when every path the run needs is known, else what to give.
    std::string MissingPaths() const;

    bool UsesPostgres() const;
    // What the settings above come to.
    int DatabaseConnections() const;
};

}  // namespace dl
