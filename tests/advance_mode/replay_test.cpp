// A round the bot plays on the real advance screen replays to the same figures through the
// grid's rules alone, from the round's log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advance_mode/gameplay_control.h"
#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/random.h"
#include "play_bot/play_bot.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {
namespace {

// Returns the whole number after " key=" in a line, or -1 when the key is missing. The leading
// space stops a key from matching the tail of a longer one, so a key at the very start of the line
// is not found.
long Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return -1;
    // The 2 skips the space and the equals sign: for "score" the number starts 7 characters after
    // the match.
    return std::strtol(line.c_str() + at + key.size() + 2, nullptr, 10);
}

TEST(AdvanceReplay, TheBotsRoundReplaysThroughTheRulesAloneToTheSameScore) {
    for (const uint64_t seed : {2u, 5u}) {
        SCOPED_TRACE(seed);
        KeyValueStore store;
        KeyValueStore::SetCurrent(&store);
        // Seeded before the scene is built, so draws made while building repeat too.
        Random::Seed(seed);
        std::vector<std::string> lines;
        {
            Scene scene;
            HeadlessRuntime runtime(scene);
            AppConfig config;
            config.assetDir = DOUBLANE_ASSET_DIR;
            config.headless = true;
            config.bot = true;
            config.mode = 1;
            config.seed = seed;
            BuildScene(scene, config);
            PlayBot& bot = PlayBot::Attach(scene, config);
            // The lines are declared outside the inner block because the bot writes to them by
            // reference.
            bot.print = [&lines](const std::string& line) { lines.push_back(line); };
            // The frame cap ends the loop even if the bot never finishes.
            for (int frames = 0; !bot.finished() && frames < 200000; ++frames) runtime.Step();
            runtime.Step();  // the frame's clock half joins the log
            ASSERT_EQ(lines.size(), 1u);
            const GameplayControl& gc = *GameplayControl::instance;
            // The replay needs the board's position as its origin, since blocks hold positions as
            // well as cells.
            const GridRules again = gc.roundLog().Replay(gc.board->position());
            // Without enough merges, the equal figures below would prove little.
            EXPECT_GT(again.merges(), 20);
            EXPECT_EQ(again.score(), Field(lines[0], "score")) << lines[0];
            EXPECT_EQ(again.merges(), Field(lines[0], "merges")) << lines[0];
            EXPECT_EQ(again.lines(), Field(lines[0], "lines")) << lines[0];
            EXPECT_EQ(again.levelMax(), Field(lines[0], "level_max")) << lines[0];
            EXPECT_EQ(again.blocks().size(), gc.rules().blocks().size());
        }
        // Runs once the scene is destroyed, so the next seed starts afresh.
        ResetClassWideState();
    }
}

}  // namespace
}  // namespace dl::testing
