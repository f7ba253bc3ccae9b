// The leaderboard screen: 100 pooled rows, filled in place from each answer, with the colours
// and prize icons of their ranks; and the calendar that picks the day.
#include "online/calendar.h"
#include "online/get_leaderboard.h"
#include "online/leaderboard_content.h"
#include "online/leaderboard_controller.h"
#include "online/online_fixture.h"
#include "online/scripted_http_client.h"
#include "platform/services/local_calendar.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"

namespace dl::testing {
namespace {

// Both paths name a panel's root. Shown() judges a panel by its root's first child, active and
// resting near x 0, so the Content below it is not the node to pass there.
constexpr const char* kBoard = "OnlineCanvas/LeaderboardPanel";
constexpr const char* kCalendar = "OnlineCanvas/CalendarPanel";

// Builds an answer already in rank order: entry i scores 10000 - i and is named p(i+1), so
// Board(2) holds p1 with 10000 and p2 with 9999. Board(0) gives an empty scores array, which is
// still a valid answer.
std::string Board(int entries) {
    std::string scores;
    for (int i = 0; i < entries; ++i)
        scores += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) +
                  R"(,"game":{"id":3,"name":"Doublane"},"score":)" + std::to_string(10000 - i) +
                  R"(,"level":0,"user":{"id":)" + std::to_string(i) + R"(,"username":"p)" +
                  std::to_string(i + 1) + R"("}})";
    return R"({"data":{"scores":[)" + scores + "]}}";
}

// Exact on all four channels, alpha included, so a colour that is merely dimmed counts as
// different.
bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class LeaderboardTest : public OnlineTest {
protected:
    // The clock and the answer are set before Build(), which already runs the app through its
    // launch. The lambda reads entries when a request is answered, so a test resizes the next
    // board just by assigning entries.
    void SetUp() override {
        OnlineTest::SetUp();
        LocalCalendar::SetFixedNow(LocalDateTime{2026, 3, 18, 9, 30, 0});
        http.answer = [this](const SentRequest&) { return ScriptedHttpClient::Ok(Board(entries)); };
        Build(http);
    }
    // The fixed time is static state that would carry over into later tests, so it is released
    // here before the base class takes the scene down.
    void TearDown() override {
        LocalCalendar::SetFixedNow(std::nullopt);
        OnlineTest::TearDown();
    }
    LeaderboardController& board() { return *LeaderboardController::instance; }
    Calendar& calendar() { return *Calendar::instance; }
    LeaderboardContent& Row(size_t i) { return *board().allContents.at(i); }
    // The cell at grid position p (week p / 7, weekday p % 7).
    std::string Cell(int p) {
        // Cell 17 becomes Week2/Day3, since 17 = 2 * 7 + 3.
        return std::string(kCalendar) + "/Content/Weeks/Week" + std::to_string(p / 7) + "/Day" +
               std::to_string(p % 7);
    }
    std::string CellText(int p) { return Calendar::CellText(Find(Cell(p)))->text; }
    Color CellColor(int p) { return Calendar::CellImage(Find(Cell(p)))->color; }
    Color CellInk(int p) { return Calendar::CellText(Find(Cell(p)))->color; }

    int entries = 3;
    // Members of this class are destroyed before those of OnlineTest, but TearDown() has by then
    // reset the runtime and the scene, so the scene does not outlive the client it was built with.
    ScriptedHttpClient http;
};

