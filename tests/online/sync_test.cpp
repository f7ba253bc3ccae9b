// The round's end: items and score go up for a logged-in main-mode round, and the day's
// leaderboard comes down for everybody; the item download after a login.
#include <algorithm>

#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"
#include "menus/main_menu_controller.h"
#include "online/online_fixture.h"
#include "online/scripted_http_client.h"
#include "online/update_data.h"
#include "online/upload_queue.h"
#include "platform/services/local_calendar.h"

namespace dl::testing {
namespace {

// Plays round ends, logins and item downloads against a scripted HTTP client and checks which
// requests go out, in what order and with which token. A test usually logs in through LoggedIn,
// scripts the replies with http.answer or holds them back with http.hold, then calls RoundEnds and
// reads http.sent. The login flag, the statistics and the upload queue are reached through
// statics, so a step sees what earlier steps left there. The clock stands at noon on 5 March 2026,
// which makes the date in the leaderboard's URL predictable.
class SyncTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        LocalCalendar::SetFixedNow(LocalDateTime{2026, 3, 5, 12, 0, 0});
        Build(http);
    }
    void TearDown() override {
        // The fixed time is static; left set, it would carry over into tests that run later in the
        // same process.
        LocalCalendar::SetFixedNow(std::nullopt);
        OnlineTest::TearDown();
    }
    // Logged in, and the items came down (unless told otherwise).
    void LoggedIn(const std::string& token, bool items = true) {
        Manager::isLogedIn = true;
        // The token is spliced into the JSON unescaped, so it must hold no quote or backslash. A
        // failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(Manager::instance->userData(R"({"data":{"user":{"username":"mira","token":")" +
                                                token + R"(","status":1}}})"));
        if (items) {
            // Handing the items over directly sends no request. The coins become 5 by this, which
            // matters to tests that set coins before logging in.
            ASSERT_TRUE(Manager::instance->itemData(R"({"coin":5})"));
        }
    }
    void RoundEnds(int32_t score) {
        // Cleared first, so that requests from the build or the login do not count as the round's.
        http.sent.clear();
        GameStatistic::CurrScore(score);
        GameManager::actionOnGameOver.Invoke();
        runtime->Step(4);
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        // Path drops the base and the query: the URL ending in
        // score/view?game_id=3&date=2026-03-05 is listed as score/view.
        for (const SentRequest& r : http.sent) out.push_back(r.Path(kBase));
        return out;
    }
    ScriptedHttpClient http;
};

TEST_F(SyncTest, AGuestsRoundEndOnlyAsksForTodaysLeaderboardWithoutAToken) {
    RoundEnds(1200);
    ASSERT_EQ(Paths(), (std::vector<std::string>{"score/view"}));
    EXPECT_EQ(http.sent[0].url, std::string(kBase) + "score/view?game_id=3&date=2026-03-05");
    EXPECT_EQ(http.sent[0].headerName, "");
}

TEST_F(SyncTest, ALoggedInRoundUploadsItemsAndScoreAndThenFetchesTheLeaderboard) {
    LoggedIn("tok");
    ASSERT_TRUE(Manager::instance->itemData(
        R"({"destroy1Blocks":1,"remove1Columns":2,"remove3Line":3,"coin":450})"));
    // With the answers held back, the two uploads can be seen before anything that depends on
    // their replies.
    http.hold = true;
    RoundEnds(3456);
    // Both uploads leave at once; the leaderboard waits for the score's answer.
    ASSERT_EQ(Paths(), (std::vector<std::string>{"user/update-score", "score"}));
    // The items travel as JSON text in a form field that is itself called score; the round's
    // points go to the separate score path below.
    EXPECT_EQ(
        http.sent[0].fields,
        (HttpFormFields{
            {"game_id", "3"},
            {"score", R"({"destroy1Blocks":1,"remove1Columns":2,"remove3Line":3,"coin":450})"}}));
    EXPECT_EQ(http.sent[1].fields, (HttpFormFields{{"score", "3456"}, {"game_id", "3"}}));
    for (const SentRequest& r : http.sent) EXPECT_EQ(r.headerValue, "Bearer tok");
    // The leaderboard is asked for only once the score is in, with the day of the answer.
    LocalCalendar::SetFixedNow(LocalDateTime{2026, 3, 6, 0, 0, 1});
    http.hold = false;
    runtime->Step(4);
    ASSERT_EQ(http.sent.size(), 3u);
    // The round ended on the 5th, but the clock moved to one second past midnight before the
    // answer was let through, so the date is the 6th.
    EXPECT_EQ(http.sent[2].url, std::string(kBase) + "score/view?game_id=3&date=2026-03-06");
    EXPECT_EQ(http.sent[2].headerName, "");
}

