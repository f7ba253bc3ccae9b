// The praise banner chosen by the chain's length, and the coin-reward panel.
#include <set>

#include "feedback/ui_animation.h"
#include "main_mode/board_fixture.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/combo_controller.h"
#include "panels/start_btn_controller.h"
#include "platform/ui/button.h"

namespace dl::testing {
namespace {

// The type is drawn at random within a tier, so each chain length is sampled 200 times and the
// whole set compared: a type from another tier fails, and so does one that never turns up. Chains
// of 0 or 1 give only -1, no banner, and 9 shares the top tier with 4.
TEST(ComboChoice, LongerChainsEarnStrongerPraise) {
    struct Case {
        int steps;
        std::set<int> types;
    };
    const Case cases[] = {
        {0, {-1}}, {1, {-1}}, {2, {0, 1, 2}}, {3, {3, 4, 5, 6}}, {4, {7, 8, 9}}, {9, {7, 8, 9}},
    };
    Random::Seed(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(ComboController::ChooseType(c.steps));
        EXPECT_EQ(seen, c.types) << c.steps << " steps";
    }
}

// A 4 on a 4 makes 8 and the chain ends after one step, one short of the two a banner needs.
TEST_F(BoardTest, OneMergeShowsNoBannerAndTheCounterStartsOver) {
    Put(2, 4);
    Drop(2, 4);
    ComboController& combo = *ComboController::instance;
    EXPECT_FALSE(combo.comboImg->enabled());
    EXPECT_EQ(ComboController::Combo(), 0);
}

TEST_F(BoardTest, ATwoStepChainShowsAMildBannerThatPopsAndShrinks) {
    // The dropped 4 merges with the 4 into 8, then with the 8 below into 16: two steps.
    Stack(2, {8, 4});
    // Clips played so far are counted first, so the search below hears only what this drop plays.
    const int before = static_cast<int>(runtime->PlayedClips().size());
    Drop(2, 4);
    ComboController& combo = *ComboController::instance;
    ASSERT_TRUE(combo.comboImg->enabled());
    std::set<std::string> mild;
    // Entries 0 to 2 are the types a two-step chain can draw; the pick is random, so any of the
    // three will do.
    for (int i = 0; i < 3; ++i) mild.insert(combo.spriteCombo[static_cast<size_t>(i)].sprite);
    EXPECT_TRUE(mild.count(combo.comboImg->sprite)) << combo.comboImg->sprite;
    // The counter is already back to zero while the banner is still on screen.
    EXPECT_EQ(ComboController::Combo(), 0);
    bool voiced = false;
    const auto clips = runtime->PlayedClips();
    for (size_t i = static_cast<size_t>(before); i < clips.size(); ++i)
        voiced = voiced || clips[i] == "combo_0" || clips[i] == "combo_1" || clips[i] == "combo_2";
    EXPECT_TRUE(voiced);

    Node& banner = combo.comboImg->node();
    runtime->Step(8);  // 0.125 s with out-back: full size
    EXPECT_FLOAT_EQ(banner.localScale().x, 1.f);
    // 0.125 + 0.2 = 0.325 s, still inside the hold that ends at 0.375 s. The next run reaches
    // 0.675 s, past the end of the shrink at 0.625 s.
    runtime->RunFor(0.2f);  // held for 0.25 s
    EXPECT_FLOAT_EQ(banner.localScale().x, 1.f);
    runtime->RunFor(0.35f);  // then shrunk away in 0.25 s
    EXPECT_FLOAT_EQ(banner.localScale().x, 0.f);
    // Shrinking away leaves the image enabled, so after a normal run only the scale tells that the
    // banner is gone.
    EXPECT_TRUE(combo.comboImg->enabled());
}

TEST_F(BoardTest, TheBannerHidesForTheReviveAndTheGameOver) {
    ComboController& combo = *ComboController::instance;
    for (Event<>* e : {&GameManager::actionOnReviveChance, &GameManager::actionOnGameOver}) {
        // The argument is a banner type, not a chain length. Showing it again on each pass makes
        // each event hide a visible banner by itself.
        combo.DoShow(4);
        ASSERT_TRUE(combo.comboImg->enabled());
        e->Invoke();
        EXPECT_FALSE(combo.comboImg->enabled());
        EXPECT_EQ(combo.comboImg->node().localScale().x, 0.f);
    }
}

TEST_F(BoardTest, ThePraiseWordsAreSpelledAsPlayersExpect) {
    const std::vector<std::string> words = {"Good!",       "Great!",     "Cool!",    "Perfect!",
                                            "Amazing!",    "Well done!", "Awesome!", "Fantastic!",
                                            "Incredible!", "Wonderful!"};
    ComboController& combo = *ComboController::instance;
    ASSERT_EQ(combo.spriteCombo.size(), 10u);
    for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(combo.spriteCombo[i].word, words[i]);
    combo.DoShow(static_cast<int>(ComboType::Welldone));
    EXPECT_EQ(combo.comboTxt->text, "Well done!");
}

// ---- The coin-reward panel ----

TEST_F(BoardTest, TheMilestonePanelNamesTheBlockTheNextTargetAndTheCoins) {
    struct Case {
        int32_t value;
        int32_t coins;
        const char* next;
    };
    // Coins start at 50 for 1024 and grow by 5 per doubling: 2^30 is 20 doublings on, so 50 + 20 *
    // 5 = 150. Its next target, 2^31, does not fit in int32_t, which is why the expected targets
    // are text.
    for (const Case& c : {Case{1024, 50, "2048"}, Case{2048, 55, "4096"}, Case{4096, 60, "8192"},
                          Case{Block::kMaxValue, 150, "2147483648"}}) {
        CoinRewardController::DoShow(c.value);
        CoinRewardController& panel = *CoinRewardController::instance;
        EXPECT_EQ(panel.coinBonus, c.coins);
        EXPECT_EQ(panel.line1->text, "You gain " + std::to_string(c.value) + " points!!!");
        EXPECT_EQ(panel.line2->text, std::string("Next tartget: ") + c.next);
        EXPECT_EQ(panel.line3->text, "Your rewards: " + std::to_string(c.coins) + " Coins");
    }
}

// Starts each test with the panel open over a paused round, reached by a real merge to 1024 rather
// than by calling DoShow.
class CoinPanel : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        StartBtnController::instance->InactiveBtn();
        Put(2, 512);
        Drop(2, 512);
        // The panel appears about one second after the chain ends; the rest of the time lets the
        // slide finish so that taps land on buttons at rest.
        runtime->RunFor(1.8f);  // shown and slid in
        ASSERT_TRUE(gc().coinReward->mainChild->activeSelf());
        runtime->ClearRecords();
    }
    CoinRewardController& panel() { return *CoinRewardController::instance; }
};

