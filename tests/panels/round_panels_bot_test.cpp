// End to end: the real game, headless, with the play bot playing a seeded round through a paid
// revive and a game over into a retry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "main_mode/const_param.h"
#include "platform/service_test_dir.h"
#include "platform/services/key_value_store.h"

namespace dl::testing {
namespace {

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> roundLines;
};

GameRun RunGame(const std::string& args) {
    GameRun run;
    const std::string command =
        std::string(DOUBLANE_BINARY_DIR "/src/doublane ") + args + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), out)) {
        std::string line(buffer.data());
        if (line.rfind("bot round=", 0) == 0) run.roundLines.push_back(line);
    }
    const int status = pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int Field(const std::string& line, const std::string& name) {
    std::smatch m;
    const std::regex re("(?:^| )" + name + "=(-?[0-9]+)");
    return std::regex_search(line, m, re) ? std::stoi(m[1]) : -1;
}

TEST(RoundPanelsBot, PlaysThroughARevivePaidWithCoinsAndAGameOverIntoARetry) {
    namespace fs = std::filesystem;
    // A folder of this run's own: a fixed name under /tmp is shared with any other run of the
    // suite on the machine, whose game would spend these coins and raise this best.
    const ServiceTestDir data;
    ASSERT_FALSE(data.Path().empty());
    const fs::path dir = data.Path();
    {
        // A player with coins for two revives (200 and 400) but not a third (800).
        KeyValueStore store((dir / KeyValueStore::kFileName).string());
        store.SetInt(ConstParam::Coins, 700);
        store.SetInt(ConstParam::Policy, 1);
        ASSERT_TRUE(store.Flush());
    }

    const GameRun run = RunGame("--headless --bot --seed 2 --rounds 2 --data-dir " + dir.string());
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.roundLines.size(), 2u) << "the bot did not get past the first game over";
    const std::string& first = run.roundLines[0];
    const std::string& second = run.roundLines[1];
    // 200 and 400 were paid; the third offer (800) was more than the coins left, so the bot
    // declined it and the game-over panel's retry started round 2.
    EXPECT_GE(Field(first, "revives"), 2) << first;
    EXPECT_EQ(Field(second, "round"), 2) << second;
    EXPECT_GE(Field(second, "revives"), 0) << second;
    // The retry started the second round from nothing.
    EXPECT_GT(Field(second, "merges"), 0) << second;
}

}  // namespace
}  // namespace dl::testing