TEST_F(LeaderboardTest, OpeningShowsTheWaitThenTodaysRowsAndNothingBelow) {
    // Holding the answer back keeps the screen in its waiting state long enough to check the
    // message and the request.
    http.hold = true;
    board().DoShow();
    runtime->Step();
    EXPECT_EQ(OverlayText(), LeaderboardController::kWaitText);
    ASSERT_EQ(board().allContents.size(), 100u);
    // The date comes from the clock fixed in SetUp(). Index 0 also means that nothing was sent
    // during the launch.
    EXPECT_EQ(http.sent.at(0).url, std::string(kBase) + "score/view?game_id=3&date=2026-03-18");
    http.hold = false;
    Settle();
    EXPECT_FALSE(Overlay().shown());
    EXPECT_TRUE(Shown(kBoard));
    EXPECT_EQ(Row(0).usernameTxt->text, "p1");
    EXPECT_EQ(Row(0).scoreTxt->text, "10000");
    EXPECT_EQ(Row(2).rankTxt->text, "3");
    // Only the places someone holds are rows.
    for (size_t i : {0u, 2u}) EXPECT_TRUE(Row(i).node().activeSelf()) << i;
    for (size_t i : {3u, 50u, 99u}) EXPECT_FALSE(Row(i).node().activeSelf()) << i;
    EXPECT_FALSE(Find(std::string(kBoard) + "/Content/Empty").activeSelf());
    EXPECT_FLOAT_EQ(board().leaderBoardScrollRect->verticalNormalizedPosition(), 1);

    // A second opening keeps the same rows.
    board().DoHide();
    Settle();
    // The address is kept because equal contents would not reveal a pool that had been torn down
    // and rebuilt.
    LeaderboardContent* first = &Row(0);
    board().DoShow();
    Settle();
    EXPECT_EQ(board().allContents.size(), 100u);
    EXPECT_EQ(&Row(0), first);
    // Counting the child nodes as well catches rows added to the scene but missing from
    // allContents.
    EXPECT_EQ(Find(std::string(kBoard) + "/Content/Viewport/Rows").ChildCount(), 100u);

    // A day nobody played says so, in place of empty rows.
    entries = 0;
    const Node& empty = Find(std::string(kBoard) + "/Content/Empty");
    // The same empty answer is worded by date: the fixed today gets one text, the earlier 2 March
    // another.
    board().ShowDay("2026-03-18");
    Settle();
    EXPECT_TRUE(empty.activeSelf());
    EXPECT_EQ(empty.Get<Text>()->text, LeaderboardController::kNoScoresToday);
    EXPECT_FALSE(Row(0).node().activeSelf());
    board().ShowDay("2026-03-02");
    Settle();
    EXPECT_EQ(empty.Get<Text>()->text, LeaderboardController::kNoScoresOnDay);
    // Going back to a filled board shows that the empty state is undone: the message goes and the
    // rows that were switched off return.
    entries = 2;
    board().ShowDay("2026-03-18");
    Settle();
    EXPECT_FALSE(empty.activeSelf());
    EXPECT_TRUE(Row(1).node().activeSelf());
}

