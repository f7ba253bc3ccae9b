// The whole shell end to end, in both modes, headless, with the real account server: launch,
// splash, consent, home as a guest, settings, mode selection, the call to action, a round,
// pause and home, login, home logged in and straight to play. Each stop is saved as a
// screenshot under <build>/screenshots/<mode>/ to look at, and checked for what a player sees.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "../server/api_client.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "app/class_wide_reset.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "main_mode/game_controller.h"
#include "main_mode/play_mode.h"
#include "menus/main_menu_controller.h"
#include "menus/mode_selection_controller.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/credential_store.h"
#include "platform/services/curl_http_client.h"
#include "platform/services/key_value_store.h"
#include "platform/services/screen_capture.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "runtime/headless/headless_runtime.h"
#include "runtime/sdl/sdl_offscreen_capture.h"
#include "server_process.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// What a screenshot shows, in numbers: enough colours to be art, not one flat fill.
struct Shot {
    // A picture that can't be read keeps these defaults, so it counts as one flat fill: no colours
    // and a commonest share of 1.
    bool loaded = false;
    size_t colours = 0;
    double commonestShare = 1;
};

// Counts the picture's colours after cutting each channel to its top four bits, so near shades
// fall together and there are at most 16 x 16 x 16 = 4096 of them. A smooth gradient or a soft
// edge then adds few colours. A file that fails to load or convert returns the default Shot, which
// the caller tells apart by loaded.
Shot Examine(const std::string& path) {
    Shot shot;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return shot;
    // The conversion fixes the layout at four bytes a pixel in the order red, green, blue, alpha,
    // which the byte offsets in the loop rely on, whatever format the PNG was stored in.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the converted surface is checked, so it is released on the failing path too.
    SDL_FreeSurface(loaded);
    if (!s) return shot;
    std::map<int, int> counts;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, the row length in bytes, which may be larger than the
            // width times four.
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // The three 4-bit values are packed into one key: red 255, green 128, blue 16 become
            // 15, 8 and 1, so the key is 3840 + 128 + 1 = 3969. Alpha is left out.
            ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
        }
    int commonest = 0;
    for (const auto& [colour, n] : counts) commonest = std::max(commonest, n);
    shot.loaded = true;
    shot.colours = counts.size();
    shot.commonestShare = static_cast<double>(commonest) / (static_cast<double>(s->w) * s->h);
    SDL_FreeSurface(s);
    return shot;
}

