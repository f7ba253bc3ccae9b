/*
 * Turns environment variables and command-line arguments into one ServerConfig and writes the help
 * text for them. A single table of flags drives both: an entry carries the name, the help and the
 * function that stores a value, and the variable names are derived from the same entries. Parse
 * applies the environment, then the arguments, and last fills paths that are still empty from the
 * XDG folders or HOME. A refused value ends the parse with std::invalid_argument; a path that
 * stays empty does not, and MissingPaths reports it afterwards.
 */
#include "server_config.h"

#include <functional>
#include <sstream>
#include <stdexcept>

#include "field_rules.h"

namespace dl {

namespace {

// One row of the table. The function writes straight into the config and throws
// std::invalid_argument for a value it refuses; Parse catches that type to add the variable's
// name. A switch standing alone on the command line gets "1" as its value.
struct Flag {
    const char* name;      // without the leading dashes
    const char* argument;  // empty for a switch
    const char* help;
    std::function<void(ServerConfig&, const std::string&)> apply;
};

// ParseCount gets the upper bound and the lower one is checked here, so both failures end in the
// same message. With bounds 1 and 256, "--threads 0" throws "--threads needs a whole number from 1
// to 256".
std::int64_t Number(const std::string& flag, const std::string& text, std::int64_t min,
                    std::int64_t max) {
    auto value = FieldRules::ParseCount(text, max);
    if (!value || *value < min) {
        throw std::invalid_argument("--" + flag + " needs a whole number from " +
                                    std::to_string(min) + " to " + std::to_string(max));
    }
    return *value;
}

void ParseListen(ServerConfig& config, const std::string& text) {
    // The last colon splits host from port, because an IPv6 host has colons of its own:
    // "[::1]:8080" gives "[::1]" and "8080".
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw std::invalid_argument("--listen needs HOST:PORT, for example 127.0.0.1:8080");
    }
    std::string host = text.substr(0, colon);
    // The brackets only set the address apart from the port, so "[::1]" is stored as "::1". The
    // size test leaves a bare "[]" as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    config.host = host;
    config.port = static_cast<int>(Number("listen", text.substr(colon + 1), 0, 65535));
}

void ParseGames(ServerConfig& config, const std::string& text) {
    // Collected apart and assigned at the end, so the list replaces the default game instead of
    // adding to it.
    std::map<int, std::string> games;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        // The first colon ends the ID, so a name may hold more of them: "3:A:B" is game 3 named
        // "A:B". An empty item, as in "3:A,,4:B", has no colon and is refused; a single comma at
        // the very end yields no item and passes.
        auto colon = item.find(':');
        if (colon == std::string::npos || colon + 1 >= item.size()) {
            throw std::invalid_argument("--games needs ID:NAME pairs separated by commas");
        }
        int id = static_cast<int>(Number("games", item.substr(0, colon), 1, 999999999));
        std::string name = item.substr(colon + 1);
        // The limit counts bytes, so a name in UTF-8 with letters outside ASCII reaches it with
        // fewer than 64 characters.
        if (name.size() > 64) throw std::invalid_argument("--games: a game name is too long");
        // An ID given twice keeps the later name: "3:A,3:B" leaves game 3 as "B".
        games[id] = name;
    }
    // An empty text yields no item at all, so the loop's own check never sees it.
    if (games.empty()) throw std::invalid_argument("--games needs at least one game");
    config.games = games;
}

