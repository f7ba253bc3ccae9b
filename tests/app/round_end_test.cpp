// Every button a player can tap while a round is ending: whichever way the round is left, nothing
// of it reaches the next one, and whichever way it goes on, no panel opens under another.
#include <ostream>
#include <string>

#include "app/played_scene_fixture.h"
#include "case_name.h"

namespace dl::testing {
namespace {

// The waiting windows of a round's end, in the order a lost round passes them.
enum class Window {
    ChainUnderWay,    // merges still flying
    CoinRewardWait,   // a milestone reached, its panel 1 s away
    Warning,          // a lane with five blocks: the alert before the next block
    FullLaneWait,     // a full lane: the revive offer 1 s away
    OfferOpen,        // the revive offer counting down
    GameOverCountUp,  // declined: the game-over panel counting the score up
    GameOverDone,     // the count-up over, the rating offer closed
};

enum class Choice { Resume, Restart, Home, PayCoins, WatchVideo, Retry, GoHome };

const char* Name(Window w) {
    switch (w) {
        case Window::ChainUnderWay:
            return "chain under way";
        case Window::CoinRewardWait:
            return "coin-reward wait";
        case Window::Warning:
            return "warning";
        case Window::FullLaneWait:
            return "full-lane wait";
        case Window::OfferOpen:
            return "offer open";
        case Window::GameOverCountUp:
            return "game-over count-up";
        case Window::GameOverDone:
            return "game over, rating closed";
    }
    return "?";
}

const char* Name(Choice c) {
    switch (c) {
        case Choice::Resume:
            return "pause, resume";
        case Choice::Restart:
            return "pause, restart";
        case Choice::Home:
            return "pause, home";
        case Choice::PayCoins:
            return "pay coins";
        case Choice::WatchVideo:
            return "watch the video";
        case Choice::Retry:
            return "retry";
        case Choice::GoHome:
            return "home";
    }
    return "?";
}

struct Case {
    Window window;
    Choice choice;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << Name(c.window) << " x " << Name(c.choice);
}

class RoundEnd : public PlayedSceneTest, public ::testing::WithParamInterface<Case> {
protected:
    // Lays out a board that ends its next chain in the window, starts the round, drops the
    // first block and plays on into the window.
    void Reach(Window w) {
        switch (w) {
            case Window::ChainUnderWay:
                Stack(2, {32, 16, 8, 4});  // a dropped 4 runs down the stack to 64
                NextValues(4);
                break;
            case Window::CoinRewardWait:
                Stack(2, {512});
                NextValues(512);
                break;
            case Window::Warning:
                Stack(0, {2, 4, 2, 4});
                NextValues(8);
                break;
            default:
                Stack(0, {2, 4, 2, 4, 2});
                NextValues(8);
                break;
        }
        TapToPlay();
        const int before = chainEnds;
        DropInto(w == Window::ChainUnderWay || w == Window::CoinRewardWait ? 2 : 0);
        if (w == Window::ChainUnderWay) {
            runtime->RunFor(0.15f);
            ASSERT_EQ(chainEnds, before) << "the chain ended already";
            return;
        }
        AwaitChainEnd(before);
        runtime->RunFor(0.2f);
        switch (w) {
            case Window::CoinRewardWait:
                ASSERT_TRUE(GameController::isAchivingCoin());
                ASSERT_FALSE(Covering(kCoinReward));
                break;
            case Window::Warning:
                ASSERT_TRUE(gc().gradientWarning->activeSelf());
                break;
            case Window::FullLaneWait:
                ASSERT_FALSE(Covering(kRevive));
                break;
            case Window::OfferOpen:
                ASSERT_TRUE(AwaitShown(kRevive));
                break;
            case Window::GameOverCountUp:
            case Window::GameOverDone:
                ASSERT_TRUE(TapWhenShown(kRevive, "CloseChanceButton"));
                ASSERT_TRUE(AwaitShown(kGameOver));
                if (w == Window::GameOverDone) {
                    ASSERT_TRUE(TapWhenShown(kRate, "CloseButton", 6));
                }
                runtime->RunFor(0.8f);
                break;
            default:
                break;
        }
    }

    void Choose(Choice c) {
        switch (c) {
            case Choice::Resume:
            case Choice::Restart:
            case Choice::Home:
                Tap(kPauseButton);
                ASSERT_TRUE(GameController::instance->isGamePause);
                // A moment's look at the panel before the choice.
                ASSERT_TRUE(AwaitShown(kPause));
                runtime->RunFor(0.5f);
                ASSERT_TRUE(TapWhenShown(kPause, c == Choice::Resume    ? "ResumeButton"
                                                 : c == Choice::Restart ? "RestartButton"
                                                                        : "HomeButton"));
                break;
            case Choice::PayCoins:
                GameStatistic::CurrCoins(1000);
                ASSERT_TRUE(TapWhenShown(kRevive, "ReviveCoinsButton"));
                break;
            case Choice::WatchVideo:
                ASSERT_TRUE(TapWhenShown(kRevive, "ReviveAdsButton"));
                break;
            case Choice::Retry:
                ASSERT_TRUE(TapWhenShown(kGameOver, "RetryButton"));
                break;
            case Choice::GoHome:
                ASSERT_TRUE(TapWhenShown(kGameOver, "HomeButton"));
                break;
        }
    }

