// The page in headless Chromium, served by the account server: the game starts, runs its
// frames and reaches the home menu without a single error in the browser.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "browser_test_support.h"
#include "server_process.h"

namespace dl {
namespace {

using browser_test::Output;
using browser_test::Quoted;

// What page_probe.js saw: one JSON line. `actions` (the browser's input) and then `script` run
// in the page once the frames are reached (or `until`, a script of the page, is true), in a
// page of `size`.
nlohmann::json Probe(const std::string& url, const std::string& dir, int seconds,
                     const std::string& until, const std::string& script = "",
                     const std::string& size = "540x960", const std::string& actions = "[]") {
    std::string command = Quoted(DOUBLANE_NODE) + " " + Quoted(DOUBLANE_PAGE_PROBE) + " " +
                          Quoted(DOUBLANE_CHROMIUM) + " " + Quoted(url) + " " +
                          Quoted(dir + "/profile") + " " + std::to_string(seconds) + " " +
                          Quoted(until) + " " + Quoted(dir + "/page.png") + " " + Quoted(script) +
                          " " + Quoted(size) + " " + Quoted(actions);
    return nlohmann::json::parse(Output(command), nullptr, false);
}

// The desktop's play bot, headless, on its own data folder.
std::string DesktopBot(const std::string& dataDir, const std::string& flags) {
    return Output(Quoted(DOUBLANE_BOT_BINARY) + " --headless --bot --data-dir " + Quoted(dataDir) +
                  " " + flags + " 2>&1");
}

// The game's sources (src, the bot, the page) changed after the browser build was laid out: what
// it plays is no longer what the desktop build plays. Names the newest such file.
std::string SourcesNewerThanTheSite() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto built = fs::last_write_time(std::string(DOUBLANE_WEB_SITE) + "/index.html", ec);
    if (ec) return {};
    for (const char* folder : {"src", "tools/play_bot", "web"}) {
        for (const auto& entry : fs::recursive_directory_iterator(
                 std::string(DOUBLANE_SOURCE_DIR) + "/" + folder, ec)) {
            if (entry.is_regular_file(ec) && entry.last_write_time(ec) > built)
                return entry.path().string();
        }
    }
    return {};
}

// The page's store file, as the game in it keeps it.
const char* const kReadStore =
    "JSON.parse(Module.FS.readFile('/data/share/doublane/store.json', {encoding: 'utf8'}))";

class WebPage : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = browser_test::Missing(); !missing.empty())
            GTEST_SKIP() << missing;
        dir_ = browser_test::NewFolder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<ServerProcess> Serve() {
        return std::make_unique<ServerProcess>(
            DOUBLANE_SERVER_BINARY,
            std::vector<std::string>{"--database", dir_ + "/server.sqlite", "--mail-outbox",
                                     dir_ + "/outbox", "--secret-file", dir_ + "/server.key",
                                     "--web-root", DOUBLANE_WEB_SITE},
            dir_ + "/server.log");
    }
    // A test that plays against the desktop build needs a browser build of the same sources
    // (./test.sh makes one before the tests; a build tree alone does not).
    void SkipWhenTheSiteIsStale() {
        const std::string newer = SourcesNewerThanTheSite();
        if (!newer.empty())
            GTEST_SKIP() << "the browser build in " << DOUBLANE_WEB_SITE << " is older than "
                         << newer << " (scripts/web_build.sh build/test build/web rebuilds it)";
    }
    std::string Url(const ServerProcess& server, const std::string& query = "") const {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/" + query;
    }
    std::string dir_;
};

