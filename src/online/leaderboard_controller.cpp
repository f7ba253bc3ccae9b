/*
 * Shows the leaderboard of a day and keeps the overlay up while its query runs. DoShow() and the
 * calendar's ShowDay() both go through Ask(), which notes the day and starts the query; the answer
 * comes back through the Manager's success or fail event. Those events also arrive for queries
 * this screen did not start, and waiting_ tells the two apart.
 */
#include "online/leaderboard_controller.h"

#include <algorithm>

#include "feedback/ui_animation.h"
#include "online/calendar.h"
#include "online/get_leaderboard.h"
#include "online/leaderboard_content.h"
#include "online/loading_overlay.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace dl {

void LeaderboardController::OnCreate() {
    ScreenBase::OnCreate();
    if (calendarBtn)
        subscriptions_.push_back(calendarBtn->onClick.Join([this] {
            if (calendar) calendar->DoShow();
        }));
    subscriptions_.push_back(GetLeaderBoardAction.Join([this] { InitLeaderboardUI(); }));
    subscriptions_.push_back(
        Manager::ActionOnGetLeaderboardSuccess.Join([this] { FillLeaderBoard(); }));
    subscriptions_.push_back(Manager::ActionOnGetLeaderboardFail.Join([this] {
        if (!waiting_) return;  // not ours (a round's end): nothing to take down
        waiting_ = false;
        Manager::Overlay().DoShowNotice(kFailText);
    }));
}

void LeaderboardController::InitLeaderboardUI() {
    // Rows are made once and then reused. If the holder or the template is missing nothing is
    // built, and the next showing tries again.
    if (!allContents.empty() || !contentHolder || !rowTemplate.build) return;
    if (leaderBoardScrollRect) leaderBoardScrollRect->SetVerticalNormalizedPosition(0);
    for (int i = 0; i < kRows; ++i) {
        Node& row = scene().pool().Take(rowTemplate, *contentHolder, contentHolder->position());
        row.SetActive(true);
        row.SetLocalScale(1);
        if (LeaderboardContent* content = row.Get<LeaderboardContent>())
            allContents.push_back(content);
    }
}

// Works on the rows already built: with 3 scores the first 3 are filled and the rest hidden, and
// scores beyond the last row are not shown.
void LeaderboardController::FillLeaderBoard() {
    const std::vector<Score> none;
    const std::vector<Score>& scores =
        Manager::instance ? Manager::instance->boardRoot.data.scores : none;
    // Only the places someone holds are rows; a day without any says so instead.
    for (size_t i = 0; i < allContents.size(); ++i) {
        const int position = static_cast<int>(i);
        allContents[i]->node().SetActive(i < scores.size());
        if (i < scores.size())
            allContents[i]->Init(std::to_string(i + 1), scores[i].user.username,
                                 std::to_string(scores[i].score), position, scores[i].verified);
    }
    if (emptyTxt) {
        // asked_ counts only while a query of this screen is open. An answer that came unasked is
        // treated as today's.
        const std::string day = waiting_ ? asked_ : Manager::Today();
        emptyTxt->text = day == Manager::Today() ? kNoScoresToday : kNoScoresOnDay;
        emptyTxt->node().SetActive(scores.empty());
    }
    if (leaderBoardScrollRect) {
        leaderBoardScrollRect->SetHorizontalNormalizedPosition(0);
        leaderBoardScrollRect->SetVerticalNormalizedPosition(1);
    }
    if (waiting_ && dayTxt) dayTxt->text = asked_ == Manager::Today() ? kTodayText : asked_;
    // Cleared after the day texts are set, since both of them depend on it.
    waiting_ = false;
    Manager::Overlay().DoHide();
}

void LeaderboardController::Ask(const std::string& date) {
    Manager::Overlay().DoShowLoading(kWaitText);
    // waiting_ and asked_ are set before the query starts, because the handlers of its answer read
    // them.
    waiting_ = true;
    asked_ = date;
    if (GetLeaderboard* board = GetLeaderboard::intance) board->GetLeaderBoard(date);
}

void LeaderboardController::DoShow() {
    Manager::Overlay().DoShowLoading(kWaitText);
    if (uiAnim) uiAnim->DoShow();
    // Builds the rows before the query is sent; FillLeaderBoard() adds none itself and would have
    // nothing to fill.
    GetLeaderBoardAction.Invoke();
    Ask(Manager::Today());
}

// Asks without showing the panel, so it suits a change of day on a board that is already open.
void LeaderboardController::ShowDay(const std::string& date) {
    Ask(date);
}

void LeaderboardController::DoHide() {
    if (uiAnim) uiAnim->DoHide();
}

}  // namespace dl
