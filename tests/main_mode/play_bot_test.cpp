// The play bot: its choice of lane, and whole seeded rounds of the real game run headless.
#include "play_bot/play_bot.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main_mode/board_fixture.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {
namespace {

TEST_F(BoardTest, TheBotPrefersALaneWhereTheBlockMerges) {
    Stack(0, {2, 4});
    Stack(1, {8});
    Stack(3, {4, 2, 8, 2, 4, 2});  // full, a 2 on top
    Stack(4, {2, 16});
    struct Case {
        int32_t value;
        int lane;
        const char* why;
    };
    for (const Case& c : {Case{16, 4, "onto the 16"}, Case{8, 2, "beside the 8, in the lowest row"},
                          Case{2, 3, "the full lane takes its own value"},
                          Case{32, 2, "nothing merges: the lowest lane"}}) {
        Spawn(2, c.value);
        EXPECT_EQ(PlayBot::ChooseLane(c.value), c.lane) << c.why;
    }
    // A stack that reaches above the block is out of reach.
    Stack(2, {64, 128, 256});
    Block& b = Spawn(1, 512);
    b.node().SetAnchoredPosition({b.node().anchoredPosition().x, 0});
    const int chosen = PlayBot::ChooseLane(512);
    EXPECT_TRUE(chosen == 0 || chosen == 1 || chosen == 4) << chosen;
}

struct BotRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

BotRun RunBot(const std::string& flags) {
    char dir[] = "/tmp/doublane-bot-XXXXXX";
    BotRun run;
    if (!mkdtemp(dir)) return run;
    const std::string command = std::string(DOUBLANE_BINARY_DIR) +
                                "/src/doublane --bot --headless " + flags + " --data-dir " + dir +
                                " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.rfind("bot ", 0) == 0) run.lines.push_back(line);
    }
    const int status = pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::system((std::string("rm -rf ") + dir).c_str());
    return run;
}

long Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return -1;
    return std::strtol(line.c_str() + at + key.size() + 2, nullptr, 10);
}

// The whole scene in process, with the bot on a budget too small for a round: it has to get
// past the opening screens by itself, and then must stop at the budget instead of hanging.
TEST(PlayBotBudget, ARoundThatOverrunsItsBudgetEndsAtOnceMarkedStalled) {
    KeyValueStore store;
    KeyValueStore::SetCurrent(&store);
    Random::Seed(7);
    std::vector<std::string> lines;
    int ok = -1;
    int frames = 0;
    {
        Scene scene;
        HeadlessRuntime runtime(scene);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        config.bot = true;
        config.seed = 7;
        BuildScene(scene, config);
        PlayBot& bot = PlayBot::Attach(scene, config);
        bot.roundFrameBudget = 1800;  // the opening screens and the start of a round
        bot.print = [&lines](const std::string& line) { lines.push_back(line); };
        bot.onFinished = [&ok](bool good) { ok = good ? 1 : 0; };
        while (!bot.finished() && frames < 5000) {
            runtime.Step();
            ++frames;
        }
    }
    ResetClassWideState();
    EXPECT_EQ(ok, 0);
    EXPECT_LE(frames, 1802);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_EQ(line.rfind("bot round=1 seed=7 score=", 0), 0u) << line;
    EXPECT_EQ(Field(line, "stalled"), 1) << line;
    // The splash, the consent, the other-games page and its interstitial, the main menu, the
    // mode selection and the call to action were passed and the round was under way.
    EXPECT_GT(Field(line, "frames"), 0) << line;
    EXPECT_GT(Field(line, "merges"), 0) << line;
}

TEST(PlayBotEndToEnd, ASeededRoundPlaysToAFullLaneTheSameWayTwice) {
    const BotRun first = RunBot("--seed 7");
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(first.lines.size(), 1u);
    const std::string& line = first.lines[0];
    EXPECT_EQ(Field(line, "round"), 1) << line;
    EXPECT_EQ(Field(line, "seed"), 7) << line;
    EXPECT_GT(Field(line, "score"), 0) << line;
    EXPECT_GE(Field(line, "best"), Field(line, "score")) << line;
    EXPECT_GT(Field(line, "merges"), 0) << line;
    EXPECT_GE(Field(line, "longest_chain"), 1) << line;
    EXPECT_GT(Field(line, "frames"), 0) << line;
    EXPECT_EQ(Field(line, "tallest_lane"), 6) << line;
    EXPECT_EQ(Field(line, "stalled"), -1) << line;

    const BotRun second = RunBot("--seed 7");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.lines, first.lines);
}

TEST(PlayBotEndToEnd, PlaysTheRoundsAskedFor) {
    const BotRun run = RunBot("--seed 11 --rounds 2");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(Field(run.lines[1], "round"), 2);
    EXPECT_EQ(Field(run.lines[1], "tallest_lane"), 6);
    EXPECT_GE(Field(run.lines[1], "best"), Field(run.lines[0], "score"));
}

// The game carries no bot: alone in a folder, its --bot says what it looked for and where.
TEST(PlayBotEndToEnd, TheGameWithoutTheBotBesideItSaysWhereItLooked) {
    char dir[] = "/tmp/doublane-alone-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string game = std::string(dir) + "/doublane";
    ASSERT_EQ(
        std::system(("cp " + std::string(DOUBLANE_BINARY_DIR) + "/src/doublane " + game).c_str()),
        0);
    const std::string command = game + " --headless --bot --data-dir " + dir + "/data 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) said += buffer;
    const int status = pclose(out);
    std::system((std::string("rm -rf ") + dir).c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(said.find("doublane-bot"), std::string::npos) << said;
    EXPECT_NE(said.find(std::string(dir) + "/doublane-bot"), std::string::npos) << said;
    EXPECT_EQ(said.find("bot round="), std::string::npos) << said;
}

}  // namespace
}  // namespace dl::testing
