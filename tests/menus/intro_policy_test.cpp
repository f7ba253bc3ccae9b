// The launch: the splash's hold, fade and music, the first run's consent and the later runs
// without it, and the analytics switched on at start without a word sent.
#include <algorithm>

#include "feedback/audio_manager.h"
#include "menus/policy.h"
#include "platform/services/analytics.h"
#include "shell_fixture.h"

namespace dl::test {
namespace {

using IntroTest = ShellTest;

// Looks through the recorded sounds for a start of the music's own source; other sounds do not
// count.
bool MusicStarted(const HeadlessRuntime& runtime) {
    const auto& records = runtime.AudioRecords();
    return std::any_of(records.begin(), records.end(), [](const AudioRecord& r) {
        return r.kind == AudioRecord::Kind::Play && r.source == "musicSource";
    });
}

TEST_F(IntroTest, TheSplashHoldsThreeSecondsFadesAndOnlyThenStartsTheMusic) {
    Launch();
    const Image& cover = Get<Image>("IntroCanvas/Intro");
    // Just short of the 3 s hold, when the cover must still be fully opaque.
    runtime->RunFor(2.95f);
    EXPECT_FLOAT_EQ(cover.color.a, 1) << "still holding";
    // 3.45 s after launch, about halfway through the fade. The wide bounds leave its exact curve
    // open.
    runtime->RunFor(0.5f);
    EXPECT_GT(cover.color.a, 0.05f);
    EXPECT_LT(cover.color.a, 0.95f) << "fading";
    EXPECT_FALSE(MusicStarted(*runtime));
    // 4.05 s in all, just past the 3 s hold and the 1 s fade.
    runtime->RunFor(0.6f);
    EXPECT_TRUE(MusicStarted(*runtime)) << "after 3 s and the 1 s fade";
    // One more frame for the splash's node to leave the scene.
    runtime->Step();
    EXPECT_EQ(runtime->FindNode("IntroCanvas/Intro"), nullptr) << "the splash removed itself";
    EXPECT_TRUE(Analytics::enabled());
    EXPECT_TRUE(runtime->OpenedUrls().empty());
}

TEST_F(IntroTest, TheConsentNeedsTheTickOnTheFirstRunAndNeverShowsAgain) {
    Launch();
    // Lets the 4 s splash end and leaves more than a second for the consent screen to come in.
    runtime->RunFor(5.2f);
    ASSERT_TRUE(Shown(kPolicy));
    const Policy& policy = Get<Policy>(kPolicy);
    const std::string ok = std::string(kPolicy) + "/Content/OkButton";
    const std::string agree = std::string(kPolicy) + "/Content/AgreeButton";
    const Image& face = Get<Image>(ok);
    // A copy, not a reference: face follows the button's colour, so this keeps the one it had
    // before the tick.
    const Color grey = face.color;
    const Node& shine = Find(ok + "/Shine");
    const Node& hint = Find(std::string(kPolicy) + "/Content/TickHint");
    EXPECT_FALSE(shine.activeSelf()) << "a confirm that cannot be used does not shine";
    EXPECT_FALSE(hint.activeSelf());

    Tap(ok);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Shown(kPolicy)) << "confirm without the tick does not confirm";
    // Nothing may be stored yet, or the next launch would skip the consent.
    EXPECT_EQ(store.GetInt(ConstParam::Policy, 0), 0);
    EXPECT_TRUE(hint.activeSelf()) << "but says what is missing";
    struct Step {
        bool ticked;
    };
    // On, off and on again: this shows that unticking locks the button once more, and leaves the
    // tick set for the confirm below.
    for (const Step s : {Step{true}, Step{false}, Step{true}}) {
        Tap(agree);
        EXPECT_EQ(policy.ticked(), s.ticked);
        EXPECT_EQ(face.color == grey, !s.ticked);
        EXPECT_EQ(shine.activeSelf(), s.ticked);
        EXPECT_FALSE(hint.activeSelf());
    }
    Tap(std::string(kPolicy) + "/Content/ReadPolicyButton");
    EXPECT_EQ(runtime->OpenedUrls().back(), BuildSettings{}.privacyUrl);
    Tap(ok);
    // A second tap while the screen is leaving must do no harm.
    Tap(ok);
    runtime->RunFor(1.0f);
    EXPECT_TRUE(Away(kPolicy));
    EXPECT_EQ(store.GetInt(ConstParam::Policy, 0), 1);

    // The next launch: no consent screen, the other-games page comes straight after the splash.
    runtime.reset();
    // The old runtime and scene go before the class-wide state is reset. The references taken
    // above end with them and are not used again.
    scene.reset();
    ResetClassWideState();
    // Points the services at the same store again after the reset. It still holds the 1 written by
    // the confirm, which is what makes this a later run.
    KeyValueStore::SetCurrent(&store);
    Launch();
    runtime->RunFor(5.2f);
    EXPECT_FALSE(Find(kPolicy).activeInHierarchy());
    EXPECT_TRUE(Shown("PanelCanvas/OtherGamesPage"));
}

}  // namespace
}  // namespace dl::test
