// The page and the account server, played in headless Chromium as a player does (taps on the
// drawn buttons, typed keys; tests/web/page_player.js): a registration, its activation with the
// code from the server's mail and a login, a logged-in round whose replayed score shows on the
// board, the next visit logged in by the kept session token with no password kept, sound that
// starts with the first tap, and a page that plays on as a guest once the server is gone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "browser_test_support.h"
#include "server_process.h"

namespace dl {
namespace {

using browser_test::Output;
using browser_test::Quoted;

using nlohmann::json;

// A JS expression: the text of the node at `path` equals `text`.
std::string TextIs(const std::string& path, const std::string& text) {
    return "Module.doublaneNode(" + json(path).dump() + ").text == " + json(text).dump();
}

std::string Shown(const std::string& path) {
    return "Module.doublaneNode(" + json(path).dump() + ").shown";
}

const std::string kMessage = "LoadingCanvas/LoadingOverlay/Content/Message";
const std::string kNoticeOk = "LoadingCanvas/LoadingOverlay/Content/CloseButton";
const std::string kMenu = "MenuCanvas/MainMenu/Content/";
const std::string kUser = kMenu + "UserBadge/UserName";
const std::string kLogin = "OnlineCanvas/LoginPanel/Content/";
const std::string kRegister = "OnlineCanvas/RegisterPanel/Content/";
const std::string kActive = "OnlineCanvas/ActivePanel/Content/";
const std::string kRow = "OnlineCanvas/LeaderboardPanel/Content/Viewport/Rows/Row/";
const std::string kAudio =
    "typeof AL != 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'";
const std::string kCredentials =
    "Module.FS.readFile('/data/share/doublane/credentials.json', {encoding: 'utf8'})";
const std::string kStore =
    "Module.FS.readFile('/data/share/doublane/store.json', {encoding: 'utf8'})";

class WebAccounts : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = browser_test::Missing(); !missing.empty())
            GTEST_SKIP() << missing;
        dir_ = browser_test::NewFolder();
        ASSERT_FALSE(dir_.empty());
        // Only scores the server can replay are kept, so a row on the board is a verified one.
        server_ = std::make_unique<ServerProcess>(
            DOUBLANE_SERVER_BINARY,
            std::vector<std::string>{"--database", dir_ + "/server.sqlite", "--mail-outbox",
                                     dir_ + "/outbox", "--secret-file", dir_ + "/server.key",
                                     "--threads", "2", "--unverified-scores", "refuse",
                                     "--web-root", DOUBLANE_WEB_SITE},
            dir_ + "/server.log");
        url_ = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/?debug=1";
    }
    void TearDown() override {
        server_.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Plays the steps in the browser profile of this test; what page_player.js saw.
    json Play(const json& steps) {
        const std::string file = dir_ + "/steps.json";
        std::ofstream(file) << steps.dump();
        const std::string command = Quoted(DOUBLANE_NODE) + " " + Quoted(DOUBLANE_PAGE_PLAYER) +
                                    " " + Quoted(DOUBLANE_CHROMIUM) + " " +
                                    Quoted(dir_ + "/profile") + " " + Quoted(file);
        const std::string out = Output(command);
        json seen = json::parse(out, nullptr, false);
        return seen.is_object() ? seen : json{{"failed", "no result: " + out}};
    }

    // A visit's start: the page has run its first frames.
    json Open() const {
        return {{{"open", url_}},
                {{"until", "Number(document.body.dataset.frames || 0) >= 60"}, {"seconds", 90}}};
    }
    // What a launch may put in front of the home screen: the other-games page and its ad.
    static json PastTheLaunchPages(bool firstRun) {
        json steps = json::array();
        if (firstRun) {
            steps.push_back({{"tap", "PanelCanvas/PolicyPanel/Content/AgreeButton"}});
            steps.push_back({{"tap", "PanelCanvas/PolicyPanel/Content/OkButton"}});
        }
        steps.push_back({{"tap", "PanelCanvas/OtherGamesPage/Content/OkButton"},
                         {"optional", !firstRun},
                         {"seconds", firstRun ? 30 : 8}});
        steps.push_back({{"tap", "AdsCanvas/Interstitial/Content/CloseButton"},
                         {"optional", true},
                         {"seconds", 8}});
        steps.push_back({{"gone", "AdsCanvas/Interstitial/Content"}});
        return steps;
    }
    // From the home screen: a main-mode round, blocks dropped into the first lane until it is
    // full, the second chance declined, then home; the round's score is kept as "score".
    // (Shown is false for a node not built: a path that went wrong fails the steps after it.)
    static json PlayARound(const std::string& startButton, const json& atGameOver = json::array()) {
        return {{{"tap", kMenu + startButton}},
                {{"tap", "MenuCanvas/ModeSelection/Content/ClassicCard/ClassicButton"}},
                // The call to action holds its three seconds over the board, then the tap to
                // play is there (the tap waits until nothing covers it).
                {{"tap", "PlayCanvas/PlayScreen/TapToPlay"}},
                {{"sleep", 1000}},  // the round's first block comes in under a short cover
                // A block on the lane takes the tap as the lane does.
                {{"tap", "Lane 0"},
                 {"through", true},
                 {"until", Shown("PanelCanvas/RevivePanel/Content/CloseChanceButton")},
                 {"every", 1500},
                 {"seconds", 150}},
                {{"tap", "PanelCanvas/RevivePanel/Content/CloseChanceButton"}},
                // The game-over panel counts the score up, the rating offer may follow; home,
                // past the ad that may come, the best shown is this round's whole score.
                {{"until", Shown("PanelCanvas/GameOverPanel/Content/HomeButton")}},
                {{"steps", atGameOver}},
                {{"tap", "PanelCanvas/RatePanel/Content/CloseButton"},
                 {"optional", true},
                 {"seconds", 6}},
                {{"tap", "PanelCanvas/GameOverPanel/Content/HomeButton"}},
                {{"tap", "AdsCanvas/Interstitial/Content/CloseButton"},
                 {"optional", true},
                 {"seconds", 6}},
                {{"until", Shown(kMenu + "Best/BestScore")}},
                {{"value", "Module.doublaneNode('" + kMenu + "Best/BestScore').text"},
                 {"as", "score"}}};
    }
    // Appends the steps; a {"steps": [...]} among them stands for the steps it holds.
    static void Append(json& steps, const json& more) {
        for (const json& step : more) {
            if (step.contains("steps"))
                Append(steps, step["steps"]);
            else
                steps.push_back(step);
        }
    }
    static void ExpectPlayed(const json& seen, const json& steps) {
        EXPECT_EQ(seen.value("failed", "?"), "") << seen.dump(1);
        EXPECT_EQ(seen.value("done", 0), static_cast<int>(steps.size()));
    }

    std::string dir_;
    std::string url_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(WebAccounts, RegisterActivateLogInAndPlayARoundWhoseVerifiedScoreShowsOnTheBoard) {
    const std::string name = "mira_web", mail = "mira@example.org", password = "secret-123";

    // The first visit: the consent's tap is the first gesture, which lets the sound start.
    json first = Open();
    first.push_back({{"value", kAudio}, {"as", "audioBefore"}});
    Append(first, PastTheLaunchPages(true));
    first.push_back({{"value", kAudio}, {"as", "audioAfter"}});
    // A registration logs the new player in and leads to the activation.
    Append(first,
           {{{"tap", kMenu + "PlayButton"}},
            {{"tap", kLogin + "RegisterButton"}},
            {{"tap", kRegister + "UserNameField"}},
            {{"type", name}},
            {{"tap", kRegister + "EmailField"}},
            {{"type", mail}},
            {{"tap", kRegister + "PasswordField"}},
            {{"type", password}},
            {{"tap", kRegister + "ConfirmField"}},
            {{"type", password}},
            {{"tap", kRegister + "RegisterButton"}},
            {{"until", "Module.doublaneNode('" + kMessage + "').text.includes('" + mail + "')"}},
            {{"tap", kNoticeOk}},
            {{"tap", "OnlineCanvas/NoticeActivePanel/Content/ActiveButton"}},
            {{"tap", kActive + "CodeField"}},
            {{"code", dir_ + "/outbox"}, {"to", mail}},
            {{"tap", kActive + "ActiveButton"}},
            {{"until", TextIs(kMessage, "Your account is active. Have fun!")}},
            {{"tap", kNoticeOk}},
            {{"until", TextIs(kUser, name)}},
            {{"sleep", 1500}},  // the data folder reaches IndexedDB
            {{"value", kCredentials}, {"as", "credentials"}},
            {{"value", kStore}, {"as", "store"}}});
    json seen = Play(first);
    ExpectPlayed(seen, first);
    EXPECT_EQ(seen["errors"], json::array()) << seen.dump(1);
    EXPECT_EQ(seen["values"].value("audioBefore", ""), "suspended");
    EXPECT_EQ(seen["values"].value("audioAfter", ""), "running");
    for (const json& line : seen["log"])
        EXPECT_EQ(line.get<std::string>().find("Sound device: none"), std::string::npos) << line;
    // "Remember me" kept the session token, never the password.
    const json kept = json::parse(seen["values"].value("credentials", ""), nullptr, false);
    ASSERT_TRUE(kept.is_object()) << seen["values"].dump(1);
    EXPECT_EQ(kept.value("Token", "").size(), 64u) << kept;
    EXPECT_FALSE(kept.contains("Pass")) << kept;
    EXPECT_EQ(seen["values"].value("store", "").find(password), std::string::npos);

    // The next visit logs in by the kept token; the login form offers the name but has no
    // password to fill in, and a login with the typed password works.
    json second = Open();
    second.push_back({{"until", TextIs(kUser, name)}});
    Append(second, PastTheLaunchPages(false));
    Append(second, {{{"tap", kMenu + "LogOutButton"}},
                    {{"until", TextIs(kUser, "Guest")}},
                    {{"tap", kMenu + "PlayButton"}},
                    {{"until", TextIs(kLogin + "NameField", name)}},
                    {{"until", TextIs(kLogin + "PasswordField", "")}},
                    {{"tap", kLogin + "PasswordField"}},
                    {{"type", password}},
                    {{"tap", kLogin + "LoginButton"}},
                    {{"until", TextIs(kUser, name)}},
                    {{"gone", "OnlineCanvas/LoginPanel/Content"}}});
    // A logged-in round: its score goes up with its action log and shows on today's board.
    Append(second, PlayARound("PlayButton"));
    Append(second, {{{"tap", kMenu + "RoundButtons/LeaderboardButton"}},
                    {{"until", TextIs(kRow + "Name", name)}},
                    {{"value", "Module.doublaneNode('" + kRow + "Score').text"}, {"as", "board"}},
                    {{"value", Shown(kRow + "VerifiedSeal")}, {"as", "verified"}}});
    seen = Play(second);
    ExpectPlayed(seen, second);
    EXPECT_EQ(seen["errors"], json::array()) << seen.dump(1);
    const json& values = seen["values"];
    // A round without a merge scores 0, and is on the board all the same.
    ASSERT_TRUE(values.contains("score")) << seen.dump(1);
    EXPECT_EQ(values.value("board", ""), values["score"]);
    EXPECT_EQ(values.value("verified", false), true);
    const std::string log = server_->Log();
    EXPECT_NE(log.find("POST /api/v1/user/session 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/v1/score 200"), std::string::npos) << log;
}

TEST_F(WebAccounts, WithTheServerStoppedThePagePlaysOnAsAGuest) {
    json steps = Open();
    Append(steps, PastTheLaunchPages(true));
    Append(
        steps,
        {{{"stop", static_cast<int>(server_->Pid())}, {"port", server_->Port()}},
         {{"tap", kMenu + "PlayButton"}},
         {{"tap", kLogin + "NameField"}},
         {{"type", "mira_web"}},
         {{"tap", kLogin + "PasswordField"}},
         {{"type", "secret-123"}},
         {{"tap", kLogin + "LoginButton"}},
         {{"until", "Module.doublaneNode('" + kMessage + "').text.includes('cannot be reached')"}},
         {{"tap", kNoticeOk}},
         {{"tap", kLogin + "CloseButton"}},
         {{"gone", "OnlineCanvas/LoginPanel/Content"}}});
    // The game-over panel's share: the screenshot becomes a download of the page.
    steps.push_back({{"downloads", dir_ + "/downloads"}});
    Append(steps,
           PlayARound("PlayAsGuestButton",
                      {{{"tap", "PanelCanvas/GameOverPanel/Content/ShareButton"}},
                       {{"until", "Module.doublaneNode('" + kMessage +
                                      "').text.startsWith('Screenshot saved as Doublane ')"}},
                       {{"tap", kNoticeOk}}}));
    steps.push_back({{"value", "Module.doublaneNode('" + kUser + "').text"}, {"as", "user"}});
    const json seen = Play(steps);
    ExpectPlayed(seen, steps);
    std::error_code ec;
    std::string shot;
    for (const auto& file : std::filesystem::directory_iterator(dir_ + "/downloads", ec))
        shot = file.path().filename().string();
    EXPECT_EQ(shot.rfind("Doublane ", 0), 0u) << shot;
    EXPECT_EQ(shot.substr(shot.size() > 4 ? shot.size() - 4 : 0), ".png") << shot;
    std::ifstream png(dir_ + "/downloads/" + shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The round reached its game over and the home screen, as a guest's.
    EXPECT_TRUE(seen["values"].contains("score")) << seen.dump(1);
    EXPECT_EQ(seen["values"].value("user", ""), "Guest");
    // The errors are the failed login's, and the browser's own word for the refused connection.
    for (const json& error : seen["errors"]) {
        const std::string text = error.get<std::string>();
        EXPECT_TRUE(text.find("Login failed") != std::string::npos ||
                    text.find("ERR_CONNECTION_REFUSED") != std::string::npos)
            << text;
    }
}

}  // namespace
}  // namespace dl