TEST_F(LeaderboardTest, RanksColourTheRowsAndPickTheirPrizeAndBackgroundsAlternate) {
    entries = 150;  // only the first hundred are shown
    board().DoShow();
    Settle();
    EXPECT_EQ(Row(99).usernameTxt->text, "p100");
    EXPECT_EQ(Row(99).rankTxt->text, "100");
    // colour is a pointer to member, so the expected value is read from the very row under test.
    // cup, coin and star stand for paypalIcon, dollarIcon and levelUpIcon.
    struct Case {
        size_t row;
        Color LeaderboardContent::*colour;
        bool cup, coin, star;
    };
    // Indexes are zero-based: 0 to 2 get the cup, 3 and 4 the coin, and the rest the star. Rows 4
    // and 5 sit on either side of the last boundary, and 99 is the end of the pool.
    const Case cases[] = {
        {0, &LeaderboardContent::goldenColor, true, false, false},
        {1, &LeaderboardContent::silverColor, true, false, false},
        {2, &LeaderboardContent::bronzeColor, true, false, false},
        {3, &LeaderboardContent::lastColor, false, true, false},
        {4, &LeaderboardContent::lastColor, false, true, false},
        {5, &LeaderboardContent::lastColor, false, false, true},
        {99, &LeaderboardContent::lastColor, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        LeaderboardContent& row = Row(c.row);
        for (Text* t : {row.rankTxt, row.usernameTxt, row.scoreTxt})
            EXPECT_TRUE(Same(t->color, row.*c.colour));
        EXPECT_EQ(row.paypalIcon->activeSelf(), c.cup);
        EXPECT_EQ(row.dollarIcon->activeSelf(), c.coin);
        EXPECT_EQ(row.levelUpIcon->activeSelf(), c.star);
        EXPECT_TRUE(Same(row.bgImage->color, c.row % 2 == 0 ? row.color1 : row.color2));
    }
    // Without this the alternation check above would also pass with two identical backgrounds.
    EXPECT_FALSE(Same(Row(0).color1, Row(0).color2));
}

TEST_F(LeaderboardTest, AFailedQueryKeepsTheRowsAndEndsTheWaitWithANotice) {
    board().DoShow();
    Settle();
    // The four failures break at different stages: no response at all, an error status, a good
    // status whose body is not JSON, and valid JSON whose score has the wrong type.
    for (const HttpResponse& failure :
         {ScriptedHttpClient::TransportFailure("Timeout was reached"),
          ScriptedHttpClient::Status(503, "down"), ScriptedHttpClient::Ok("<html>"),
          ScriptedHttpClient::Ok(R"({"data":{"scores":[{"score":"many"}]}})")}) {
        SCOPED_TRACE(failure.body);
        // The answer borrows failure, which lives only as long as the loop, so each pass installs
        // its own before asking again.
        http.answer = [&failure](const SentRequest&) { return failure; };
        board().DoShow();
        Settle();
        EXPECT_TRUE(Overlay().closable());
        EXPECT_EQ(OverlayText(), LeaderboardController::kFailText);
        EXPECT_EQ(Row(0).usernameTxt->text, "p1");
        // Dismissing the notice keeps the next pass from being satisfied by the one left over from
        // this pass.
        Tap("LoadingCanvas/LoadingOverlay/Content/CloseButton");
    }
}

TEST_F(LeaderboardTest, AnAnswerWhileTheScreenIsClosedRefillsTheRowsAndHidesTheOverlay) {
    board().DoShow();
    Settle();
    board().DoHide();
    Settle();
    entries = 1;
    // The overlay is put up with a foreign message, to show that an arriving answer hides it
    // whoever raised it.
    Overlay().DoShowLoading("something else");
    GetLeaderboard::intance->GetLeaderBoard("2026-03-18");
    runtime->Step(3);
    EXPECT_TRUE(Row(0).node().activeSelf());
    // Row 1 held p2 from the earlier answer of three, so a shorter answer must switch off what it
    // no longer fills.
    EXPECT_FALSE(Row(1).node().activeSelf());
    EXPECT_FALSE(Overlay().shown());
}

TEST_F(LeaderboardTest, TheCalendarShowsFortyTwoCellsForEveryFirstWeekdayAndLeapYears) {
    board().DoShow();
    Settle();
    Tap(std::string(kBoard) + "/Content/CalendarButton");
    Settle();
    ASSERT_TRUE(Shown(kCalendar));
    ASSERT_EQ(calendar().days.size(), 42u);
    ASSERT_EQ(calendar().allButton.size(), 42u);
    // firstWeekday counts from Sunday as 0. The century years separate the leap rules: 2000
    // divides by 400 and has 29 days in February, 1900 divides only by 100 and has 28.
    struct Case {
        int year, month, firstWeekday, days;
    };
    // Months whose 1st falls on each weekday, and February in a leap and a common year.
    const Case cases[] = {
        {2026, 2, 0, 28}, {2026, 6, 1, 30}, {2026, 9, 2, 30},  {2026, 4, 3, 30},
        {2026, 1, 4, 31}, {2026, 5, 5, 31}, {2025, 11, 6, 30}, {2026, 8, 6, 31},
        {2024, 2, 4, 29}, {2000, 2, 2, 29}, {1900, 2, 4, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        calendar().UpdateCalendar(c.year, c.month);
        EXPECT_EQ(Calendar::GetMonthStartDay(c.year, c.month), c.firstWeekday);
        EXPECT_EQ(Calendar::GetTotalNumberOfDays(c.year, c.month), c.days);
        for (int p = 0; p < 42; ++p) {
            // For February 2024, with firstWeekday 4 and 29 days, cells 4 to 32 are in the month:
            // cell 32 reads 29 and cell 33 is blank.
            const bool inMonth = p >= c.firstWeekday && p - c.firstWeekday < c.days;
            EXPECT_EQ(CellText(p), inMonth ? std::to_string(p - c.firstWeekday + 1) : "")
                << "cell " << p;
            EXPECT_EQ(Calendar::CellImage(Find(Cell(p)))->enabled(), inMonth) << "cell " << p;
            // dayNum is a zero-based offset from the 1st and is set outside the month too: in
            // February 2024 it runs from -4 in cell 0 to 37 in cell 41. It does not by itself say
            // that a cell is a real day.
            EXPECT_EQ(calendar().days[static_cast<size_t>(p)].dayNum, p - c.firstWeekday);
        }
    }
    // A Saturday 1st with 31 days reaches into the sixth week: cells 6 to 36.
    calendar().UpdateCalendar(2026, 8);
    EXPECT_EQ(CellText(36), "31");
    EXPECT_EQ(CellText(37), "");
}

TEST_F(LeaderboardTest, TheCalendarStepsMonthsMarksTodayAndPicksADay) {
    board().DoShow();
    Settle();
    Tap(std::string(kBoard) + "/Content/CalendarButton");
    Settle();
    const Calendar& cal = calendar();
    EXPECT_EQ(cal.monthAndYear->text, LocalCalendar::MonthName(3) + " 2026");
    // March 2026 starts on a Sunday: the 18th is cell 17, marked.
    EXPECT_TRUE(Same(CellColor(17), cal.green));
    EXPECT_TRUE(Same(CellColor(16), cal.white));
    // Days to come have no board: the 25th is dimmed and does nothing, and there is no April.
    EXPECT_TRUE(Same(CellColor(24), cal.future));
    EXPECT_EQ(CellText(24), "25");
    EXPECT_FLOAT_EQ(CellInk(24).a, cal.future.a) << "its number reads as a day to tap";
    EXPECT_FLOAT_EQ(CellInk(16).a, 1);
    // Opening the board has already sent a request, so the list is emptied for the check after the
    // tap to mean something.
    http.sent.clear();
    Tap(Cell(24));
    EXPECT_TRUE(http.sent.empty());
    EXPECT_FALSE(cal.nextMonthBtn->interactable);
    Tap(std::string(kCalendar) + "/Content/NextMonth");
    EXPECT_EQ(cal.monthAndYear->text, LocalCalendar::MonthName(3) + " 2026");

    // Back from March to January, then once more: December of the year before.
    Tap(std::string(kCalendar) + "/Content/PrevMonth");
    Tap(std::string(kCalendar) + "/Content/PrevMonth");
    EXPECT_EQ(cal.monthAndYear->text, LocalCalendar::MonthName(1) + " 2026");
    Tap(std::string(kCalendar) + "/Content/PrevMonth");
    EXPECT_EQ(cal.monthAndYear->text, LocalCalendar::MonthName(12) + " 2025");
    // The mark belongs to the date, not to a grid position: December 2025 has a cell 17 too, and
    // it must stay unmarked.
    for (int p = 0; p < 42; ++p) EXPECT_FALSE(Same(CellColor(p), cal.green)) << p;
    // Three steps forward, through January and February, cross the year again and end at March
    // 2026.
    for (int i = 0; i < 3; ++i) Tap(std::string(kCalendar) + "/Content/NextMonth");
    EXPECT_TRUE(Same(CellColor(17), cal.green));

    // A grey cell does nothing; the 5th asks for 2026-03-05 and alone turns green.
    http.sent.clear();
    // March 2026 fills cells 0 to 30, so cell 40 lies past its end.
    Tap(Cell(40));
    EXPECT_TRUE(http.sent.empty());
    Tap(Cell(4));
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, std::string(kBase) + "score/view?game_id=3&date=2026-03-05");
    EXPECT_EQ(Calendar::selectedDay.get(), "2026-03-05");
    EXPECT_TRUE(Same(CellColor(4), cal.green));
    EXPECT_TRUE(Same(CellColor(17), cal.white));  // today is no longer marked
    // Picking a day moves the green mark only; days to come and cells outside the month keep their
    // own colours.
    EXPECT_TRUE(Same(CellColor(24), cal.future));
    EXPECT_TRUE(Same(CellColor(40), cal.grey));
    Settle();
    EXPECT_FALSE(Overlay().shown());
    EXPECT_EQ(board().dayTxt->text, "2026-03-05");
    // Picking the fixed today again brings back the word for today in place of a date.
    Tap(Cell(17));
    Settle();
    EXPECT_EQ(board().dayTxt->text, LeaderboardController::kTodayText);
}

}  // namespace
}  // namespace dl::testing
