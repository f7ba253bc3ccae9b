/*
 * Checks which output, clip, pitch and volume the static sound calls of AudioManager lead to, by
 * reading back what the test's audio device recorded. The fixture builds one manager with six
 * named outputs and short named clips, and the calls reach it through its class-wide instance.
 * Effects and music follow separate stored settings, where 0 means on. The effects setting decides
 * whether a new call is heard but stops nothing already playing, while the music switch also stops
 * and restarts the running track.
 */
#include "feedback/audio_manager.h"

#include <algorithm>
#include <functional>

#include "feedback/sound_keys.h"
#include "feedback_fixture.h"
#include "platform/core/node.h"

namespace dl::test {
namespace {

class AudioManagerTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // The manager is filled between BeginAuthoring and EndAuthoring, so its outputs and clips
        // are in place before the scene first runs.
        Node& n = scene.CreateNode("AudioManager");
        scene.BeginAuthoring();
        manager = &n.Add<AudioManager>();
        // Each row pairs a pointer to a member with the name its output gets, and that name is
        // what the tests later find as the source of a play. A new output needs a row here or it
        // stays null.
        for (auto [field, name] : {std::pair{&AudioManager::uiAudioSource, "ui"},
                                   {&AudioManager::gameAudioSource, "game"},
                                   {&AudioManager::mergeAudioSource, "merge"},
                                   {&AudioManager::comboSource, "combo"},
                                   {&AudioManager::musicSource, "music"},
                                   {&AudioManager::loopSource, "loop"}})
            manager->*field = std::make_unique<AudioSource>(name);
        manager->loopSource->SetLoop(true);
        manager->musicSource->SetLoop(true);
        manager->buttonClick = MakeClip("click");
        manager->onSpawnBlock = MakeClip("spawn");
        manager->onMergeBlock = MakeClip("merge");
        // Ten clips, at indexes 0 to 9: OnCombo(4) plays combo4, and 10 is the first number past
        // the end.
        for (int i = 0; i < 10; ++i)
            manager->onComboClips.push_back(MakeClip("combo" + std::to_string(i)));
        manager->shotClip = MakeClip("shot");
        manager->explosionClip = MakeClip("explosion");
        manager->youNeedMoreCoins = MakeClip("coins");
        manager->loopScoreClip = MakeClip("scoreLoop", 1.0);
        manager->alertClip = MakeClip("alertLoop", 1.0);
        manager->musicSource->SetClip(MakeClip("music", 30.0));
        scene.EndAuthoring();
    }

    // Points to a component on a scene node, so it can't be used once that node is destroyed, as
    // the last test does.
    AudioManager* manager = nullptr;
};

// One effect: the call to make, and the output and clip it should lead to.
struct EffectCase {
    const char* what;
    std::function<void()> play;
    const char* source;
    const char* clip;
};

// The calls are static and capture nothing, so one table serves both the test where each effect
// must be heard and the one where none may be. The hammer and the landing cannon share one clip.
std::vector<EffectCase> EffectCases() {
    return {
        {"click", [] { AudioManager::OnButtonClick(); }, "ui", "click"},
        {"spawn", [] { AudioManager::OnSpawnBlock(); }, "game", "spawn"},
        {"merge", [] { AudioManager::OnMergeBlock(1); }, "merge", "merge"},
        {"combo 4", [] { AudioManager::OnCombo(4); }, "combo", "combo4"},
        {"rocket", [] { AudioManager::CannonSound(true); }, "game", "shot"},
        {"cannon lands", [] { AudioManager::CannonSound(false); }, "game", "explosion"},
        {"hammer", [] { AudioManager::HammerSound(); }, "game", "explosion"},
        {"more coins", [] { AudioManager::MoreCoinsSound(); }, "game", "coins"},
        {"score loop", [] { AudioManager::SoundScoreLoop(true); }, "loop", "scoreLoop"},
        {"alert loop", [] { AudioManager::SoundAlertLoop(true); }, "loop", "alertLoop"},
    };
}

