// Flags, their environment variables and the checks on the values a person types.

#include "server_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "field_rules.h"

namespace dl {
namespace {

// Feeds argument lists and environment maps to ServerConfig::Parse and checks the resulting
// fields, warnings, path report and exceptions. Both inputs are passed in, so the outcome doesn't
// hang on the variables of the machine running the tests. Each test builds its own configs and
// shares no state with the others. One test takes its input from the packaging files in the source
// tree, another from the help text, so those must change together with the settings. The last test
// calls the FieldRules checks directly with accepted and refused strings.
TEST(ServerConfig, DefaultsFollowTheDataFolder) {
    ServerConfig config = ServerConfig::Parse({}, {{"HOME", "/home/player"}});
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_EQ(config.port, 8080);
    EXPECT_EQ(config.database, "/home/player/.local/share/doublane/server.sqlite");
    EXPECT_EQ(config.mailOutbox, "/home/player/.local/share/doublane/outbox");
    // The key sits apart from the data: a backup of the data folder gives no code away.
    EXPECT_EQ(config.secretFile, "/home/player/.config/doublane/server.key");
    // Where an older server made its key, beside the data. It is kept as a separate path so that
    // such a key can still be found.
    EXPECT_EQ(config.oldSecretFile, "/home/player/.local/share/doublane/server.key");
    EXPECT_EQ(config.MissingPaths(), "");
    // The extra parentheses keep the commas of the map type and its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(config.games, (std::map<int, std::string>{{3, "Doublane"}}));
    EXPECT_FALSE(config.UsesPostgres());
    // No HOME here: an XDG folder alone is enough to build the path, and it stands in for the
    // whole of ~/.local/share.
    EXPECT_EQ(ServerConfig::Parse({}, {{"XDG_DATA_HOME", "/data"}}).database,
              "/data/doublane/server.sqlite");
    EXPECT_EQ(ServerConfig::Parse({}, {{"XDG_CONFIG_HOME", "/etc/x"}}).secretFile,
              "/etc/x/doublane/server.key");
}

TEST(ServerConfig, WithoutHomeNothingLandsInTheCurrentFolder) {
    // As under a service manager that sets no HOME.
    ServerConfig bare = ServerConfig::Parse({}, {});
    EXPECT_EQ(bare.database, "");
    EXPECT_EQ(bare.secretFile, "");
    EXPECT_EQ(bare.MissingPaths(),
              "neither HOME nor the XDG folders are set, so give --database, --secret-file, "
              "--mail-outbox");
    // No --mail-outbox is given, yet nothing is reported missing below: with an SMTP server set,
    // the outbox folder isn't required.
    ServerConfig given = ServerConfig::Parse(
        {"--database", "postgresql://db/x", "--secret-file", "/etc/k", "--smtp-url", "smtp://m"},
        {});
    EXPECT_EQ(given.MissingPaths(), "");
}

TEST(ServerConfig, EveryVariableOfThePackagedUnitAndItsSettingsFileIsASetting) {
    // The unit's Environment= lines and the examples in /etc/default/doublane-server, commented
    // out or not: an operator who uncomments one gets a setting, not a warning.
    std::map<std::string, std::string> env = {{"HOME", "/nonexistent"}};
    // Group 1 is the name and group 2 the value, so "#DOUBLANE_SERVER_X=4" gives DOUBLANE_SERVER_X
    // and 4. Prose comments with a space after the # don't match. Names are letters and
    // underscores only; one with a digit would be skipped here.
    std::regex assignment(R"(^(?:Environment=|#?)(DOUBLANE_SERVER_[A-Z_]+)=(.*)$)");
    for (const char* file :
         {"/packaging/doublane-server.service", "/packaging/doublane-server.default"}) {
        std::ifstream in(std::string(DOUBLANE_SOURCE_DIR) + file);
        ASSERT_TRUE(in) << file;
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            // The match points into line, so name and value are copied out before the next getline
            // overwrites it. A name found in both files keeps the value of the second.
            if (std::regex_match(line, match, assignment)) env[match[1]] = match[2];
        }
    }
    // HOME counts as one entry, so at least nine settings must have been found. Without this, a
    // pattern that matched nothing would let the checks below pass.
    ASSERT_GE(env.size(), 10u);
    // Declared outside the macro, which runs its statement in a scope of its own.
    ServerConfig config;
    ASSERT_NO_THROW(config = ServerConfig::Parse({}, env));
    EXPECT_TRUE(config.warnings.empty()) << testing::PrintToString(config.warnings);
    EXPECT_EQ(config.MissingPaths(), "");
}

TEST(ServerConfig, AMisspeltVariableIsWarnedAbout) {
    ServerConfig config = ServerConfig::Parse(
        {}, {{"HOME", "/h"}, {"DOUBLANE_SERVER_THREAD", "4"}, {"DOUBLANE_SERVER_THREADS", "6"}});
    EXPECT_EQ(config.threads, 6);
    // Comparing the whole list also shows that HOME, which lacks the server's prefix, draws no
    // warning.
    EXPECT_EQ(config.warnings,
              std::vector<std::string>{
                  "DOUBLANE_SERVER_THREAD is not a setting and is ignored (see --help)"});
}

TEST(ServerConfig, EnvironmentSetsAndFlagsWin) {
    std::map<std::string, std::string> env = {
        {"DOUBLANE_SERVER_LISTEN", "0.0.0.0:9000"},
        {"DOUBLANE_SERVER_DATABASE", "postgresql://db/doublane"},
        {"DOUBLANE_SERVER_DAILY_GIFT", "5"},
        {"DOUBLANE_SERVER_TRUST_PROXY", "1"}};
    ServerConfig fromEnv = ServerConfig::Parse({}, env);
    EXPECT_EQ(fromEnv.host, "0.0.0.0");
    EXPECT_EQ(fromEnv.port, 9000);
    EXPECT_TRUE(fromEnv.UsesPostgres());
    EXPECT_EQ(fromEnv.dailyGift, 5);
    EXPECT_TRUE(fromEnv.trustProxy);

    // Covers both spellings, "--flag value" and "--flag=value", against variables that set the
    // same listen address and gift.
    ServerConfig flags = ServerConfig::Parse({"--listen", "[::1]:81", "--daily-gift=7", "--games",
                                              "3:Doublane,12:Other", "--time-zone", "UTC"},
                                             env);
    // The brackets separate the address's own colons from the one before the port, and are dropped
    // from host.
    EXPECT_EQ(flags.host, "::1");
    EXPECT_EQ(flags.port, 81);
    EXPECT_EQ(flags.dailyGift, 7);
    EXPECT_EQ(flags.games.at(12), "Other");
    EXPECT_EQ(flags.timeZone, "UTC");
}

TEST(ServerConfig, BadInputIsRefusedWithAReason) {
    // Each entry breaks a different rule: no host, a port above 65535, zero threads, a negative
    // count, a game id that isn't a number, an unknown flag, a flag without its value, and a stray
    // word.
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{"--listen", "8080"},
                                               {"--listen", "host:99999"},
                                               {"--threads", "0"},
                                               {"--daily-gift", "-1"},
                                               {"--games", "three:Doublane"},
                                               {"--no-such-flag"},
                                               {"--database"},
                                               {"stray"}}) {
        EXPECT_THROW(ServerConfig::Parse(args, {}), std::invalid_argument) << args[0];
    }
    // A known variable with a bad value throws, whereas an unknown variable only earns a warning.
    EXPECT_THROW(ServerConfig::Parse({}, {{"DOUBLANE_SERVER_THREADS", "many"}}),
                 std::invalid_argument);
}