// One account server runs for the whole suite, while each test gets its own stores, scene and
// runtime, so the two modes share accounts but no shell state.
class ShellFlowTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps two runs on the same machine out of each other's
        // database.
        const fs::path dir =
            fs::temp_directory_path() / ("doublane-flow-" + std::to_string(getpid()));
        fs::create_directories(dir);
        serverDir_ = dir.string();
        server_ = std::make_unique<ServerProcess>(
            DOUBLANE_SERVER_BINARY,
            std::vector<std::string>{"--database", serverDir_ + "/server.sqlite", "--mail-outbox",
                                     serverDir_ + "/outbox"},
            serverDir_ + "/server.log");
    }
    static void TearDownTestSuite() {
        // The server goes first, because its database, outbox and log lie in the directory removed
        // next.
        server_.reset();
        fs::remove_all(serverDir_);
    }

    void SetUp() override {
        mode_ = GetParam();
        shots_ = std::string(DOUBLANE_BINARY_DIR) + "/screenshots/" +
                 (mode_ == PlayMode::kAdvance ? "advance" : "main");
        fs::create_directories(shots_);
        // The services are put in place before BuildScene, so whatever the scene looks up while it
        // is built finds this test's own stores and client.
        KeyValueStore::SetCurrent(&store_);
        CredentialStore::SetCurrent(&credentials_);
        HttpClient::SetCurrent(&http_);
        scene_ = std::make_unique<Scene>();
        runtime_ = std::make_unique<HeadlessRuntime>(*scene_);
        capture_ = std::make_unique<SdlOffscreenCapture>(
            *scene_, 540, 960, DOUBLANE_ASSET_DIR, palette::ToColor(palette::backgroundBottom));
        ScreenCapture::SetCurrent(capture_.get());
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        // The port is asked of the running server, so the address can't be a constant and
        // SetUpTestSuite must have run.
        config.service.serverURL =
            "http://127.0.0.1:" + std::to_string(server_->Port()) + "/api/v1/";
        BuildScene(*scene_, config);
    }
    void TearDown() override {
        // The current capture is cleared before the object it points to is destroyed. Capture and
        // runtime were both built on the scene by reference, so they must go before it, and the
        // class-wide state is reset last, when no scene is left to use it.
        ScreenCapture::SetCurrent(nullptr);
        capture_.reset();
        runtime_.reset();
        scene_.reset();
        ResetClassWideState();
    }

    Node& Find(const std::string& path) const {
        Node* n = runtime_->FindNode(path);
        if (!n) ADD_FAILURE() << "no node " << path;
        return *n;
    }
    // A screen counts as shown when its first child, the content, is active and rests within 0.001
    // of the centre in x. Being active isn't enough: content still sliding in, say at x = -10,
    // gives false, as does a root that is missing or has no children.
    bool Shown(const std::string& root) const {
        Node* n = runtime_->FindNode(root);
        if (!n || n->ChildCount() == 0) return false;
        const Node& content = n->Child(0);
        return content.activeInHierarchy() && std::abs(content.position().x) < 1e-3f;
    }
    // An ASSERT needs a void function and leaves only that function, so after a failed tap the
    // test body carries on to its own next check.
    void Tap(const std::string& path) { ASSERT_TRUE(runtime_->TapNode(path)) << path; }
    void Wait(float seconds) { runtime_->RunFor(seconds); }
    // Waits (up to limit seconds) until a screen rests in view.
    bool WaitFor(const std::string& root, float limit = 10) {
        // The screen is checked before any time runs, so one already in view costs nothing. The
        // default limit gives about a hundred steps of 0.1 s of played time.
        for (float t = 0; t < limit; t += 0.1f) {
            if (Shown(root)) return true;
            Wait(0.1f);
        }
        // Looks once more, since the last step may have brought the screen into view.
        return Shown(root);
    }
    // Closes an interstitial if one came.
    void CloseAnyAd() {
        // Looks once and doesn't wait, so callers let enough time run beforehand for an ad to
        // arrive.
        if (Shown("AdsCanvas/Interstitial")) {
            Tap("AdsCanvas/Interstitial/Content/CloseButton");
            Wait(1.0f);
        }
    }
    void Screenshot(const std::string& name) {
        const std::string path = shots_ + "/" + name + ".png";
        ASSERT_TRUE(ScreenCapture::Current().CaptureToPng(path)) << path;
        const Shot shot = Examine(path);
        ASSERT_TRUE(shot.loaded) << path;
        // The limits are loose on purpose of any artwork: more than 40 of the 4096 possible
        // colours, and no single one on three quarters of the picture. At 540 x 960 that is fewer
        // than 388800 of 518400 pixels.
        EXPECT_GT(shot.colours, 40u) << name;
        EXPECT_LT(shot.commonestShare, 0.75) << name;
    }
    // The tap has to come first: TypeText names no field, so the text goes wherever the focus is.
    void Type(const std::string& field, const std::string& text) {
        Tap(field);
        runtime_->TypeText(text);
    }
    std::string ModeButton() const {
        return mode_ == PlayMode::kAdvance
                   ? "MenuCanvas/ModeSelection/Content/AdvanceCard/AdvanceButton"
                   : "MenuCanvas/ModeSelection/Content/ClassicCard/ClassicButton";
    }
    // The modes keep their progress in different places: one has a state to compare, the other
    // counts as running once a block is in play.
    bool RoundRunning() const {
        return mode_ == PlayMode::kAdvance
                   ? DragAndMergeManager::state == GameState::PLAYING
                   : GameController::instance->blockInPlay().current != nullptr;
    }

    int mode_ = 0;
    std::string shots_;
    KeyValueStore store_;
    // Reads serverDir_ while the fixture is constructed, which works because SetUpTestSuite has
    // filled it before the first fixture exists.
    CredentialStore credentials_{serverDir_, true};
    CurlHttpClient http_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<HeadlessRuntime> runtime_;
    std::unique_ptr<SdlOffscreenCapture> capture_;
    static inline std::unique_ptr<ServerProcess> server_;
    static inline std::string serverDir_;
};