TEST_F(AudioManagerTest, WithTheSettingAbsentEveryEffectPlaysOnItsOutput) {
    ASSERT_FALSE(store.HasKey("Audio"));
    EXPECT_TRUE(AudioManager::ableToPlay());
    for (const auto& c : EffectCases()) {
        // Clears the records of the row before, so the count of one below belongs to this call
        // alone.
        device.ClearRecords();
        c.play();
        const auto plays = Plays();
        ASSERT_EQ(plays.size(), 1u) << c.what;
        EXPECT_EQ(plays[0].source, c.source) << c.what;
        EXPECT_EQ(plays[0].clip, c.clip) << c.what;
    }
}

TEST_F(AudioManagerTest, AnyNonZeroSettingSilencesEffectsButTheMusicStillFadesIn) {
    // Only 0 means on. A positive, a larger and a negative number show that the setting isn't
    // compared with 1.
    for (int value : {1, 7, -1}) {
        store.SetInt("Audio", value);
        EXPECT_FALSE(AudioManager::ableToPlay()) << value;
        for (const auto& c : EffectCases()) c.play();
        AudioManager::SoundScoreLoop(false);
        EXPECT_TRUE(device.Records().empty()) << value;
    }

    // The effects setting is still -1 from the last pass, so this start shows that music doesn't
    // depend on it.
    AudioManager::PlayMusicBackground();
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].source, "music");
    EXPECT_EQ(plays[0].clip, "music");
    EXPECT_TRUE(manager->musicSource->IsPlaying());

    // Volume rises steadily from silence to half volume over 2 s and stays there.
    float last = device.VoiceVolume("music");
    EXPECT_FLOAT_EQ(last, 0.0f);
    // At 60 frames a second the 2 s fade ends on frame 120. Frame 60 is checked only loosely,
    // which leaves the shape of the curve open, frame 119 must still be below half volume, and
    // from 120 on the volume must hold.
    for (int frame = 1; frame <= 150; ++frame) {
        scene.Step(kFrame);
        const float v = device.VoiceVolume("music");
        EXPECT_GE(v, last) << frame;
        if (frame == 60) {
            EXPECT_GT(v, 0.1f);
            EXPECT_LT(v, 0.49f);
        }
        if (frame == 119) {
            EXPECT_LT(v, 0.5f);
        }
        if (frame >= 120) {
            EXPECT_FLOAT_EQ(v, 0.5f) << frame;
        }
        last = v;
    }
}

TEST_F(AudioManagerTest, AMergeChainRisesInPitchAndStaysAtThree) {
    for (int combo = 1; combo <= 4; ++combo)
        AudioManager::OnMergeBlock(static_cast<float>(std::min(combo, 3)));
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 4u);
    const float expected[] = {1, 2, 3, 3};
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].clip, "merge");
        EXPECT_FLOAT_EQ(plays[i].pitch, expected[i]) << i;
    }
}

// Both loops play through loopSource, so starting one replaces the other, and each start has to
// set its own volume: 1 for the score, 0.25 for the alert.
TEST_F(AudioManagerTest, TheTwoLoopsShareOneOutput) {
    AudioManager::SoundScoreLoop(true);
    EXPECT_FLOAT_EQ(Plays().back().volume, 1.0f);
    EXPECT_TRUE(Plays().back().loop);

    AudioManager::SoundAlertLoop(true);
    EXPECT_EQ(Plays().back().clip, "alertLoop");
    EXPECT_FLOAT_EQ(Plays().back().volume, 0.25f);
    EXPECT_EQ(manager->loopSource->Clip().Name(), "alertLoop");
    device.Advance(5.0);  // a loop repeats until stopped
    EXPECT_TRUE(manager->loopSource->IsPlaying());

    // Stopping the score loop stops whichever loop plays.
    AudioManager::SoundScoreLoop(false);
    EXPECT_FALSE(manager->loopSource->IsPlaying());

    // The score loop comes back at full volume after the quiet alert.
    AudioManager::SoundScoreLoop(true);
    EXPECT_FLOAT_EQ(Plays().back().volume, 1.0f);

    // With effects off even the stop is skipped.
    AudioManager::SetSoundStage(1);
    AudioManager::SoundScoreLoop(false);
    EXPECT_TRUE(manager->loopSource->IsPlaying());
}

