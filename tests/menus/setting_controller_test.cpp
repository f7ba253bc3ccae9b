// The settings panel, opened from the home screen: its services, the mail to support with its
// escaped texts, and the sound and music switches shared with the pause panel that survive a
// restart.
#include "menus/setting_controller.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "advance_mode/drag_and_merge_audio_manager.h"
#include "feedback/audio_manager.h"
#include "main_mode/game_manager.h"
#include "menus/build_settings.h"
#include "platform/services/system_services.h"
#include "shell_fixture.h"

namespace dl::test {
namespace {

// Checks the settings panel from taps to effects: links opened, panels laid over it, and sound and
// music switches kept in the key-value store. Mail escaping is tested directly on
// SettingController's static functions, the rest in the whole app, where LaunchToHome must come
// before OpenSettings because the way in is a button on the home menu. The restart tests run the
// app twice over one store file, dropping the runtime, the scene and the class-wide state between
// the runs, so that only the file carries the setting over.
TEST(MailToSupportTest, TheMailUrlEscapesSubjectAndBodyWithSpacesAsPercentTwenty) {
    EXPECT_EQ(SettingController::MailUrl("help@doublane.example"),
              "mailto:help@doublane.example?subject=My%20Subject"
              "&body=Hello%21%20Orlenta%20support%20team.");
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A space becomes %20 and not a plus, so a real plus has to be escaped as %2B to stay
    // distinct. Escaping works on bytes: the accented letter is two bytes in UTF-8 and gives two
    // escapes, %C3%A9. The percent sign is escaped too, so text that already holds escapes would
    // be escaped a second time.
    for (const Case& c : {Case{"a b", "a%20b"}, Case{"1+1=2", "1%2B1%3D2"},
                          Case{"x&y?z#", "x%26y%3Fz%23"}, Case{"line\nnext", "line%0Anext"},
                          Case{"caf\xC3\xA9", "caf%C3%A9"}, Case{"100%", "100%25"}, Case{"", ""}})
        EXPECT_EQ(SettingController::MyEscapeURL(c.text), c.escaped) << c.text;
}

class SettingsTest : public ShellTest {
protected:
    // Returns a path, not a button, and also takes nested names such as "SoundButton/Label".
    // Inside this fixture its name hides the Button type, which is why the type is written
    // dl::Button below.
    std::string Button(const char* name) const {
        return std::string(kSettings) + "/Content/" + name;
    }
    // Needs the home menu on screen. The second of running time lets the panel slide in; a failed
    // assertion ends this helper but not the test that called it.
    void OpenSettings() {
        Tap(std::string(kMenu) + "/Content/RoundButtons/SettingsButton");
        runtime->RunFor(1.0f);
        ASSERT_TRUE(Shown(kSettings));
    }
    std::string SoundLabel() const { return TextOf(Button("SoundButton/Label")); }
};

TEST_F(SettingsTest, EachServiceButtonDoesItsOneThing) {
    LaunchToHome();
    OpenSettings();
    // Drops what was recorded during launch, so the list compared below holds just the links from
    // these two taps.
    SystemServices::ClearRecords();
    Tap(Button("MailButton"));
    Tap(Button("PolicyButton"));
    // Comparing the whole list checks the order and the count as well: the mail link first, then
    // the policy, and nothing else.
    EXPECT_EQ(runtime->OpenedUrls(),
              (std::vector<std::string>{SettingController::MailUrl(BuildSettings{}.supportMail),
                                        BuildSettings{}.privacyUrl}));

    // The rating panel and the tutorial slide in over the settings, which stay open below.
    struct Case {
        const char* button;
        const char* panel;
        const char* close;
    };
    for (const Case& c : {Case{"RateButton", "PanelCanvas/RatePanel", "CloseButton"},
                          Case{"TutorialButton", "PanelCanvas/TutorialPanel", "CloseButton"}}) {
        Tap(Button(c.button));
        runtime->RunFor(1.0f);
        EXPECT_TRUE(Shown(c.panel)) << c.button;
        // Each panel has to be closed again before the next button is tapped, since it lies over
        // the settings.
        EXPECT_TRUE(Shown(kSettings)) << c.button;
        Tap(std::string(c.panel) + "/Content/" + c.close);
        runtime->RunFor(1.0f);
        EXPECT_TRUE(Away(c.panel)) << c.button;
    }

    // No video is ready (the ads have no fill): only a debug line, the panel stays.
    Log::SetVerbose(true);
    Tap(Button("VideoButton"));
    Log::SetVerbose(false);
    runtime->RunFor(0.5f);
    EXPECT_TRUE(Shown(kSettings));
    // The video counts as open only when both the node and its first child are active, so either
    // one being inactive is enough to pass.
    EXPECT_FALSE(Find("AdsCanvas/RewardedVideo").activeInHierarchy() &&
                 Find("AdsCanvas/RewardedVideo").Child(0).activeInHierarchy());

    Tap(Button("CloseButton"));
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Away(kSettings));
    EXPECT_TRUE(Shown(kMenu));
}

TEST_F(SettingsTest, TheSoundSwitchFollowsThePausePanelAndSurvivesARestart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("doublane-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "store.json").string();
    {
        // The disk store is made current before the launch, so the app starts up with the settings
        // in this file.
        KeyValueStore disk(file);
        KeyValueStore::SetCurrent(&disk);
        LaunchToHome();
        OpenSettings();
        EXPECT_EQ(SoundLabel(), "Sound Effect On");
        Tap(Button("SoundButton"));
        EXPECT_EQ(SoundLabel(), "Sound Effect Off");
        EXPECT_EQ(Get<Image>(Button("SoundButton/Icon")).sprite, "icons/sound_off.svg");
        EXPECT_EQ(AudioManager::SoundStage(), 1);
        // Read with a default of 1, so a missing entry would fail here and not pass for silence.
        EXPECT_FLOAT_EQ(disk.GetFloat("soundVolume", 1), 0) << "the advance mode is silent too";
        ASSERT_NE(DragAndMergeAudioManager::instance, nullptr);
        EXPECT_FLOAT_EQ(DragAndMergeAudioManager::instance->soundVolume, 0);
        // The pause panel's switch shows the same setting, and its change reaches back here.
        const std::string pauseLabel = "PanelCanvas/PauseLayer/PausePanel/Content/Sound/SoundLabel";
        EXPECT_EQ(TextOf(pauseLabel), "Sound Off");
        // The pause panel is not opened in this test, so its switch is worked through onClick
        // instead of a tap.
        Get<dl::Button>("PanelCanvas/PauseLayer/PausePanel/Content/Sound/SoundButton")
            .onClick.Invoke();
        EXPECT_EQ(SoundLabel(), "Sound Effect On");
        // The switch has gone off, on from the pause panel, and now off again, so off is the state
        // that the second launch has to find.
        Tap(Button("SoundButton"));
        EXPECT_EQ(TextOf(pauseLabel), "Sound Off");
        // The runtime goes before the scene it works on, and both go while the disk store still
        // exists.
        runtime.reset();
        scene.reset();
        ResetClassWideState();  // the app's end, without another flush
    }
    {
        // A new store object on the same file: nothing held in memory by the first one can stand
        // in for a value that was not written.
        KeyValueStore disk(file);
        KeyValueStore::SetCurrent(&disk);
        LaunchToHome();
        OpenSettings();
        EXPECT_EQ(SoundLabel(), "Sound Effect Off");
        EXPECT_FALSE(AudioManager::ableToPlay());
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }
    // Both disk stores are gone by now, so the fixture's own store becomes current again before
    // the test ends.
    KeyValueStore::SetCurrent(&store);
    std::filesystem::remove_all(dir);
}

// A desktop with no browser and no mail program.
class NoOpener : public SystemBackend {
public:
    bool OpenUrl(const std::string&) override { return false; }
    // Answers at once through the callback with a failure, so a caller waiting for the result
    // still gets one.
    void ShareFile(const std::string&, const std::string&, const std::string&,
                   ShareCallback done) override {
        done(false, "");
    }
    void Vibrate(int) override {}
};

TEST_F(SettingsTest, ALinkNothingCanOpenIsToldWithTheAddress) {
    NoOpener none;
    LaunchToHome();
    // The backend is used through a pointer to a local object, so it has to stay installed no
    // longer than this test runs; the last line takes it out.
    SystemServices::SetBackend(&none);
    OpenSettings();
    const std::string notice = "LoadingCanvas/LoadingOverlay";
    struct Case {
        const char* button;
        std::string shows;
    };
    for (const Case& c : {Case{"PolicyButton", BuildSettings{}.privacyUrl},
                          Case{"MailButton", BuildSettings{}.supportMail}}) {
        SCOPED_TRACE(c.button);
        Tap(Button(c.button));
        runtime->RunFor(1.0f);
        ASSERT_TRUE(Shown(notice));
        const std::string said = TextOf(notice + "/Content/Message");
        // Looks for the address inside the message, which leaves the wording around it free to
        // change.
        EXPECT_NE(said.find(c.shows), std::string::npos) << said;
        // Closing the notice in each round means that the next round's Shown is earned by its own
        // notice and not left over from this one.
        Tap(notice + "/Content/CloseButton");
        runtime->RunFor(1.0f);
        EXPECT_TRUE(Shown(kSettings)) << "the screen stays usable";
    }
    SystemServices::SetBackend(nullptr);
}

TEST_F(SettingsTest, HowToPlayEndsInPlayThatLeavesTheSettingsToo) {
    LaunchToHome();
    OpenSettings();
    Tap(Button("TutorialButton"));
    runtime->RunFor(1.0f);
    const std::string pager = "PanelCanvas/TutorialPanel";
    ASSERT_TRUE(Shown(pager));
    // Enter turns the pages, and on the last one presses Play.
    for (int i = 0; i < 8 && Find(pager + "/Content/NextButton").activeSelf(); ++i) {
        // The page is turned by the key alone. The loop ends when the Next button goes away, and
        // the limit of 8 turns keeps a pager that never reaches its last page from hanging the
        // test.
        runtime->PressKey(Key::Enter);
        runtime->Step();
    }
    ASSERT_TRUE(Find(pager + "/Content/PlayButton").activeSelf());
    EXPECT_TRUE(Shown(pager));
    // The same key now acts on Play, because the last page shows that button in place of Next.
    runtime->PressKey(Key::Enter);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Away(pager));
    EXPECT_TRUE(Away(kSettings)) << "Play leads back to the home screen's play buttons";
    EXPECT_TRUE(Shown(kMenu));
}

TEST_F(SettingsTest, TheMusicSwitchSilencesTheMusicAndSurvivesARestart) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("doublane-music-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "store.json").string();
    // Goes through instance on each call instead of keeping a reference, because the restart below
    // replaces the audio manager. The face lambda looks its node up afresh for the same reason.
    auto musicPlays = [] { return AudioManager::instance->musicSource->IsPlaying(); };
    auto face = [this](const char* button) -> Image& { return Get<Image>(Button(button)); };
    {
        KeyValueStore disk(file);
        KeyValueStore::SetCurrent(&disk);
        LaunchToHome();
        ASSERT_TRUE(musicPlays()) << "the music starts after the splash";
        OpenSettings();
        EXPECT_EQ(TextOf(Button("MusicButton/Label")), "Music On");
        Tap(Button("MusicButton"));
        EXPECT_FALSE(musicPlays());
        EXPECT_EQ(TextOf(Button("MusicButton/Label")), "Music Off");
        EXPECT_EQ(Get<Image>(Button("MusicButton/Icon")).sprite, "icons/music_off.svg");
        // The stored value is 1 for off, the reverse of a plain on flag. The default of 0 makes a
        // missing entry fail.
        EXPECT_EQ(disk.GetInt("Music", 0), 1);
        // Off looks off: a grey face; the sound switch, still on, stays green.
        EXPECT_EQ(face("MusicButton").sprite, "ui/button_plain.svg");
        EXPECT_NE(face("MusicButton").color, Color::White());
        EXPECT_EQ(face("SoundButton").sprite, "ui/button_primary.svg");
        EXPECT_EQ(TextOf("PanelCanvas/PauseLayer/PausePanel/Content/Music/MusicLabel"),
                  "Music Off");
        // Switching the sound off as well must leave the music setting as it was: still off, and
        // still silent.
        Tap(Button("SoundButton"));
        EXPECT_EQ(face("SoundButton").sprite, "ui/button_plain.svg");
        EXPECT_TRUE(AudioManager::musicOn() == false && !musicPlays()) << "two switches";
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }
    {
        KeyValueStore disk(file);
        KeyValueStore::SetCurrent(&disk);
        LaunchToHome();
        // Checked before the settings are opened, so the saved switch has to take effect at launch
        // and not when the panel is shown.
        EXPECT_FALSE(musicPlays()) << "still off after a restart";
        OpenSettings();
        EXPECT_EQ(TextOf(Button("MusicButton/Label")), "Music Off");
        // The app was launched with the music off, so this also checks that a track not started at
        // launch can still be started later.
        Tap(Button("MusicButton"));
        EXPECT_TRUE(musicPlays());
        EXPECT_EQ(face("MusicButton").sprite, "ui/button_primary.svg");
        runtime.reset();
        scene.reset();
        ResetClassWideState();
    }
    KeyValueStore::SetCurrent(&store);
    std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, AnAdvanceRoundPlaysOneMusicTrackAtATime) {
    LaunchToHome();
    // References are enough here, since this test launches once and both audio managers stay in
    // place to its end.
    AudioSource& main = *AudioManager::instance->musicSource;
    AudioSource& advance = *DragAndMergeAudioManager::instance->AS_MUSIC;
    ASSERT_TRUE(main.IsPlaying());
    Tap(std::string(kMenu) + "/Content/PlayAsGuestButton");
    runtime->RunFor(1.5f);
    Tap(std::string(kModes) + "/Content/AdvanceCard/AdvanceButton");
    runtime->RunFor(5.0f);  // the call to action holds, then the tap-to-play
    Tap("PlayCanvas/PlayScreen/TapToPlay");
    runtime->RunFor(1.5f);
    EXPECT_TRUE(advance.IsPlaying());
    EXPECT_FALSE(main.IsPlaying()) << "two tracks at once";

    // The music switched off in the round silences the advance track; on again, only it plays.
    AudioManager::SetMusicStage(1);
    // Both tracks are checked after each change: switching back on must resume the round's track
    // without also waking the home one, which was already stopped before the switch.
    EXPECT_FALSE(advance.IsPlaying());
    EXPECT_FALSE(main.IsPlaying());
    AudioManager::SetMusicStage(0);
    EXPECT_TRUE(advance.IsPlaying());
    EXPECT_FALSE(main.IsPlaying());

    // Home again: the background music comes back.
    GameManager::actionOnGoHome.Invoke();
    runtime->RunFor(1.0f);
    EXPECT_FALSE(advance.IsPlaying());
    EXPECT_TRUE(main.IsPlaying());
}

}  // namespace
}  // namespace dl::test