// One continuous session: each part starts on the screen the part before left open, so a step
// can't be moved or dropped without following the path again.
TEST_P(ShellFlowTest, FromLaunchThroughBothHomesToPlay) {
    // Both modes register with the same server and database, so each needs a name of its own.
    const std::string name = mode_ == PlayMode::kAdvance ? "gridfan" : "lanefan";
    // The account is made through a separate client, so the shell itself still starts logged out
    // and greets a guest below.
    ApiClient(server_->Port()).RegisterAndLogin(name);

    Wait(1.0f);
    Screenshot("01_intro");
    ASSERT_TRUE(WaitFor("PanelCanvas/PolicyPanel"));
    Tap("PanelCanvas/PolicyPanel/Content/AgreeButton");
    Screenshot("02_consent");
    Tap("PanelCanvas/PolicyPanel/Content/OkButton");
    ASSERT_TRUE(WaitFor("PanelCanvas/OtherGamesPage"));
    Tap("PanelCanvas/OtherGamesPage/Content/OkButton");
    // Gives an interstitial time to arrive, as CloseAnyAd checks only at that moment.
    Wait(2.5f);
    CloseAnyAd();
    ASSERT_TRUE(WaitFor("MenuCanvas/HomeRatePanel"));
    Screenshot("03_home_guest");
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/UserBadge/UserName").Get<Text>()->text, "Guest");

    Tap("MenuCanvas/MainMenu/Content/RoundButtons/SettingsButton");
    ASSERT_TRUE(WaitFor("MenuCanvas/SettingsPanel"));
    runtime_->PressKey(Key::Tab);  // the keyboard's focus on the sound switch
    Screenshot("04_settings");
    Tap("MenuCanvas/SettingsPanel/Content/CloseButton");
    Wait(1.0f);

    // As a guest, through the mode selection and the call to action.
    Tap("MenuCanvas/MainMenu/Content/PlayAsGuestButton");
    ASSERT_TRUE(WaitFor("MenuCanvas/ModeSelection"));
    Screenshot("05_mode_selection");
    Tap(ModeButton());
    EXPECT_EQ(ModeSelectionController::mode, mode_);
    ASSERT_TRUE(WaitFor("MenuCanvas/CallToAction"));
    Screenshot("06_call_to_action");
    Wait(4.0f);
    Screenshot("06_tap_to_play");
    Tap("PlayCanvas/PlayScreen/TapToPlay");
    Wait(3.0f);
    EXPECT_TRUE(RoundRunning());
    Screenshot("07_round");

    // Pause (Escape in one mode, leaving the window in the other) and home.
    if (mode_ == PlayMode::kAdvance) {
        runtime_->LoseFocus();
    } else {
        runtime_->PressKey(Key::Escape);
    }
    ASSERT_TRUE(WaitFor("PanelCanvas/PauseLayer/PausePanel"));
    Tap("PanelCanvas/PauseLayer/PausePanel/Content/HomeButton");
    ASSERT_TRUE(WaitFor("MenuCanvas/MainMenu"));
    CloseAnyAd();

    // Log in from the menu's play button, then the player goes straight to play.
    Tap("MenuCanvas/MainMenu/Content/PlayButton");
    ASSERT_TRUE(WaitFor("OnlineCanvas/LoginPanel"));
    Type("OnlineCanvas/LoginPanel/Content/NameField", name);
    Type("OnlineCanvas/LoginPanel/Content/PasswordField", "secret1");
    // The tap flips the switch, so it is made only when the switch is on; a blind tap could turn
    // it on instead.
    if (Toggle* remember = Find("OnlineCanvas/LoginPanel/Content/Remember").Get<Toggle>();
        remember && remember->isOn())
        Tap("OnlineCanvas/LoginPanel/Content/Remember");
    Tap("OnlineCanvas/LoginPanel/Content/LoginButton");
    // The answer comes from the server in real time, after a password hash that takes seconds
    // on a loaded machine.
    const auto loginEnd = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    // Two clocks have to move here. Wait plays 0.02 s so the shell can take in the answer, and the
    // sleep gives the server real time to produce it. The deadline is on the steady clock, since
    // played time can run much faster than real time.
    while (!Manager::isLogedIn && std::chrono::steady_clock::now() < loginEnd) {
        Wait(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(Manager::isLogedIn);
    // The notice is optional: if it hasn't come after 2 s of played time, the test goes on without
    // it.
    if (WaitFor("OnlineCanvas/NoticeActivePanel", 2)) {
        Tap("OnlineCanvas/NoticeActivePanel/Content/CloseButton");
        Wait(1.0f);
    }
    Wait(2.0f);
    ASSERT_TRUE(Shown("MenuCanvas/MainMenu"));
    Screenshot("08_home_logged_in");
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/PlayButton/Label").Get<Text>()->text,
              "PLAY & REWARD");
    // The registered account hasn't been activated, so the badge shows the name with the suffix
    // for that state.
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/UserBadge/UserName").Get<Text>()->text,
              name + MainMenuController::kNotActivated);

    // Logged in, the mode is chosen on the way as well.
    Tap("MenuCanvas/MainMenu/Content/PlayButton");
    ASSERT_TRUE(WaitFor("MenuCanvas/ModeSelection"));
    Tap(ModeButton());
    ASSERT_TRUE(WaitFor("MenuCanvas/CallToAction"));
    Wait(4.0f);
    Tap("PlayCanvas/PlayScreen/TapToPlay");
    Wait(3.0f);
    EXPECT_TRUE(RoundRunning()) << "the chosen mode, logged in";
    EXPECT_EQ(ModeSelectionController::mode, mode_);
}

// With an empty prefix the suite keeps its plain name, and the parameter's name is added after the
// test's name.
INSTANTIATE_TEST_SUITE_P(, ShellFlowTest, ::testing::Values(PlayMode::kMain, PlayMode::kAdvance),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives the runs the endings Main and Advance, where the default
                             // would number them 0 and 1. The names must be unique and made of
                             // letters, digits or underscores.
                             return info.param == PlayMode::kAdvance ? std::string("Advance")
                                                                     : std::string("Main");
                         });

}  // namespace
}  // namespace dl
