// The score, the best score and the coins: their events, their stores, guests and accounts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/class_wide_reset.h"
#include "main_mode/game_statistic.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/service_test_dir.h"
#include "platform/services/key_value_store.h"

namespace dl {
namespace {

// Gives each test an empty store in memory and a scene with the statistic in it. The three
// listeners write a word each into events, so a test can check which events came and in what
// order.
class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the statistic is created, so whatever it reads or writes from its start on
        // goes to this test's store.
        KeyValueStore::SetCurrent(&store);
        scene = std::make_unique<Scene>();
        Node& n = scene->CreateNode("Systems");
        n.Add<GameStatistic>();
        joined_.push_back(
            GameStatistic::actionOnBestScoreChange.Join([this] { events.push_back("best"); }));
        joined_.push_back(
            GameStatistic::actionOnScoreChange.Join([this] { events.push_back("score"); }));
        joined_.push_back(
            GameStatistic::actionOnCoinsChange.Join([this] { events.push_back("coins"); }));
    }
    // GoogleTest calls this before the members are destroyed, so the scene goes and the class-wide
    // state is reset while the store still exists.
    void TearDown() override {
        scene.reset();
        ResetClassWideState();
    }
    // Creates the manager before raising the flag, so that a statistic read as logged in finds an
    // account. The login event is not raised here.
    Manager& LogIn() {
        Manager& m = scene->CreateNode("Session").Add<Manager>();
        Manager::isLogedIn = true;
        return m;
    }
    KeyValueStore store;
    std::unique_ptr<Scene> scene;
    std::vector<std::string> events;
    // Declared last and so destroyed first: the listeners write into events, which must outlive
    // them.
    std::vector<Subscription> joined_;
};

TEST_F(Statistics, AHigherScoreRaisesTheBestFirst) {
    GameStatistic::BestScore(3);
    // Drops what setting the best score raised, leaving the events of the next call alone.
    events.clear();
    GameStatistic::CurrScore(5);
    EXPECT_EQ(GameStatistic::BestScore(), 5);
    EXPECT_EQ(store.GetInt("BestScore"), 5);
    // The order matters: whoever hears of the new score can already read the new best.
    EXPECT_EQ(events, (std::vector<std::string>{"best", "score"}));
}

TEST_F(Statistics, ALowerScoreLeavesTheBest) {
    GameStatistic::BestScore(40);
    events.clear();
    GameStatistic::CurrScore(0);
    EXPECT_EQ(GameStatistic::BestScore(), 40);
    // 0 is below 40, so the score's event comes alone.
    EXPECT_EQ(events, (std::vector<std::string>{"score"}));
}

TEST_F(Statistics, CoinsRaiseTheirEventEvenUnchangedAndReachTheDisk) {
    const ServiceTestDir dir;  // not a fixed name in /tmp, which another run may share
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.File("coins_store.json");
    {
        // The inner block ends this store's life before the file is opened again, so the value
        // read below has to come from the disk.
        KeyValueStore file(path);
        KeyValueStore::SetCurrent(&file);
        GameStatistic::CurrCoins(0);
        // The same value again: the second "coins" in the list shows that the event does not
        // depend on a change.
        GameStatistic::CurrCoins(0);
        EXPECT_EQ(events, (std::vector<std::string>{"coins", "coins"}));
        GameStatistic::CurrCoins(120);
        // The current store is a class-wide pointer; it has to leave file before file is destroyed
        // at the brace.
        KeyValueStore::SetCurrent(&store);
    }
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("Coins"), 120);
}

TEST_F(Statistics, AGuestStartsFromNothing) {
    EXPECT_EQ(GameStatistic::BestScore(), 0);
    EXPECT_EQ(GameStatistic::CurrCoins(), 0);
    EXPECT_EQ(GameStatistic::CurrScore(), 0);
}

TEST_F(Statistics, ALoggedInPlayerSeesTheAccountsValues) {
    GameStatistic::CurrCoins(70);  // earned as a guest
    GameStatistic::BestScore(500);
    Manager& m = LogIn();
    m.allData.coin = 900;
    // The account keeps its score as text while its coins are a number, so the statistic converts
    // on reading and on writing.
    m.sesionData.data.user.today_highest_score.score = "1200";
    EXPECT_EQ(GameStatistic::CurrCoins(), 900);
    EXPECT_EQ(GameStatistic::BestScore(), 1200);

    GameStatistic::CurrCoins(880);
    // 1300 beats the account's 1200, so the best score moves up with it and goes back to the
    // account as text.
    GameStatistic::CurrScore(1300);
    EXPECT_EQ(m.allData.coin, 880);
    EXPECT_EQ(m.sesionData.data.user.today_highest_score.score, "1300");
    EXPECT_EQ(store.GetInt("Coins"), 70);  // the guest's keys are left alone
    EXPECT_EQ(store.GetInt("BestScore"), 500);
}

TEST_F(Statistics, AMissingOrBrokenAccountScoreReadsAsZero) {
    Manager& m = LogIn();
    // The whole text must be a number: "12x" gives 0, not 12, and a sign without digits gives 0 as
    // well.
    for (const char* text : {"", "12x", "-"}) {
        m.sesionData.data.user.today_highest_score.score = text;
        EXPECT_EQ(GameStatistic::BestScore(), 0) << "'" << text << "'";
    }
}

TEST_F(Statistics, AddingNeverPassesTheInt32Range) {
    // The true sum would be 4 above the largest value; a plain int32_t addition would overflow,
    // which C++ leaves undefined.
    EXPECT_EQ(GameStatistic::SaturatingAdd(INT32_MAX - 1, 5), INT32_MAX);
    EXPECT_EQ(GameStatistic::SaturatingAdd(INT32_MIN + 1, -5), INT32_MIN);
    EXPECT_EQ(GameStatistic::SaturatingAdd(40, 2), 42);
    // The distance over the speed, without its sign or direction: from -90 to 90 is 180 units, at
    // 1680 a second about 0.107 s.
    EXPECT_FLOAT_EQ(GameStatistic::TimeBlockMove(-90, 90, 1680), 180.f / 1680);
}

}  // namespace
}  // namespace dl