TEST_F(CoinPanel, CloseGrantsNothingAndTheRoundGoesOn) {
    runtime->Tap(CanvasOf(panel().closeButton->node()));
    EXPECT_FALSE(GameController::isAchivingCoin());
    // The reward state ends with the tap, but the next block comes about a second later: none at
    // 0.9 s, one by 1.1 s.
    runtime->RunFor(0.9f);
    EXPECT_EQ(GameController::instance->blockInPlay().current, nullptr);
    runtime->RunFor(0.2f);
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
    EXPECT_FALSE(gc().coinReward->mainChild->activeSelf());
}

// No video is set here, so the tap must leave the panel's state and the coins untouched.
TEST_F(CoinPanel, TheTripleNeedsALoadedVideo) {
    runtime->Tap(CanvasOf(panel().x3RewardBtn->node()));
    EXPECT_TRUE(GameController::isAchivingCoin());
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
}

TEST_F(CoinPanel, TheTriplePaysThreeTimesOnceAndShowsTheVideo) {
    struct CountedVideo : BonusVideo {
        bool IsReady() const override { return true; }
        void Show() override { ++shown; }
        int shown = 0;
    } video;
    const int& videos = video.shown;
    CoinRewardController::bonusVideo = &video;
    panel().OnTriple();
    // Three times the 50 coins that 1024 earns.
    EXPECT_EQ(GameStatistic::CurrCoins(), 150);
    EXPECT_FALSE(GameController::isAchivingCoin());
    EXPECT_EQ(videos, 1);
    EXPECT_TRUE(gc().coinReward->mainChild->activeSelf());  // the panel stays up
    // Claiming afterwards closes the panel without paying twice or spawning a second block.
    panel().OnTriple();
    panel().OnClaim();
    // Long enough for the panel to hide and the next block to appear, and for a wrongly scheduled
    // second one to show up in the count.
    runtime->RunFor(3);
    EXPECT_EQ(GameStatistic::CurrCoins(), 150);
    EXPECT_EQ(videos, 1);
    EXPECT_FALSE(gc().coinReward->mainChild->activeSelf());
    EXPECT_EQ(gc().count, 2);  // the dropped block and exactly one after the reward
}

}  // namespace
}  // namespace dl::testing
