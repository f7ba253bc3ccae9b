#pragma once
// The leaderboard screen: 100 pooled rows in a scroll view, filled from each answer.

#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/prefab.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class Calendar;
class LeaderboardContent;
class Node;
class ScrollView;
class Text;

class LeaderboardController : public ScreenBase, public SingleInstance<LeaderboardController> {
public:
    static constexpr int kRows = 100;
    static constexpr const char* kWaitText = "Getting the leaderboard, please wait...";
    static constexpr const char* kFailText =
        "The leaderboard cannot be loaded now. Please try again later.";
    static constexpr const char* kTodayText = "Today";
    static constexpr const char* kNoScoresToday = "No scores yet today";
    static constexpr const char* kNoScoresOnDay = "No scores on this day";
    static inline ClassWideEvent<> GetLeaderBoardAction;

    Node* contentHolder = nullptr;
    ScrollView* leaderBoardScrollRect = nullptr;
    Prefab rowTemplate;  // builds one LeaderboardContent
    std::vector<LeaderboardContent*> allContents;
    Button* calendarBtn = nullptr;  // opens the calendar to pick another day
    Text* dayTxt = nullptr;         // which day the rows are of: "Today" or the date
    Text* emptyTxt = nullptr;       // in place of the rows when the day has none
    Calendar* calendar = nullptr;

    void InitLeaderboardUI();
    void FillLeaderBoard();

    // What the main menu's leaderboard button does: the waiting overlay, the panel, the rows,
    // and today's list.
    void DoShow();
    // Asks for the list of a day ("yyyy-MM-dd") with the waiting overlay up.
    void ShowDay(const std::string& date);
    void DoHide();

protected:
    void OnCreate() override;

private:
    std::vector<Subscription> subscriptions_;
    void Ask(const std::string& date);
    bool waiting_ = false;  // our own query is out with the overlay up
    std::string asked_;     // the day of that query
};

}  // namespace dl