TEST(ServerConfig, HelpNamesEveryFlagWithItsVariable) {
    std::string help = ServerConfig::HelpText();
    for (const char* flag :
         {"listen", "database", "mail-outbox", "smtp-url", "smtp-user", "smtp-password-file",
          "mail-from", "time-zone", "games", "installation-gift", "daily-gift", "threads",
          "rate-limit", "rate-limit-address", "rate-window", "trust-proxy", "help", "version"}) {
        // The trailing space matters: without it "--rate-limit" would be found inside
        // "--rate-limit-address".
        EXPECT_NE(help.find(std::string("--") + flag + " "), std::string::npos) << flag;
    }
    EXPECT_NE(help.find("[DOUBLANE_SERVER_SMTP_PASSWORD_FILE]"), std::string::npos);
    // Every flag the help names parses.
    std::regex flagPattern(R"(--([a-z-]+))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), flagPattern);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        // The "5" used below wouldn't do for listen, which refuses a bare number.
        if (name == "listen" || name == "help" || name == "version" || name == "trust-proxy" ||
            name == "metrics")
            continue;
        // "5" passes as a count and as plain text such as a path. time-zone gets it too, so Parse
        // isn't expected to check that a zone exists.
        std::string value = name == "games"               ? "3:Doublane"
                            : name == "password-memory"   ? "19"
                            : name == "unverified-scores" ? "mark"
                                                          : "5";
        // With an empty environment the paths stay unset; that doesn't make Parse throw, it is
        // left to MissingPaths.
        EXPECT_NO_THROW(ServerConfig::Parse({"--" + name, value}, {})) << name;
    }
}

TEST(FieldRules, AddressesAndDays) {
    for (const char* good :
         {"a@b.co", "first.last+tag@mail.example.org", "x_y@sub-domain.example.com"}) {
        EXPECT_TRUE(FieldRules::IsEmail(good)) << good;
    }
    // The line break case would otherwise let an address add a header to a mail. The apostrophe is
    // refused although mail standards allow it.
    for (const char* bad :
         {"", "plain", "@example.com", "a@", "a@b", "a@@b.com", "a b@c.com", "a@-b.com", "a@b..com",
          ".a@b.com", "a\r\nBcc: x@y.com@b.com", "o'neil@example.com"}) {
        EXPECT_FALSE(FieldRules::IsEmail(bad)) << bad;
    }
    for (const char* good : {"2024-02-29", "2023-12-31", "2000-01-01"})
        EXPECT_TRUE(FieldRules::IsDate(good)) << good;
    // The first two have the right shape but name days that don't exist: 2023 is no leap year and
    // April has 30 days.
    for (const char* bad : {"2023-02-29", "2024-04-31", "2024-00-10", "2024-1-01", "24-01-01",
                            "2024/01/01", "2024-01-01x", ""}) {
        EXPECT_FALSE(FieldRules::IsDate(bad)) << bad;
    }
    EXPECT_EQ(FieldRules::ParseCount("0", 10), 0);
    // The limit itself is still accepted.
    EXPECT_EQ(FieldRules::ParseCount("10", 10), 10);
    EXPECT_FALSE(FieldRules::ParseCount("11", 10));
    EXPECT_FALSE(FieldRules::ParseCount("+1", 10));
    EXPECT_FALSE(FieldRules::ParseCount(" 1", 10));
    // Too many digits for a 64-bit integer: it must be refused, not wrapped round to a number
    // within the limit.
    EXPECT_FALSE(FieldRules::ParseCount("9999999999999999999999", FieldRules::kMaxScore));
}

}  // namespace
}  // namespace dl
