// The game-over panel: count-up, confetti, the top three, the rating offer and its two buttons.
#include "main_mode/const_param.h"
#include "online/manager.h"
#include "platform/ui/particle_effect.h"
#include "round_panels_fixture.h"

namespace dl::testing {
namespace {

// Ends rounds with a chosen best and score and follows the game-over panel through its slide-in,
// the count-up, and the rating offer or interstitial after it. EndRound raises the event that
// brings the panel in, CountUp runs past the count, and CloseWhatFollows clears the screen so the
// same panel can serve another round. The leaderboard is fed in by hand through the session
// holder, then announced by its event. Time moves only when the runtime is stepped, so the order
// of these calls decides what a check sees.
class GameOverTest : public RoundPanelsTest {
protected:
    void EndRound(int32_t best, int32_t score) {
        GameStatistic::BestScore(best);
        GameStatistic::CurrScore(score);
        GameManager::actionOnGameOver.Invoke();
        runtime->Step();
    }
    // Slide-in (0.65 s), the 2 s count-up, and the slide-in of what follows it.
    void CountUp() { runtime->RunFor(3.5f); }
    // Closes whichever of the two came up, then gives the slide-out a second to finish. Loops over
    // several rounds rely on this to begin the next one with nothing left open.
    void CloseWhatFollows() {
        if (rating.ratePanel) rating.ratePanel->DoHide();
        presenter.CloseInterstitial();
        runtime->RunFor(1);
    }
    std::vector<std::string> Rows(const std::vector<Text*>& texts) {
        std::vector<std::string> out;
        for (const Text* t : texts) out.push_back(t->text);
        return out;
    }
    // The day's leaderboard arrives at the session holder, as its download delivers it.
    void LeaderboardArrives(const std::string& names) {
        if (!Manager::instance) scene->CreateNode("Online").Add<Manager>();
        std::string scores;
        int points = 9000;
        // One entry per letter, the letter being the user name. Points drop by 100 before use, so
        // "mt" gives m 8900 and t 8800, and an empty string gives an empty list.
        for (char name : names) {
            if (!scores.empty()) scores += ",";
            scores += std::string(R"({"score":)") + std::to_string(points -= 100) +
                      R"(,"user":{"username":")" + name + R"("}})";
        }
        ASSERT_TRUE(Manager::instance->leaderboarData(R"({"data":{"scores":[)" + scores + "]}}"));
        // Raised after the data is in place, because the panel fills its rows in response to this
        // event.
        Manager::ActionOnGetLeaderboardSuccess.Invoke();
    }
    // Counts over the whole audio record, so a test that plays several rounds would see their
    // stops added up.
    int LoopStops() const {
        int n = 0;
        for (const auto& r : runtime->AudioRecords())
            n += r.kind == AudioRecord::Kind::Stop && r.source == "loopSource";
        return n;
    }
};

TEST_F(GameOverTest, TheScoreCountsUpWithTheLoopSoundAndEndsOnTheScore) {
    EndRound(5000, 1234);
    EXPECT_EQ(over().scoreTxt->text, "0");
    EXPECT_EQ(over().bestScoreTxt->text, "Best: 5000");
    // The slide-in takes 0.65 s, so 1.7 s lands about 1.05 s into the 2 s count. The checks accept
    // any value strictly between the ends, not an exact one.
    runtime->RunFor(0.7f + 1.0f);  // in, and half-way through the count
    const int halfway = std::stoi(over().scoreTxt->text);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1234);
    EXPECT_EQ(Played("score_loop"), 1);
    EXPECT_EQ(LoopStops(), 0);
    // Now 3 s in, past the 2.65 s at which the count ends.
    runtime->RunFor(1.3f);
    EXPECT_EQ(over().scoreTxt->text, "1234");
    EXPECT_EQ(LoopStops(), 1);
}

TEST_F(GameOverTest, AScoreOfZeroEndsOnZeroAndStillOffersTheRating) {
    EndRound(40, 0);
    CountUp();
    EXPECT_EQ(over().scoreTxt->text, "0");
    // The offer comes after the count-up, so a count from 0 to 0 must still reach its end.
    EXPECT_TRUE(Shown(rating.ratePanel));
}

TEST_F(GameOverTest, ConfettiOnlyWhenTheScoreIsTheBest) {
    struct Case {
        int32_t best, score;
        bool confetti;
    };
    // An equal score counts as the best (500 of 500), and one point less does not (499 of 500).
    for (const Case c : {Case{500, 500, true}, Case{100, 300, true}, Case{500, 499, false}}) {
        SCOPED_TRACE(std::to_string(c.best) + " / " + std::to_string(c.score));
        EndRound(c.best, c.score);
        runtime->RunFor(1);
        ParticleEffect& confetti = *over().particleConfienti;
        EXPECT_EQ(confetti.node().activeInHierarchy(), c.confetti);
        EXPECT_EQ(confetti.particleCount() > 0, c.confetti);
        // Later items in the draw list cover earlier ones, so the last confetti piece must come
        // before the title. Index 0 doubles as "not found", which is why both are first checked to
        // be above 0.
        if (c.confetti) {
            // Drawn under the title: no piece hides "Game Over".
            size_t lastPiece = 0, title = 0;
            const std::vector<DrawItem> items = scene->CollectDrawList();
            for (size_t i = 0; i < items.size(); ++i) {
                const Node* n = items[i].node;
                if (n && (n == &confetti.node() || n->IsDescendantOf(confetti.node())))
                    lastPiece = i;
                if (items[i].text && items[i].text->text == "Game Over") title = i;
            }
            EXPECT_GT(title, 0u);
            EXPECT_GT(lastPiece, 0u);
            EXPECT_LT(lastPiece, title);
        }
        CountUp();
        CloseWhatFollows();
    }
}

TEST_F(GameOverTest, TheTopThreeWaitsWithASpinnerAndSaysWhyItIsEmpty) {
    auto rowsShown = [this] {
        std::vector<bool> out;
        // A row is the parent node of its name text, so hiding the parent hides the whole row.
        for (const Text* t : over().top3Txt) out.push_back(t->node().parent()->activeSelf());
        return out;
    };
    auto notice = [this] {
        return over().top3Notice->node().activeSelf() ? over().top3Notice->text : "";
    };
    // Last round's names are gone when the panel comes in: the spinner waits alone.
    for (Text* t : over().top3Txt) t->text = "old";
    EndRound(10, 5);
    ASSERT_EQ(over().top3Txt.size(), 3u);
    EXPECT_EQ(rowsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(over().loadingObject->activeSelf());
    EXPECT_EQ(notice(), "");
    CountUp();
    EXPECT_TRUE(over().loadingObject->activeSelf()) << "still waiting, nothing has come";

    // Two entries: two rows, no third, and the waiting is over.
    LeaderboardArrives("mt");
    EXPECT_EQ(rowsShown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Rows(over().top3Txt)[1], "t");
    EXPECT_EQ(Rows(over().top3Score)[0], "8900");
    EXPECT_FALSE(over().loadingObject->activeSelf());
    EXPECT_EQ(notice(), "");
    // A longer list replaces the earlier one, and its fourth entry has no row to go to.
    LeaderboardArrives("abcd");
    EXPECT_EQ(Rows(over().top3Txt), (std::vector<std::string>{"a", "b", "c"}));

    // An empty day says so, and tells a guest how to get onto it.
    for (const bool loggedIn : {false, true}) {
        Manager::isLogedIn = loggedIn;
        // A new round puts the panel back to waiting, so each pass sees the spinner stop on its
        // own empty list.
        EndRound(10, 5);
        LeaderboardArrives("");
        EXPECT_EQ(rowsShown(), (std::vector<bool>{false, false, false}));
        EXPECT_FALSE(over().loadingObject->activeSelf());
        EXPECT_EQ(notice(),
                  loggedIn ? GameOverManager::kNoScores : GameOverManager::kNoScoresGuest);
    }
    // The flag is static, so it is put back before the remaining steps and later tests.
    Manager::isLogedIn = false;

    // A download that fails stops the spinner at once and says why.
    EndRound(10, 5);
    Manager::ActionOnGetLeaderboardFail.Invoke();
    EXPECT_FALSE(over().loadingObject->activeSelf());
    EXPECT_EQ(notice(), GameOverManager::kUnavailable);
}

TEST_F(GameOverTest, TheRatingIsOfferedUntilTheGameIsRatedThenAnInterstitial) {
    // Closing the offer without rating leaves the game unrated, so the second round must offer it
    // again.
    for (int round = 0; round < 2; ++round) {
        EndRound(100, 50);
        CountUp();
        EXPECT_TRUE(Shown(rating.ratePanel)) << "round " << round;
        EXPECT_EQ(Interstitials(), 0);
        CloseWhatFollows();
    }
    store.SetInt(ConstParam::Rate, 1);
    for (int round = 0; round < 2; ++round) {
        EndRound(100, 50);
        CountUp();
        EXPECT_TRUE(Hidden(rating.ratePanel));
        // The count runs on over both rounds: 1 after the first and 2 after the second.
        EXPECT_EQ(Interstitials(), round + 1);
        CloseWhatFollows();
    }
}

TEST_F(GameOverTest, HomeRaisesItsEventBeforeTheSlideAndItsInterstitialAfter) {
    store.SetInt(ConstParam::Rate, 1);
    EndRound(50, 50);
    CountUp();
    CloseWhatFollows();
    // The round's end has already shown an interstitial; clearing the records makes the counts
    // below belong to the button alone.
    presenter.ClearRecords();
    runtime->RunFor(1.5f);  // the interstitial placement loads again

    Tap(over().homeButton);
    EXPECT_EQ(homes, 1);
    // Home is announced on the tap itself, while the panel is still on screen; the interstitial
    // waits until the slide is over.
    EXPECT_FALSE(Hidden(panels.gameOverAnim));
    EXPECT_FALSE(over().particleConfienti->node().activeSelf());
    EXPECT_EQ(Interstitials(), 0);
    runtime->RunFor(1);
    EXPECT_TRUE(Hidden(panels.gameOverAnim));
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(restarts, 0);
}

TEST_F(GameOverTest, RetryShowsTheInterstitialThenRestartsOnceTheSlideIsDone) {
    store.SetInt(ConstParam::Rate, 1);
    EndRound(80, 20);
    CountUp();
    CloseWhatFollows();
    presenter.ClearRecords();
    runtime->RunFor(1.5f);

    // Starts at -1 so that a restart that never came differs from one that came before any
    // interstitial. The value is taken inside the event, so 1 proves that the interstitial was
    // shown first.
    int interstitialsAtRestart = -1;
    const Subscription joined =
        GameManager::actionOnResartGame.Join([&] { interstitialsAtRestart = Interstitials(); });
    Tap(over().retryButton);
    Tap(over().retryButton);  // a second tap while it slides out counts once
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(Interstitials(), 0);
    runtime->RunFor(1);
    EXPECT_TRUE(Hidden(panels.gameOverAnim));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(interstitialsAtRestart, 1);
    EXPECT_EQ(homes, 0);
}

}  // namespace
}  // namespace dl::testing