// Built on the first call and kept for the whole run, so Parse may hold a pointer to an entry. The
// order here is the order of the help text and the order in which environment values are applied.
// A new entry gets its variable and its help lines without further code, but its default has to be
// set in ServerConfig and repeated in the help by hand.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"listen", "HOST:PORT",
         "address to serve on (default 127.0.0.1:8080; port 0 picks a free one)", ParseListen},
        {"database", "PATH|URL",
         "SQLite file, or a postgresql:// URL (default: server.sqlite in the data folder)",
         [](ServerConfig& c, const std::string& v) { c.database = v; }},
        {"mail-outbox", "DIR",
         "write each mail as a file in DIR (default: outbox in the data folder)",
         [](ServerConfig& c, const std::string& v) { c.mailOutbox = v; }},
        {"smtp-url", "URL",
         "send mail through this SMTP server instead, e.g. smtps://mail.example.org:465",
         [](ServerConfig& c, const std::string& v) { c.smtpUrl = v; }},
        {"smtp-user", "NAME", "SMTP login name (TLS is then required)",
         [](ServerConfig& c, const std::string& v) { c.smtpUser = v; }},
        {"smtp-password-file", "FILE", "file holding the SMTP password",
         [](ServerConfig& c, const std::string& v) { c.smtpPasswordFile = v; }},
        {"mail-from", "ADDRESS", "sender of the mails (default \"Doublane <no-reply@localhost>\")",
         [](ServerConfig& c, const std::string& v) { c.mailFrom = v; }},
        {"time-zone", "ZONE",
         "time zone of the leaderboard day, e.g. Europe/Berlin (default: the system's)",
         [](ServerConfig& c, const std::string& v) { c.timeZone = v; }},
        {"games", "ID:NAME,...", "the games this server knows (default 3:Doublane)", ParseGames},
        {"installation-gift", "COINS", "coins of the one-time installation gift (default 100)",
         [](ServerConfig& c, const std::string& v) {
             c.installationGift = Number("installation-gift", v, 0, 1000000);
         }},
        {"unverified-scores", "refuse|mark",
         "scores sent without a round to replay (older clients): refused, or kept and shown "
         "marked unverified (default: what the database keeps, refuse for a new one)",
         [](ServerConfig& c, const std::string& v) {
             // Only these two exact words pass, and an empty value is refused too. The setting is
             // therefore empty only when it was not given, which leaves the choice to the
             // database.
             if (v != "refuse" && v != "mark")
                 throw std::invalid_argument("--unverified-scores takes refuse or mark, not " + v);
             c.unverifiedScores = v;
         }},
        {"round-time-factor", "N",
         "how many times faster than the clock a replayed round may have been played (default "
         "1; more only for a test server whose bot plays without waiting)",
         [](ServerConfig& c, const std::string& v) {
             c.roundTimeFactor = Number("round-time-factor", v, 1, 100000);
         }},
        {"daily-gift", "COINS", "coins of the daily gift (default 20)",
         [](ServerConfig& c, const std::string& v) {
             c.dailyGift = Number("daily-gift", v, 0, 1000000);
         }},
        {"threads", "N", "request threads (default 8)",
         [](ServerConfig& c, const std::string& v) {
             // This count and that of the hash threads also feed the default in
             // DatabaseConnections, so raising either raises the number of database connections.
             c.threads = static_cast<int>(Number("threads", v, 1, 256));
         }},
        {"hash-threads", "N",
         "threads for the requests that hash a password: login, registration, reset (default 2)",
         [](ServerConfig& c, const std::string& v) {
             c.hashThreads = static_cast<int>(Number("hash-threads", v, 1, 64));
         }},
        {"password-memory", "MIB", "memory of one argon2id password hash in MiB (default 64)",
         [](ServerConfig& c, const std::string& v) {
             c.passwordMemoryMiB = static_cast<int>(Number("password-memory", v, 19, 4096));
         }},
        {"password-passes", "N", "passes of one argon2id password hash (default 2)",
         [](ServerConfig& c, const std::string& v) {
             c.passwordPasses = static_cast<int>(Number("password-passes", v, 2, 64));
         }},
        {"max-connections", "N",
         "open connections at most; past it a new one is answered 503 (default 4096)",
         [](ServerConfig& c, const std::string& v) {
             c.maxConnections = static_cast<int>(Number("max-connections", v, 1, 1000000));
         }},
        {"max-connections-address", "N",
         "open connections from one client address at most; past it a new one from there is "
         "answered 503 (default 256)",
         [](ServerConfig& c, const std::string& v) {
             c.maxConnectionsAddress =
                 static_cast<int>(Number("max-connections-address", v, 1, 1000000));
         }},
        {"max-queued", "N",
         "requests waiting for a thread at most; past it they are answered 503 (default 512)",
         [](ServerConfig& c, const std::string& v) {
             c.maxQueued = static_cast<int>(Number("max-queued", v, 1, 1000000));
         }},
        {"max-queued-hashes", "N",
         "logins, registrations and resets waiting for a hash thread at most; past it they are "
         "answered 503 at once (default 16)",
         [](ServerConfig& c, const std::string& v) {
             c.maxQueuedHashes = static_cast<int>(Number("max-queued-hashes", v, 1, 1000000));
         }},
        {"request-timeout", "SECONDS", "time a request may take to arrive whole (default 5)",
         [](ServerConfig& c, const std::string& v) {
             c.requestTimeout = static_cast<int>(Number("request-timeout", v, 1, 600));
         }},
        {"secret-file", "FILE",
         "key that codes are hashed and queued mails sealed with; made on the first start "
         "(default: server.key in the config folder)",
         [](ServerConfig& c, const std::string& v) { c.secretFile = v; }},
        {"rate-limit", "N",
         "failed resets and activations, and reset mails, allowed per account in one window; "
         "for logins, the attempts before growing delays begin (default 10)",
         [](ServerConfig& c, const std::string& v) {
             c.rateLimit = static_cast<int>(Number("rate-limit", v, 1, 1000000));
         }},
        {"rate-limit-address", "N",
         "the same, per client address; for logins, the accounts tried from one address "
         "(default 50)",
         [](ServerConfig& c, const std::string& v) {
             c.rateLimitAddress = static_cast<int>(Number("rate-limit-address", v, 1, 1000000));
         }},
        {"register-limit-address", "N",
         "registrations (each sends a mail) allowed per client address in one window (default 10)",
         [](ServerConfig& c, const std::string& v) {
             c.registerLimitAddress =
                 static_cast<int>(Number("register-limit-address", v, 1, 1000000));
         }},
        {"register-limit", "N",
         "registrations allowed in all in one window, from every address together (default 500)",
         [](ServerConfig& c, const std::string& v) {
             c.registerLimit = static_cast<int>(Number("register-limit", v, 1, 100000000));
         }},
        {"rate-window", "SECONDS", "length of a rate-limit window (default 900)",
         [](ServerConfig& c, const std::string& v) {
             // The longest window is 30 days: 86400 * 30 = 2592000 seconds.
             c.rateWindow = Number("rate-window", v, 1, 86400 * 30);
         }},
        {"trust-proxy", "",
         "take the client address from X-Forwarded-For (only behind a reverse proxy that sets it)",
         [](ServerConfig& c, const std::string& v) { c.trustProxy = v != "0" && v != "false"; }},
        {"drain-seconds", "SECONDS",
         "after SIGTERM, answer /healthz with 503 this long before refusing connections, so a "
         "load balancer stops sending first (default 0)",
         [](ServerConfig& c, const std::string& v) {
             c.drainSeconds = static_cast<int>(Number("drain-seconds", v, 0, 3600));
         }},
        {"database-wait", "SECONDS",
         "keep trying to reach the database this long at start before giving up (default 30)",
         [](ServerConfig& c, const std::string& v) {
             c.databaseWait = static_cast<int>(Number("database-wait", v, 0, 3600));
         }},
        {"database-connections", "N",
         "connections to the database at most; fewer than threads + hash threads + 4 makes "
         "requests wait for one (default: that sum)",
         [](ServerConfig& c, const std::string& v) {
             // The minimum of 2 keeps 0 from being given, so 0 in the config can only mean that
             // the number is to be worked out by DatabaseConnections.
             c.databaseConnections = static_cast<int>(Number("database-connections", v, 2, 10000));
         }},
        {"metrics", "",
         "answer GET /metrics in Prometheus' text format (keep it from the public: the proxy "
         "should not pass it on)",
         [](ServerConfig& c, const std::string& v) { c.metrics = v != "0" && v != "false"; }},
        {"web-root", "DIR",
         "serve the web game's built page and files from DIR at every path outside /api/, on "
         "the same origin (GET and HEAD only, nothing outside DIR)",
         [](ServerConfig& c, const std::string& v) { c.webRoot = v; }},
        {"help", "", "show this text and exit",
         [](ServerConfig& c, const std::string&) { c.showHelp = true; }},
        {"version", "", "show the version and exit",
         [](ServerConfig& c, const std::string&) { c.showVersion = true; }},
    };
    return flags;
}

