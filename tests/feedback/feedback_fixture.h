/*
 * Installs the fixture's own device and store as the current ones before a test and withdraws them
 * afterwards. Tests move time on by whole frames of the scene and judge sound by the Play records
 * the device kept.
 */
#pragma once
// A fresh scene with a recording audio device and an in-memory settings store for each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_wide.h"
#include "platform/core/scene.h"
#include "platform/services/audio_clip.h"
#include "platform/services/audio_device.h"
#include "platform/services/key_value_store.h"
#include "platform/services/silent_audio_device.h"

namespace dl::test {

constexpr float kFrame = 1.f / 60;

inline AudioClip MakeClip(const std::string& name, double seconds = 0.2) {
    // The default 0.2 s gives 0.2 * 8000 = 1600 samples.
    constexpr int kRate = 8000;
    return AudioClip(name, std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 500), kRate);
}

class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDevice::SetCurrent(&device);
        KeyValueStore::SetCurrent(&store);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so neither current pointer outlives its object.
        ClassWideState::ResetAll();
        KeyValueStore::SetCurrent(nullptr);
        AudioDevice::SetCurrent(nullptr);
    }
    void StepSeconds(float seconds) {
        // Adding a half rounds to the nearest frame: 0.7 s gives 42, even if the division lands
        // just below it.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }
    std::vector<AudioRecord> Plays() const {
        std::vector<AudioRecord> out;
        for (const auto& r : device.Records())
            if (r.kind == AudioRecord::Kind::Play) out.push_back(r);
        return out;
    }

    SilentAudioDevice device;
    KeyValueStore store;
    Scene scene;
};

}  // namespace dl::test
