#pragma once
// A headless scene holding the rating, thank-you, home rate and other-games panels, with the
// two ad wrappers, an in-memory store and recorded sounds, URLs and log lines.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads_probe.h"
#include "app/build_menus_rating.h"
#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_manager.h"
#include "menus/rate_controller.h"
#include "platform/core/class_wide.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/system_services.h"
#include "platform/ui/image.h"
#include "runtime/headless/headless_runtime.h"

namespace dl::test {

inline BuildSettings TestSettings() {
    BuildSettings s;
    s.storeUrl = "https://store.test/doublane";
    s.otherGameUrls = {"https://store.test/one", "https://store.test/two",
                       "https://store.test/three"};
    return s;
}

class RatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        // Button clicks go to the recording audio device.
        AudioManager& audio = scene.CreateNode("AudioManager").Add<AudioManager>();
        audio.uiAudioSource = std::make_unique<AudioSource>("ui");
        audio.buttonClick = AudioClip("click", std::vector<int16_t>(800, 500), 8000);
        ads.Build(scene);
        canvas = &scene.CreateCanvas("Canvas", 10);
        screens = BuildRatingScreens(scene, *canvas, settings);
    }
    void TearDown() override {
        ads.Reset();
        ClassWideState::ResetAll();
        KeyValueStore::SetCurrent(nullptr);
    }

    // Paths below the panels' canvas, e.g. "RatePanel/Content/RateNowButton".
    Node& Find(const std::string& path) const {
        Node* n = runtime.FindNode("Canvas/" + path);
        if (!n) ADD_FAILURE() << "no node " << path;
        return *n;
    }
    // Shown: the sliding content is active and at rest at x = 0.
    static bool Shown(const UIAnimation& anim) {
        return anim.mainChild && anim.mainChild->activeInHierarchy() &&
               std::abs(anim.mainChild->position().x) < 1e-3f;
    }
    static bool Hidden(const UIAnimation& anim) {
        return anim.mainChild && !anim.mainChild->activeSelf() && anim.coverImg &&
               !anim.coverImg->enabled();
    }
    void Tap(const std::string& path) { ASSERT_TRUE(runtime.TapNode("Canvas/" + path)) << path; }
    size_t UrlsOpened(const std::string& url) const {
        size_t n = 0;
        for (const auto& u : runtime.OpenedUrls()) n += u == url;
        return n;
    }

    BuildSettings settings = TestSettings();
    KeyValueStore store;
    Scene scene;
    HeadlessRuntime runtime{scene};
    AdsProbe ads;
    Node* canvas = nullptr;
    RatingScreens screens;
};

}  // namespace dl::test