// Derives the variable from the flag, so the two cannot drift apart: "rate-limit" becomes
// DOUBLANE_SERVER_RATE_LIMIT.
std::string EnvName(const std::string& flag) {
    std::string name = "DOUBLANE_SERVER_";
    // In ASCII a capital letter lies 32 below its small one, 'a' (97) to 'A' (65). This does not
    // depend on the locale, as toupper would.
    for (char c : flag)
        name += c == '-' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name;
}

}  // namespace

// Later steps overwrite what earlier ones stored, so their order decides which source wins. Among
// the arguments the last of a repeated flag counts.
ServerConfig ServerConfig::Parse(const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& environment) {
    ServerConfig config;
    for (const auto& [name, value] : environment) {
        // Searching from position 0 only makes this a test for the prefix; other programs'
        // variables are passed over in silence.
        if (name.rfind("DOUBLANE_SERVER_", 0) != 0) continue;
        bool known = false;
        // A misspelt variable gives a warning and the start goes on, while a misspelt flag further
        // down throws.
        for (const Flag& flag : Flags()) known = known || EnvName(flag.name) == name;
        if (!known)
            config.warnings.push_back(name + " is not a setting and is ignored (see --help)");
    }
    for (const Flag& flag : Flags()) {
        std::string name = flag.name;
        // These two ask for a single action instead of a setting, so only the command line can
        // turn them on.
        if (name == "help" || name == "version") continue;
        auto found = environment.find(EnvName(name));
        if (found == environment.end()) continue;
        try {
            // The text is passed on as it stands, also for a switch: DOUBLANE_SERVER_METRICS=0 or
            // =false leaves metrics off, and other values turn them on.
            flag.apply(config, found->second);
        } catch (const std::invalid_argument& error) {
            // The message from below names the flag, which the user may never have typed, so the
            // variable goes in front: "DOUBLANE_SERVER_THREADS: --threads needs a whole number
            // from 1 to 256".
            throw std::invalid_argument(EnvName(name) + ": " + error.what());
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A value that follows its flag is consumed together with it further down, so whatever
        // arrives here has to be a flag.
        if (arg.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument: " + arg);
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const Flag* match = nullptr;
        for (const Flag& flag : Flags()) {
            if (name == flag.name) match = &flag;
        }
        if (!match) throw std::invalid_argument("unknown flag --" + name + " (see --help)");
        // A switch never takes the next argument: in "--metrics 1" the "1" is refused as
        // unexpected. With an equals sign it does take a value, so "--metrics=false" undoes a
        // variable that turned metrics on.
        if (*match->argument == '\0') {
            match->apply(config, value.value_or("1"));
            continue;
        }
        // "--web-root=" has a value, the empty one, and does not reach for the next argument.
        if (!value) {
            if (i + 1 >= args.size()) throw std::invalid_argument("--" + name + " needs a value");
            // Moves the loop past the value as well. The next argument is taken whatever it looks
            // like, even when it begins with dashes.
            value = args[++i];
        }
        match->apply(config, *value);
    }
    // The defaults come last because only now is it known which paths were given. A path set to an
    // empty text counts as not given.
    std::string data = DataFolder(environment);
    std::string settings = ConfigFolder(environment);
    if (!data.empty()) {
        if (config.database.empty()) config.database = data + "/server.sqlite";
        if (config.mailOutbox.empty()) config.mailOutbox = data + "/outbox";
    }
    // The old place is noted only when the key's path is a default. With HOME=/home/u and no XDG
    // variables the key is /home/u/.config/doublane/server.key and the old one
    // /home/u/.local/share/doublane/server.key.
    if (config.secretFile.empty() && !settings.empty()) {
        config.secretFile = settings + "/server.key";
        if (!data.empty()) config.oldSecretFile = data + "/server.key";
    }
    return config;
}

// Written from the same table that Parse reads, so a flag that works is also listed.
std::string ServerConfig::HelpText() {
    std::string text =
        "Usage: doublane-server [flags]\n"
        "The Doublane account service: accounts, items, gifts, scores and the daily leaderboard\n"
        "under /api/v1/, and /healthz.\n\n"
        "Every flag can also be set by an environment variable, e.g. --listen by\n"
        "DOUBLANE_SERVER_LISTEN; a flag given on the command line wins.\n\n";
    for (const Flag& flag : Flags()) {
        std::string left = std::string("  --") + flag.name;
        // The left column is filled up to 32 characters: "  --listen HOST:PORT" has 20 and gets 12
        // spaces. A longer one is not cut but pushes its help to the right.
        if (*flag.argument) left += std::string(" ") + flag.argument;
        while (left.size() < 32) left += ' ';
        text += left + " " + flag.help + "\n";
        std::string name = flag.name;
        if (name != "help" && name != "version") {
            // 33 spaces are the 32 of the left column and the blank after it, which puts the
            // variable right under the help.
            text += std::string(33, ' ') + "[" + EnvName(name) + "]\n";
        }
    }
    return text;
}

namespace {

// Gives the program's own folder below an XDG base folder. An empty variable counts as unset, and
// the fallback, which begins with a slash, is appended to HOME. Without either the result is
// empty, and Parse then leaves the paths that depend on it empty. The folder is only named here,
// not created.
std::string XdgFolder(const std::map<std::string, std::string>& environment, const char* variable,
                      const char* belowHome) {
    auto xdg = environment.find(variable);
    if (xdg != environment.end() && !xdg->second.empty()) return xdg->second + "/doublane";
    auto home = environment.find("HOME");
    if (home == environment.end() || home->second.empty()) return {};
    return home->second + belowHome + "/doublane";
}

}  // namespace

std::string ServerConfig::DataFolder(const std::map<std::string, std::string>& environment) {
    return XdgFolder(environment, "XDG_DATA_HOME", "/.local/share");
}

std::string ServerConfig::ConfigFolder(const std::map<std::string, std::string>& environment) {
    return XdgFolder(environment, "XDG_CONFIG_HOME", "/.config");
}

// Meant for the config after Parse has filled in the defaults; before that, paths would be
// reported that a default still covers.
std::string ServerConfig::MissingPaths() const {
    std::string missing;
    // Adds the flag to the list when its value is empty, with a comma before all but the first:
    // "--database, --secret-file".
    auto need = [&](const std::string& value, const char* flag) {
        if (!value.empty()) return;
        missing += std::string(missing.empty() ? "" : ", ") + flag;
    };
    need(database, "--database");
    need(secretFile, "--secret-file");
    // The outbox is needed only when no SMTP server takes the mails.
    if (smtpUrl.empty()) need(mailOutbox, "--mail-outbox");
    if (missing.empty()) return {};
    return "neither HOME nor the XDG folders are set, so give " + missing;
}

int ServerConfig::DatabaseConnections() const {
    // With the default 8 request threads and 2 hash threads this gives 8 + 2 + 4 = 14.
    return databaseConnections > 0 ? databaseConnections : threads + hashThreads + 4;
}

bool ServerConfig::UsesPostgres() const {
    // Both spellings of the URL scheme are accepted, in lower case and only at the start of the
    // text.
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

}  // namespace dl
