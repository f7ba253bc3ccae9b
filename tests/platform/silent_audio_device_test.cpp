/*
 * Drives audio sources against a device that makes no sound but keeps a record of plays and stops
 * and a clock that the tests move with Advance. The fixture installs its device as the current
 * one, sources find it there when they play, and the tests then read the records or ask the source
 * whether it is still playing.
 */
#include "platform/services/silent_audio_device.h"

#include <gtest/gtest.h>

#include "platform/services/audio_source.h"

namespace dl {
namespace {

AudioClip Clip(const std::string& name, double seconds, int rate = 1000) {
    // The length comes from the sample count: 0.5 s at rate 1000 is 500 samples.
    return AudioClip(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1000), rate);
}

class SilentAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioDevice::SetCurrent(&device_); }
    // The current device is a static pointer, so it is cleared before the fixture's device is
    // destroyed.
    void TearDown() override { AudioDevice::SetCurrent(nullptr); }
    SilentAudioDevice device_;
};

TEST_F(SilentAudioDeviceTest, RecordsEachPlayAndStopWithItsSettings) {
    AudioSource merge("mergeAudioSource");
    merge.SetClip(Clip("onMergeBlock", 0.5));
    for (const float pitch : {1.0f, 2.0f, 3.0f}) {
        merge.SetPitch(pitch);
        merge.Play();
        device_.Advance(0.1);
    }
    AudioSource loop("loopSource");
    loop.SetClip(Clip("alertClip", 1.0));
    loop.SetVolume(0.25f);
    loop.SetLoop(true);
    loop.Play();
    loop.Stop();

    const auto& r = device_.Records();
    // Three plays, then the loop's play and stop. Each merge play cuts off the one before, which
    // leaves no Stop record.
    ASSERT_EQ(r.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].kind, AudioRecord::Kind::Play);
        EXPECT_EQ(r[i].source, "mergeAudioSource");
        EXPECT_EQ(r[i].clip, "onMergeBlock");
        EXPECT_FLOAT_EQ(r[i].pitch, static_cast<float>(i + 1));
        EXPECT_NEAR(r[i].time, 0.1 * i, 1e-9);
    }
    EXPECT_EQ(r[3].kind, AudioRecord::Kind::Play);
    EXPECT_EQ(r[3].clip, "alertClip");
    EXPECT_FLOAT_EQ(r[3].volume, 0.25f);
    EXPECT_TRUE(r[3].loop);
    EXPECT_EQ(r[4].kind, AudioRecord::Kind::Stop);
    EXPECT_EQ(r[4].source, "loopSource");
}

TEST_F(SilentAudioDeviceTest, AClipPlaysForItsLengthDividedByThePitch) {
    struct Case {
        float pitch;
        double lasts;
    };
    for (const Case c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
        AudioSource source("game");
        source.SetClip(Clip("spawn", 0.5));
        source.SetPitch(c.pitch);
        source.Play();
        // Probes just before and just after the end: at pitch 2 the clip still plays at 0.24 s and
        // is over at 0.26 s.
        device_.Advance(c.lasts - 0.01);
        EXPECT_TRUE(source.IsPlaying()) << c.pitch;
        device_.Advance(0.02);
        EXPECT_FALSE(source.IsPlaying()) << c.pitch;
    }
}

TEST_F(SilentAudioDeviceTest, PlayingAgainRestartsAndLoopsRunUntilStopped) {
    AudioSource source("game");
    source.SetClip(Clip("shot", 0.5));
    source.Play();
    device_.Advance(0.4);
    source.Play();  // cuts off and starts from the beginning
    device_.Advance(0.4);
    EXPECT_TRUE(source.IsPlaying());

    // 0.1 s of the clip is left, which pitch 4 plays in 0.025 s.
    source.SetPitch(4.0f);  // a pitch change while playing speeds up the rest
    device_.Advance(0.03);
    EXPECT_FALSE(source.IsPlaying());

    source.SetPitch(1.0f);
    source.SetLoop(true);
    source.Play();
    // Twenty passes of 0.5 s and half of the next, so 0.25 s remains once looping is off: still
    // playing after 0.2 s, done after 0.3 s.
    device_.Advance(10.25);
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false);  // finishes the current pass
    device_.Advance(0.2);
    EXPECT_TRUE(source.IsPlaying());
    device_.Advance(0.1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SilentAudioDeviceTest, VolumeChangesReachAPlayingSound) {
    AudioSource music("musicSource");
    music.SetClip(Clip("music", 5.0));
    music.SetVolume(0.0f);
    music.Play();
    music.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(device_.VoiceVolume("musicSource"), 0.3f);
    music.SetVolume(7.0f);
    EXPECT_FLOAT_EQ(device_.VoiceVolume("musicSource"), 1.0f);  // clamped
    music.SetPitch(-1.0f);
    EXPECT_FLOAT_EQ(music.Pitch(), 0.0f);
}

TEST_F(SilentAudioDeviceTest, NoClipPlaysNothing) {
    AudioSource source("ui");
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    for (const auto& record : device_.Records()) EXPECT_NE(record.kind, AudioRecord::Kind::Play);
}

TEST_F(SilentAudioDeviceTest, ASourceMovesToANewCurrentDevice) {
    AudioSource source("combo");
    source.SetClip(Clip("great", 1.0));
    source.Play();
    SilentAudioDevice other;
    AudioDevice::SetCurrent(&other);
    EXPECT_FALSE(source.IsPlaying());  // it played on the old device
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // Moving away adds no Stop record to the old device.
    EXPECT_EQ(device_.Records().size(), 1u);
    ASSERT_EQ(other.Records().size(), 1u);
    EXPECT_EQ(other.Records()[0].source, "combo");
}

TEST_F(SilentAudioDeviceTest, WithoutADeviceSetSoundIsSilentAndSafe) {
    AudioDevice::SetCurrent(nullptr);
    // With none set, Current() still returns a device, a silent one, so sources need no null
    // check.
    ASSERT_NE(dynamic_cast<SilentAudioDevice*>(&AudioDevice::Current()), nullptr);
    AudioSource source("ui");
    source.SetClip(Clip("click", 0.1));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace dl
