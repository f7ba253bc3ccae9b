#pragma once
// The whole authored scene, headless, as the game opens it: an in-memory store (or a file store
// for the restart cases), recorded sounds, URLs and log lines, and the ways a player gets past
// the launch screens.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/class_wide_reset.h"
#include "app/scene_builder.h"
#include "feedback/ui_animation.h"
#include "main_mode/const_param.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        Random::Seed(7);
    }
    void TearDown() override {
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }

    // Builds the scene, as a launch does. consented: the privacy consent was given before.
    // adsFill: whether the house ads have ads to give (off by default, so that no interstitial
    // comes between the screens under test).
    void Launch(bool consented = false) {
        if (consented) KeyValueStore::Current().SetInt(ConstParam::Policy, 1);
        scene = std::make_unique<Scene>();
        runtime = std::make_unique<HeadlessRuntime>(*scene);
        AppConfig config;
        config.assetDir = DOUBLANE_ASSET_DIR;
        config.headless = true;
        std::string error;
        config.ads = AdSettings{};
        if (!adsFill) config.ads.Apply("fill", "never", error);
        BuildScene(*scene, config);
    }
    // Launches and goes past the splash, the consent and the other-games page to the home screen.
    void LaunchToHome(bool consented = true) {
        Launch(consented);
        runtime->RunFor(4.2f);
        if (!consented) {
            runtime->RunFor(1.0f);
            Tap("PanelCanvas/PolicyPanel/Content/AgreeButton");
            Tap("PanelCanvas/PolicyPanel/Content/OkButton");
            runtime->RunFor(1.0f);
        }
        runtime->RunFor(1.0f);
        Tap("PanelCanvas/OtherGamesPage/Content/OkButton");
        runtime->RunFor(1.5f);  // the page slides out, then the home rate strip slides in
        if (Shown("AdsCanvas/Interstitial")) {  // with ads, one may follow the page
            Tap("AdsCanvas/Interstitial/Content/CloseButton");
            runtime->RunFor(1.5f);
        }
    }

    Node& Find(const std::string& path) const {
        Node* n = runtime->FindNode(path);
        if (!n) ADD_FAILURE() << "no node " << path;
        return *n;
    }
    template <typename T>
    T& Get(const std::string& path) const {
        T* component = Find(path).Get<T>();
        if (!component) ADD_FAILURE() << "no such component on " << path;
        return *component;
    }
    const std::string& TextOf(const std::string& path) const { return Get<Text>(path).text; }
    void Tap(const std::string& path) { ASSERT_TRUE(runtime->TapNode(path)) << path; }

    // A screen (its root path) whose content rests in view, or that is away.
    bool Shown(const std::string& root) const {
        const Node& content = Find(root).Child(0);
        return content.activeInHierarchy() && std::abs(content.position().x) < 1e-3f;
    }
    bool Away(const std::string& root) const {
        const UIAnimation* anim = Find(root).Get<UIAnimation>();
        return anim && anim->mainChild && !anim->mainChild->activeSelf() && anim->coverImg &&
               !anim->coverImg->enabled();
    }

    bool adsFill = false;
    KeyValueStore store;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRuntime> runtime;
};

inline constexpr const char* kMenu = "MenuCanvas/MainMenu";
inline constexpr const char* kModes = "MenuCanvas/ModeSelection";
inline constexpr const char* kCallToAction = "MenuCanvas/CallToAction";
inline constexpr const char* kSettings = "MenuCanvas/SettingsPanel";
inline constexpr const char* kStrip = "MenuCanvas/HomeRatePanel";
inline constexpr const char* kPolicy = "PanelCanvas/PolicyPanel";

}  // namespace dl::test