TEST_F(AudioManagerTest, TogglingTwiceReturnsToOnAndRaisesTheEventEachTime) {
    int raised = 0;
    std::vector<int> seen;
    const Subscription joined = AudioManager::OnSoundStageChange.Join([&] {
        ++raised;
        // The default of -99 would turn up in seen if the key weren't there yet when the event is
        // raised.
        seen.push_back(store.GetInt("Audio", -99));  // the key is written before the event
    });
    // Starts a sound while effects are on, so that there is something playing when the setting
    // changes.
    AudioManager::OnMergeBlock(1);
    auto toggle = [] { AudioManager::SetSoundStage(AudioManager::SoundStage() == 0 ? 1 : 0); };

    toggle();
    EXPECT_EQ(AudioManager::SoundStage(), 1);
    EXPECT_FALSE(AudioManager::ableToPlay());
    EXPECT_TRUE(manager->mergeAudioSource->IsPlaying());  // a change stops nothing
    toggle();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt(sound_keys::Audio, -1), 0);
    EXPECT_TRUE(AudioManager::ableToPlay());
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

// Music plays only when three things agree: it has been asked for, its switch is on and nobody
// holds it. The steps below take these away and give them back in turn.
TEST_F(AudioManagerTest, TheMusicSwitchStopsAndRestartsTheMusicAndAHoldWaitsItOut) {
    int raised = 0;
    const Subscription joined = AudioManager::OnMusicStageChange.Join([&] { ++raised; });
    auto music = [this] { return manager->musicSource->IsPlaying(); };

    // Switched off before the music was due: it does not start, and starts when switched on.
    AudioManager::SetMusicStage(1);
    EXPECT_EQ(store.GetInt(sound_keys::Music, -1), 1);
    AudioManager::PlayMusicBackground();
    EXPECT_FALSE(music());
    // Switching on is enough to start the track, because the earlier PlayMusicBackground call is
    // remembered although it made no sound.
    AudioManager::SetMusicStage(0);
    EXPECT_TRUE(music());
    EXPECT_FLOAT_EQ(device.VoiceVolume("music"), 0.0f) << "fading in again";
    // One event for each of the two switch changes; asking for the music raises none.
    EXPECT_EQ(raised, 2);

    // Another track takes the speakers: the music waits, whatever the switch does meanwhile.
    AudioManager::HoldMusicBackground(true);
    EXPECT_FALSE(music());
    AudioManager::SetMusicStage(1);
    AudioManager::SetMusicStage(0);
    EXPECT_FALSE(music()) << "still held";
    // The release starts the music because the switch was last left on.
    AudioManager::HoldMusicBackground(false);
    EXPECT_TRUE(music());
    // Switched off while it plays: it stops at once, effects are left alone.
    AudioManager::SetMusicStage(1);
    EXPECT_FALSE(music());
    EXPECT_TRUE(AudioManager::ableToPlay());
}

TEST_F(AudioManagerTest, MissingOutputsClipsAndInstanceStaySilent) {
    // Takes away one output and one clip, so the spawn and hammer calls have nowhere to play and
    // the merge call has an output but nothing to play on it.
    manager->gameAudioSource.reset();
    manager->onMergeBlock = AudioClip();
    AudioManager::OnSpawnBlock();
    AudioManager::HammerSound();
    AudioManager::OnMergeBlock(2);
    AudioManager::OnCombo(10);  // no voice for this type
    AudioManager::OnCombo(-1);
    EXPECT_TRUE(Plays().empty());

    manager->musicSource.reset();
    AudioManager::PlayMusicBackground();
    scene.Step(kFrame);
    EXPECT_TRUE(Plays().empty());

    scene.Destroy(manager->node());
    // The node is gone and the instance cleared once this frame has run; the static calls after it
    // must then do nothing.
    scene.Step(kFrame);
    EXPECT_EQ(AudioManager::instance, nullptr);
    AudioManager::OnButtonClick();
    AudioManager::PlayMusicBackground();
    EXPECT_TRUE(Plays().empty());
}

}  // namespace
}  // namespace dl::test
