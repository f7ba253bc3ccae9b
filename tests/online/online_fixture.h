#pragma once
// The whole authored scene, headless, at the home screen with the account screens reachable: a
// test opens them (LoginCotroller::instance->DoShow() and friends, or the menu's buttons), types
// into the fields and taps the real buttons.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "menus/loading_manager.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/credential_store.h"
#include "platform/services/http_client.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::testing {

// A private folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "doublane-online-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class OnlineTest : public ::testing::Test {
protected:
    static constexpr const char* kBase = "http://service.test/api/v1/";

    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        credentials = std::make_unique<CredentialStore>(dir.Path(), true);
        CredentialStore::SetCurrent(credentials.get());
        Log::SetEcho(false);
    }
    void TearDown() override {
        runtime.reset();
        scene.reset();
        ResetClassWideState();
        Log::SetEcho(true);
    }
    // Builds the scene talking to `http` at `base`.
    void Build(HttpClient& http, const std::string& base = kBase, bool pastTheLaunch = true) {
        HttpClient::SetCurrent(&http);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        config.dataDir = dir.Path();
        config.service.serverURL = base;
        scene = std::make_unique<Scene>();
        runtime = std::make_unique<HeadlessRuntime>(*scene);
        // A player who consented before: the splash, then the other-games page (and the ad
        // after it) stand between the launch and the home screen.
        store.SetInt("Policy", 1);
        BuildScene(*scene, config);
        runtime->Step(2);
        if (pastTheLaunch) PastTheLaunch();
    }
    // The game closed and started again on the same device: the store and the credentials
    // stay, everything else is new.
    void Relaunch(HttpClient& http, const std::string& base = kBase, bool pastTheLaunch = true) {
        runtime.reset();
        scene.reset();
        ResetClassWideState();
        KeyValueStore::SetCurrent(&store);
        CredentialStore::SetCurrent(credentials.get());
        Log::SetEcho(false);
        Build(http, base, pastTheLaunch);
    }
    // Waits out the splash and closes the other-games page and the ad after it.
    void PastTheLaunch() {
        runtime->RunFor(4.3f);
        // The page may still be sliding in: it is closed once it rests, as a player does.
        for (int i = 0; i < 3 * 60 && !Shown("PanelCanvas/OtherGamesPage"); ++i) runtime->Step();
        if (Shown("PanelCanvas/OtherGamesPage")) {
            ASSERT_TRUE(runtime->TapNode("PanelCanvas/OtherGamesPage/Content/OkButton"));
            runtime->RunFor(1.5f);
        }
        if (Shown("AdsCanvas/Interstitial")) {
            ASSERT_TRUE(runtime->TapNode("AdsCanvas/Interstitial/Content/CloseButton"));
            runtime->RunFor(1.0f);
        }
    }

    Node& Find(const std::string& path) {
        Node* n = runtime->FindNode(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(runtime->TapNode(path)) << path;
        runtime->Step();
    }
    // Taps the field and types into it, over what it held.
    void Type(const std::string& path, const std::string& text) {
        Tap(path);
        InputField* field = Find(path).Get<InputField>();
        ASSERT_NE(field, nullptr) << path;
        ASSERT_TRUE(field->focused()) << path;
        runtime->PressKey(Key::SelectAll);
        runtime->TypeText(text);
        field->Unfocus();
    }
    // Lets panels slide and requests come back.
    void Settle(float seconds = 1.2f) { runtime->RunFor(seconds); }

    bool Shown(const std::string& panel) {
        Node* root = runtime->FindNode(panel);
        return root && root->ChildCount() > 0 && root->Child(0).activeInHierarchy() &&
               std::abs(root->Child(0).position().x) < 0.05f;
    }
    LoadingManager& Overlay() { return *LoadingManager::instance; }
    std::string OverlayText() { return Overlay().text ? Overlay().text->text : ""; }

    TempDir dir;
    KeyValueStore store;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRuntime> runtime;
};

}  // namespace dl::testing
