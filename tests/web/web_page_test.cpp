// The page in headless Chromium, served by the account server: the game starts, runs its
// frames and reaches the home menu without a single error in the browser.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "server_process.h"

namespace dl {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What page_probe.js saw: one JSON line. `script` runs in the page once the frames are reached.
nlohmann::json Probe(const std::string& url, const std::string& dir, int seconds, int frames,
                     const std::string& script = "") {
    std::string command = Quoted(DOUBLANE_NODE) + " " + Quoted(DOUBLANE_PAGE_PROBE) + " " +
                          Quoted(DOUBLANE_CHROMIUM) + " " + Quoted(url) + " " +
                          Quoted(dir + "/profile") + " " + std::to_string(seconds) + " " +
                          std::to_string(frames) + " " + Quoted(dir + "/page.png") + " " +
                          Quoted(script);
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return nlohmann::json::parse(out, nullptr, false);
}

class WebPage : public testing::Test {
protected:
    void SetUp() override {
        if (std::string(DOUBLANE_CHROMIUM).empty()) GTEST_SKIP() << "no chromium on this machine";
        if (std::string(DOUBLANE_NODE).empty()) GTEST_SKIP() << "no node to drive chromium with";
        if (!std::filesystem::exists(std::string(DOUBLANE_WEB_SITE) + "/index.html"))
            GTEST_SKIP() << "no browser build in " << DOUBLANE_WEB_SITE
                         << " (./web.sh builds one; see docs/web.md)";
        std::string pattern =
            (std::filesystem::temp_directory_path() / "doublane-web-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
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
        Probe("http://127.0.0.1:" + std::to_string(server->Port()) + "/", dir_, 60, frames,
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
        Probe(url, dir_, 60, 60,
              "Module.FS.writeFile(" + store +
                  ", JSON.stringify({entries: {BestScore: {int: 1234}, Coins: {int: 42}}, "
                  "format: 1})); new Promise(done => setTimeout(() => done('written'), 2000))");
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["value"], "written") << first.dump(2);
    // The next visit starts the game on it.
    nlohmann::json second = Probe(
        url, dir_, 60, 60,
        "JSON.parse(Module.FS.readFile(" + store + ", {encoding: 'utf8'})).entries.Coins.int");
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["value"], 42) << second.dump(2);
    EXPECT_EQ(second["errors"], nlohmann::json::array()) << second.dump(2);
    EXPECT_GE(second["frames"].get<int>(), 60) << second.dump(2);
}

}  // namespace
}  // namespace dl