TEST_F(WebPage, LoadsFromTheServerAndReachesTheHomeMenuWithNoError) {
    auto server = Serve();
    // The splash and its fade take about three seconds; past 300 frames the first run's
    // consent rests in front of the home menu, as on the desktop.
    const int frames = 300;
    // The canvas draws at the page's own size (the game letterboxes inside it), not a fixed
    // picture stretched by the browser.
    nlohmann::json seen =
        Probe("http://127.0.0.1:" + std::to_string(server->Port()) + "/", dir_, 60,
              std::to_string(frames),
              "(c => [c.width, c.height, c.clientWidth, c.clientHeight, innerWidth])"
              "(document.getElementById('canvas'))");
    ASSERT_TRUE(seen.is_object()) << "the probe printed no result";
    ASSERT_TRUE(seen["value"].is_array()) << seen.dump(2);
    const nlohmann::json& canvas = seen["value"];
    EXPECT_EQ(canvas[0], canvas[2]) << canvas;
    EXPECT_EQ(canvas[1], canvas[3]) << canvas;
    EXPECT_EQ(canvas[0], canvas[4]) << canvas;
    EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen.dump(2);
    EXPECT_EQ(seen["noted"], "") << seen.dump(2);
    EXPECT_GE(seen["frames"].get<int>(), frames) << seen.dump(2);
    // The page and every file it loaded came from this server, under their hashed names.
    const std::string log = server->LogOnceItHas(".data 200");
    EXPECT_NE(log.find(" GET / 200 "), std::string::npos) << log;
    for (const char* file : {"js", "wasm", "data"}) {
        std::regex hashed(std::string(" GET /doublane\\.[0-9a-f]{12}\\.") + file + " 200 ");
        EXPECT_TRUE(std::regex_search(log, hashed)) << file << "\n" << log;
    }
}

TEST_F(WebPage, TheDataFolderOutlivesTheVisit) {
    auto server = Serve();
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/";
    const std::string store = "'/data/share/doublane/store.json'";
    // A store as the game writes it, put there while the game runs; within 30 frames the page
    // copies the folder to IndexedDB, and the browser then closes without further notice.
    nlohmann::json first =
        Probe(url, dir_, 60, "60",
              "Module.FS.writeFile(" + store +
                  ", JSON.stringify({entries: {BestScore: {int: 1234}, Coins: {int: 42}}, "
                  "format: 1})); new Promise(done => setTimeout(() => done('written'), 2000))");
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["value"], "written") << first.dump(2);
    // The next visit starts the game on it.
    nlohmann::json second = Probe(
        url, dir_, 60, "60",
        "JSON.parse(Module.FS.readFile(" + store + ", {encoding: 'utf8'})).entries.Coins.int");
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["value"], 42) << second.dump(2);
    EXPECT_EQ(second["errors"], nlohmann::json::array()) << second.dump(2);
    EXPECT_GE(second["frames"].get<int>(), 60) << second.dump(2);
}

// The files below /cache/doublane (the drawn sprites and texts), each with whether it was
// written before this visit began.
const char* const kListRasters = R"((() => {
  const out = {};
  const walk = (dir) => Module.FS.readdir(dir).forEach((name) => {
    if (name === '.' || name === '..') return;
    const path = dir + '/' + name, info = Module.FS.stat(path);
    if (Module.FS.isDir(info.mode)) walk(path);
    else out[path] = info.mtime.getTime() < performance.timeOrigin;
  });
  walk('/cache/doublane');
  return out;
})())";

TEST_F(WebPage, AVisitAgainDrawsItsStartFromTheRastersOfTheLast) {
    auto server = Serve();
    // The first visit draws its start screen and keeps what it drew in IndexedDB.
    nlohmann::json first =
        Probe(Url(*server), dir_, 60, "document.body.dataset.cacheSavedAt", kListRasters);
    ASSERT_TRUE(first["value"].is_object()) << first.dump(2);
    ASSERT_FALSE(first["value"].empty()) << "the start drew nothing into the cache";
    EXPECT_EQ(first["errors"], nlohmann::json::array()) << first.dump(2);
    // The next one finds them there at its first frame: files of the last visit, not drawn
    // again.
    nlohmann::json second =
        Probe(Url(*server), dir_, 60, "document.body.dataset.firstFrameMs", kListRasters);
    ASSERT_TRUE(second["value"].is_object()) << second.dump(2);
    int kept = 0;
    for (const auto& [path, before] : second["value"].items()) {
        if (!before.get<bool>()) continue;
        ++kept;
        EXPECT_TRUE(first["value"].contains(path)) << path << " is not of the last visit";
    }
    EXPECT_GT(kept, 0) << second.dump(2);
    EXPECT_EQ(second["errors"], nlohmann::json::array()) << second.dump(2);
}