TEST_F(SyncTest, AScoreTheServiceDidNotTakeIsKeptAndSentOnceInOrderWhenItAnswers) {
    LoggedIn("tok");
    bool down = true;
    // Captured by reference, so clearing the flag later changes the replies without installing a
    // new answer.
    http.answer = [&down](const SentRequest&) {
        return down ? ScriptedHttpClient::TransportFailure("Couldn't connect to server")
                    : ScriptedHttpClient::Ok("{}");
    };
    RoundEnds(10);
    // The try failed: the score is kept, and the day's list is still asked for, so the
    // game-over panel does not wait on it.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"user/update-score", "score", "score/view"}));
    // Both uploads failed but one entry is pending: the item upload is not queued, just the score.
    EXPECT_EQ(UploadQueue::instance->Pending(), 1u);
    RoundEnds(20);
    EXPECT_EQ(UploadQueue::instance->Pending(), 2u);

    // Back: at the next try both go, the older first, each once.
    down = false;
    http.sent.clear();
    // One second more than the retry interval, so that a retry falls inside the run.
    runtime->RunFor(UploadQueue::kRetrySeconds + 1);
    std::vector<std::string> scores;
    for (const SentRequest& r : http.sent)
        if (r.Path(kBase) == "score") scores.push_back(r.Field("score"));
    EXPECT_EQ(scores, (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(UploadQueue::instance->Pending(), 0u);
    // An emptied queue removes its key from the store instead of leaving an empty list behind.
    EXPECT_FALSE(store.HasKey(UploadQueue::kStoreKey));
    http.sent.clear();
    runtime->RunFor(UploadQueue::kRetrySeconds * 2);
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(SyncTest, KeptScoresOutliveARelaunchAndGoOnlyWithTheirOwnPlayersToken) {
    LoggedIn("tok");
    // A 503 for the score alone: the service is reachable, yet the score must be kept just as
    // after a transport failure.
    http.answer = [](const SentRequest& r) {
        return r.Path(kBase) == "score" ? ScriptedHttpClient::Status(503, "{}")
                                        : ScriptedHttpClient::Ok("{}");
    };
    RoundEnds(30);
    ASSERT_EQ(UploadQueue::instance->Pending(), 1u);

    // The game is closed and started again; another player logs in first.
    http.answer = nullptr;
    Relaunch(http);
    http.sent.clear();
    Manager::isLogedIn = true;
    ASSERT_TRUE(Manager::instance->userData(
        R"({"data":{"user":{"username":"zed","token":"zed-tok","status":1}}})"));
    Manager::ActionOnLoginDone.Invoke();
    runtime->Step(3);
    // The kept score belongs to mira, so zed's login must neither send it nor drop it.
    for (const SentRequest& r : http.sent) EXPECT_NE(r.Path(kBase), "score");
    EXPECT_EQ(UploadQueue::instance->Pending(), 1u);

    // Its own player gets it sent with their token.
    Manager::LogOut();
    // Same user name as when the score was kept, but a new token. The entry is matched by player,
    // and the request carries the current token, not the old tok.
    LoggedIn("mira-tok");
    Manager::ActionOnLoginDone.Invoke();
    runtime->Step(3);
    // (The board asks for the next round's ticket beside it.)
    const auto sent = std::find_if(http.sent.rbegin(), http.sent.rend(),
                                   [](const SentRequest& r) { return r.Path(kBase) == "score"; });
    ASSERT_NE(sent, http.sent.rend());
    const SentRequest& score = *sent;
    EXPECT_EQ(score.Field("score"), "30");
    EXPECT_EQ(score.headerValue, "Bearer mira-tok");
    EXPECT_EQ(UploadQueue::instance->Pending(), 0u);
}

TEST_F(SyncTest, AnUploadTheServiceRefusesIsDroppedAndAStaleSessionWaitsForALogin) {
    LoggedIn("tok");
    int status = 422;
    // The status is read at reply time, so the one lambda serves the 422, the 401 and the 200
    // below. A 422 drops the score, while a 401 keeps it.
    http.answer = [&status](const SentRequest& r) {
        return r.Path(kBase) == "score" ? ScriptedHttpClient::Status(status, "{}")
                                        : ScriptedHttpClient::Ok("{}");
    };
    RoundEnds(-5);
    EXPECT_EQ(UploadQueue::instance->Pending(), 0u) << "it would never be taken";
    status = 401;
    RoundEnds(40);
    EXPECT_EQ(UploadQueue::instance->Pending(), 1u);
    http.sent.clear();
    runtime->RunFor(UploadQueue::kRetrySeconds * 2);
    EXPECT_TRUE(http.sent.empty()) << "the same stale token is not tried again";
    status = 200;
    // The login event itself lifts the wait: no new token was handed over, and the score still
    // goes.
    Manager::ActionOnLoginDone.Invoke();
    runtime->Step(3);
    EXPECT_EQ(UploadQueue::instance->Pending(), 0u);
}

TEST_F(SyncTest, AStoreEntryThatCannotBeReadIsDroppedWithoutHarm) {
    // The text breaks off inside the third element, so the list as a whole does not parse and
    // nothing counts as pending.
    store.SetString(UploadQueue::kStoreKey, "[{\"user\":5},\"x\",{nope");
    EXPECT_EQ(UploadQueue::instance->Pending(), 0u);
    // Well-formed this time: the entry whose user is a number is skipped, and the good one beside
    // it still counts. Pending follows the store entry without a relaunch.
    store.SetString(UploadQueue::kStoreKey,
                    R"([{"user":5},{"user":"mira","path":"score","fields":[["score","7"]]}])");
    EXPECT_EQ(UploadQueue::instance->Pending(), 1u);
    LoggedIn("tok");
    Manager::ActionOnLoginDone.Invoke();
    runtime->Step(3);
    EXPECT_EQ(UploadQueue::instance->Pending(), 0u);
}

TEST_F(SyncTest, ItemsThatNeverCameDownAreNotUploadedOverThePlayers) {
    LoggedIn("tok", false);
    // The download fails, so the items stay unknown. An upload now would replace the player's
    // items on the service with counts that did not come from there.
    http.answer = [](const SentRequest& r) {
        return r.Path(kBase) == "user/get-score" ? ScriptedHttpClient::Status(503, "{}")
                                                 : ScriptedHttpClient::Ok("{}");
    };
    UpdateData::instance->GetData();
    runtime->Step(3);
    RoundEnds(10);
    for (const std::string& path : Paths()) EXPECT_NE(path, "user/update-score");
    EXPECT_EQ(Find("MenuCanvas/MainMenu/Content/Coins/Amount").Get<Text>()->text,
              GameStatistic::kCoinsUnknown);
}

TEST_F(SyncTest, AnAdvanceRoundUploadsNoMainModeScoreButRefreshesTheLeaderboard) {
    LoggedIn("tok");
    PlayMode::mode = PlayMode::kAdvance;
    RoundEnds(999);
    // The items still go up, but with no score upload to wait for, the leaderboard request follows
    // directly.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"user/update-score", "score/view"}));
}

TEST_F(SyncTest, TheItemDownloadReplacesTheItemsAndItsMissingMembersCountAsZero) {
    struct Case {
        const char* body;
        int coins;
        bool loaded;
    };
    // A missing or null coin reads as 0, while a wrong type rejects the whole answer.
    const Case cases[] = {
        {R"({"data":{"coin":300,"destroy1Blocks":4}})", 300, true},
        {R"({"data":{"destroy1Blocks":4}})", 0, true},
        {R"({"data":{"coin":null}})", 0, true},
        {R"({})", 0, true},
        {R"({"data":{"coin":"lots"}})", 77, false},  // wrong type: nothing changes
        {"not json", 77, false},
        {R"([1,2])", 77, false},
    };
    int loaded = 0;
    Subscription counting = Manager::ActionOnAllDataLoaded.Join([&] { ++loaded; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Manager::isLogedIn = true;
        // A start value that no body contains: 77 afterwards means untouched, 0 means the answer
        // was applied.
        GameStatistic::CurrCoins(77);
        loaded = 0;
        http.answer = [&c](const SentRequest&) { return ScriptedHttpClient::Ok(c.body); };
        UpdateData::instance->GetData();
        runtime->Step(3);
        EXPECT_EQ(GameStatistic::CurrCoins(), c.coins);
        EXPECT_EQ(loaded, c.loaded ? 1 : 0);
    }
}

TEST_F(SyncTest, LoggingInTwiceDownloadsTwiceAndTheSecondAnswerWins) {
    int answer = 0;
    http.answer = [&answer](const SentRequest& r) {
        // The first download answers 100 coins and the second 200, so a final 200 shows
        // replacement; adding up would give 300.
        if (r.Path(kBase) == "user/get-score")
            return ScriptedHttpClient::Ok(R"({"data":{"coin":)" + std::to_string(++answer * 100) +
                                          "}}");
        return ScriptedHttpClient::Ok("{}");
    };
    Manager::isLogedIn = true;
    Manager::ActionOnLoginDone.Invoke();
    runtime->Step(3);
    Manager::ActionOnLoginDone.Invoke();
    runtime->Step(3);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(GameStatistic::CurrCoins(), 200);
}

TEST_F(SyncTest, AnItemDownloadThatArrivesAfterTheLogOutLeavesTheGuestsCoinsAlone) {
    GameStatistic::CurrCoins(35);  // the guest's own
    LoggedIn("tok");
    http.answer = [](const SentRequest&) {
        return ScriptedHttpClient::Ok(R"({"data":{"coin":9000}})");
    };
    // The request leaves while the player is logged in, and its reply of 9000 coins is let through
    // after the log-out.
    http.hold = true;
    UpdateData::instance->GetData();
    runtime->Step();
    Manager::LogOut();
    http.hold = false;
    runtime->Step(3);
    // The coins go from 35 to 5 at the login and back to 35 at the log-out; the late reply must
    // change neither the live value nor the stored one.
    EXPECT_EQ(GameStatistic::CurrCoins(), 35);
    EXPECT_EQ(store.GetInt("Coins"), 35);
}

TEST_F(SyncTest, TheGiftClaimsSendTheirFormsAndChangeNothingLocally) {
    LoggedIn("tok");
    GameStatistic::CurrCoins(10);
    http.sent.clear();
    Manager::ActionOnReciverRegisterReward.Invoke();
    Manager::ActionOnReciverDailyReward.Invoke();
    runtime->Step(3);
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.sent[0].Path(kBase), "user/receive-installation-gift");
    EXPECT_EQ(http.sent[0].fields, (HttpFormFields{{"installation_gift", "1"}}));
    EXPECT_EQ(http.sent[1].fields, (HttpFormFields{{"daily_gift", "1"}}));
    EXPECT_EQ(GameStatistic::CurrCoins(), 10);
}

TEST_F(SyncTest, ALoginAnswerWithoutABestScoreSetsItToZero) {
    struct Case {
        const char* best;
        int32_t expected;
    };
    // The score arrives as a string and must be a number throughout: 12abc gives 0, not 12.
    for (const Case c : {Case{R"({"score":"1500"})", 1500}, Case{R"({"score":null})", 0},
                         Case{R"({})", 0}, Case{R"({"score":"12abc"})", 0}}) {
        SCOPED_TRACE(c.best);
        Manager::isLogedIn = true;
        // Set beforehand so that a 0 can be told from a best score the answer left alone.
        GameStatistic::BestScore(999);
        ASSERT_TRUE(Manager::instance->userData(
            std::string(R"({"data":{"user":{"token":"t","today_highest_score":)") + c.best +
            "}}}"));
        EXPECT_EQ(GameStatistic::BestScore(), c.expected);
    }
}

}  // namespace
}  // namespace dl::testing