    static bool LeavesTheRound(Choice c) {
        return c == Choice::Restart || c == Choice::Home || c == Choice::Retry ||
               c == Choice::GoHome;
    }

    // Back to the board the way a player goes: past any ad and the home screen, then tap to play.
    void BackToPlay() {
        runtime->RunFor(1);  // a panel sliding out may bring an interstitial at its end
        CloseAds();
        if (AwaitShown(kMenu, 1.5f)) PlayFromHome();
        CloseAds();
        TapToPlay();
    }

    // The round after: empty, unscored, and nothing of the old round turns up while it is
    // played, past the time any countdown of the old one would have taken.
    void ExpectFreshPlayableRound() {
        const int overs = gameOvers;
        EXPECT_TRUE(gc().allBlocks.empty());
        EXPECT_EQ(GameStatistic::CurrScore(), 0);
        EXPECT_FALSE(GameController::instance->isGamePause);
        bool stray = false;
        RunWatching(7, [&] {
            stray = stray || Covering(kRevive) || Covering(kGameOver) || Covering(kRate) ||
                    Covering(kCoinReward) || Covering(kPause);
        });
        EXPECT_FALSE(stray) << "a panel of the old round covers the new one";
        EXPECT_EQ(gameOvers, overs);
        ASSERT_NE(GameController::instance->blockInPlay().current, nullptr);
        const int before = chainEnds;
        DropInto(4);
        AwaitChainEnd(before);
        EXPECT_EQ(gc().allBlocks.size(), 1u);
        EXPECT_TRUE(AwaitBlock()) << "no next block";
    }

    // The round goes on from where it was, and no panel opens under the pause panel.
    void ExpectRoundGoesOn(Window w, Choice c) {
        bool underPause = false;
        RunWatching(1.5f, [&] {
            underPause =
                underPause || (Covering(kPause) && (Covering(kRevive) || Covering(kCoinReward)));
        });
        EXPECT_FALSE(underPause) << "a panel opened under the pause panel";
        EXPECT_FALSE(Covering(kPause));
        if (c == Choice::WatchVideo) CloseAds();
        switch (w) {
            case Window::CoinRewardWait:
                ASSERT_TRUE(TapWhenShown(kCoinReward, "ClaimButton"));
                break;
            case Window::FullLaneWait:
                // The offer the pause held back opens now, and only once.
                EXPECT_TRUE(AwaitShown(kRevive));
                EXPECT_EQ(gameOvers, 0);
                return;
            default:
                break;
        }
        EXPECT_TRUE(AwaitBlock()) << "no next block";
        EXPECT_EQ(gameOvers, 0);
        EXPECT_FALSE(Covering(kRevive));
    }
};

TEST_P(RoundEnd, NothingOutlivesItNorOpensUnderAnotherPanel) {
    const Case c = GetParam();
    Reach(c.window);
    if (HasFatalFailure()) return;
    Choose(c.choice);
    if (HasFatalFailure()) return;
    if (LeavesTheRound(c.choice)) {
        BackToPlay();
        if (HasFatalFailure()) return;
        ExpectFreshPlayableRound();
    } else {
        ExpectRoundGoesOn(c.window, c.choice);
    }
}

constexpr Case kCases[] = {
    {Window::ChainUnderWay, Choice::Resume},   {Window::ChainUnderWay, Choice::Restart},
    {Window::ChainUnderWay, Choice::Home},     {Window::CoinRewardWait, Choice::Resume},
    {Window::CoinRewardWait, Choice::Restart}, {Window::CoinRewardWait, Choice::Home},
    {Window::Warning, Choice::Resume},         {Window::Warning, Choice::Restart},
    {Window::Warning, Choice::Home},           {Window::FullLaneWait, Choice::Resume},
    {Window::FullLaneWait, Choice::Restart},   {Window::FullLaneWait, Choice::Home},
    {Window::OfferOpen, Choice::PayCoins},     {Window::OfferOpen, Choice::WatchVideo},
    {Window::GameOverCountUp, Choice::Retry},  {Window::GameOverCountUp, Choice::GoHome},
    {Window::GameOverDone, Choice::Retry},     {Window::GameOverDone, Choice::GoHome},
};

INSTANTIATE_TEST_SUITE_P(, RoundEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return CaseName(std::string(Name(info.param.window)) + " x " +
                                             Name(info.param.choice));
                         });

}  // namespace
}  // namespace dl::testing