TEST_F(WebPage, TheBotsRoundEqualsTheDesktopsAndAReloadKeepsItsBestScoreAndCoins) {
    SkipWhenTheSiteIsStale();
    if (IsSkipped()) return;
    const std::string desktop = DesktopBot(dir_ + "/desktop", "--seed 3 --rounds 1");
    ASSERT_EQ(desktop.rfind("bot round=1 seed=3 score=", 0), 0u) << desktop;
    auto server = Serve();
    // The round ends, the game with it, and the page writes its data to IndexedDB.
    nlohmann::json round =
        Probe(Url(*server, "?bot=1&seed=3&rounds=1"), dir_, 150,
              "(b => b.exit !== undefined && Number(b.savedAt) >= Number(b.exitAt))"
              "(document.body.dataset)",
              "[document.body.dataset.bot, document.body.dataset.exit]");
    ASSERT_TRUE(round["value"].is_array()) << round.dump(2);
    EXPECT_EQ(round["value"][0].get<std::string>() + "\n", desktop);
    EXPECT_EQ(round["value"][1], "0");
    EXPECT_EQ(round["errors"], nlohmann::json::array()) << round.dump(2);

    // The page again, without the bot: the game starts on the guest's best and coins.
    std::ifstream file(dir_ + "/desktop/store.json");
    const nlohmann::json stored = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(stored.contains("entries")) << stored;
    nlohmann::json again =
        Probe(Url(*server), dir_, 60, "60", std::string(kReadStore) + ".entries");
    ASSERT_TRUE(again["value"].is_object()) << again.dump(2);
    EXPECT_EQ(again["value"]["BestScore"], stored["entries"]["BestScore"]) << again.dump(2);
    EXPECT_EQ(again["value"]["Coins"], stored["entries"]["Coins"]) << again.dump(2);
    EXPECT_GT(stored["entries"]["BestScore"]["int"].get<int>(), 0);
    EXPECT_EQ(again["errors"], nlohmann::json::array()) << again.dump(2);
}

TEST_F(WebPage, TheBotsAdvanceRoundEqualsTheDesktops) {
    SkipWhenTheSiteIsStale();
    if (IsSkipped()) return;
    const std::string desktop = DesktopBot(dir_ + "/desktop", "--seed 4 --rounds 1 --mode advance");
    ASSERT_EQ(desktop.rfind("bot mode=advance round=1 seed=4 ", 0), 0u) << desktop;
    auto server = Serve();
    nlohmann::json round = Probe(Url(*server, "?bot=1&seed=4&rounds=1&mode=advance"), dir_, 150,
                                 "document.body.dataset.exit !== undefined",
                                 "[document.body.dataset.bot, document.body.dataset.exit]");
    ASSERT_TRUE(round["value"].is_array()) << round.dump(2);
    EXPECT_EQ(round["value"][0].get<std::string>() + "\n", desktop);
    EXPECT_EQ(round["value"][1], "0");
    EXPECT_EQ(round["errors"], nlohmann::json::array()) << round.dump(2);
}

TEST_F(WebPage, ABadValueInTheAddressIsToldOnThePage) {
    auto server = Serve();
    nlohmann::json seen = Probe(Url(*server, "?bot=1&seed=many&rounds=1"), dir_, 60,
                                "document.body.dataset.exit !== undefined",
                                "[document.body.dataset.exit, "
                                "document.getElementById('status').textContent]");
    ASSERT_TRUE(seen["value"].is_array()) << seen.dump(2);
    EXPECT_EQ(seen["value"][0], "2");  // the game's exit code for bad flags
    EXPECT_EQ(seen["value"][1],
              "The game could not go on: --seed needs a whole number from 0 to "
              "18446744073709551615, not 'many'");
    EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen.dump(2);
}

TEST_F(WebPage, AFrameOfASeededRoundLooksAsOnTheDesktop) {
    SkipWhenTheSiteIsStale();
    if (IsSkipped()) return;
    // Mid-round: blocks in the lanes, one falling, the score counting up.
    const int frames = 1500;
    const std::string flags = "--seed 5 --frames " + std::to_string(frames);
    const std::string desktop =
        DesktopBot(dir_ + "/desktop", flags + " --screenshot " + Quoted(dir_ + "/desktop.png"));
    auto server = Serve();
    nlohmann::json seen =
        Probe(Url(*server, "?bot=1&seed=5&frames=" + std::to_string(frames)), dir_, 90,
              "Number(document.body.dataset.frames) >= " + std::to_string(frames));
    EXPECT_EQ(seen["frames"], frames) << seen.dump(2);
    EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen.dump(2);

    SDL_Surface* pictures[2] = {IMG_Load((dir_ + "/desktop.png").c_str()),
                                IMG_Load((dir_ + "/page.png").c_str())};
    for (SDL_Surface*& picture : pictures) {
        ASSERT_NE(picture, nullptr) << desktop;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(picture);
        picture = rgba;
    }
    ASSERT_EQ(pictures[0]->w, pictures[1]->w);
    ASSERT_EQ(pictures[0]->h, pictures[1]->h);
    // The two draw the same frame with different rasterisers: edges may differ by a shade, not
    // a block, a digit or a panel.
    int differing = 0;
    for (int y = 0; y < pictures[0]->h; ++y) {
        for (int x = 0; x < pictures[0]->w; ++x) {
            const auto* a =
                static_cast<const uint8_t*>(pictures[0]->pixels) + y * pictures[0]->pitch + x * 4;
            const auto* b =
                static_cast<const uint8_t*>(pictures[1]->pixels) + y * pictures[1]->pitch + x * 4;
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - b[c]));
            if (most > 40) ++differing;
        }
    }
    const int pixels = pictures[0]->w * pictures[0]->h;
    EXPECT_LT(differing, pixels / 500) << differing << " of " << pixels << " pixels differ";
    for (SDL_Surface* picture : pictures) SDL_FreeSurface(picture);
}

TEST_F(WebPage, TouchesAndClicksOnTheCanvasGoThroughTheGamesLetterbox) {
    auto server = Serve();
    // A tall page: the game's 540 x 960 points sit in its middle, with bars of 320 above and
    // below. The consent's tick box (at 125, 598 of the game) is touched, then its OK
    // (270, 692) clicked, by the browser's own input. Taken as if the game filled the canvas,
    // the touch would land between two buttons and the click on the tick box, and the consent
    // would not be stored.
    const int bar = (1600 - 960) / 2;
    const std::string actions = nlohmann::json::array({
                                                          {{"touch", {125, 598 + bar}}},
                                                          {{"wait", 700}},
                                                          {{"click", {270, 692 + bar}}},
                                                          {{"wait", 1500}},
                                                      })
                                    .dump();
    // Before the input the page is asked nothing: the first run's consent is not given, as the
    // test of the home menu sees.
    nlohmann::json seen = Probe(Url(*server), dir_, 60, "360",
                                std::string("[") + kReadStore + ".entries.Policy, " +
                                    "[document.getElementById('canvas').width, " +
                                    "document.getElementById('canvas').height]]",
                                "540x1600", actions);
    ASSERT_TRUE(seen["value"].is_array()) << seen.dump(2);
    EXPECT_EQ(seen["value"][0], nlohmann::json({{"int", 1}})) << seen.dump(2);
    EXPECT_EQ(seen["value"][1], nlohmann::json({540, 1600})) << seen.dump(2);
    EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen.dump(2);
}

}  // namespace
}  // namespace dl
