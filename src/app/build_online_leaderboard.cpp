// The leaderboard panel with its 100 pooled rows, and the calendar that picks the day.
#include <array>
#include <string>

#include "app/authoring_kit.h"
#include "app/build_online_parts.h"
#include "app/palette.h"
#include "feedback/ui_animation.h"
#include "online/calendar.h"
#include "online/form_keys.h"
#include "online/leaderboard_content.h"
#include "online/leaderboard_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_layout_group.h"

namespace dl {

namespace {

// Builds the leaderboard panel and the calendar panel and links the first to the second. The
// leaderboard gets no rows here: its controller receives BuildRow as a prefab, and the holder node
// the rows belong under, which scrolls inside a masked viewport. The calendar is a fixed grid of
// weeks and days, built once with empty numbers, and its component gets the week nodes to work on.
// BuildLeaderboardScreens runs both builders and then sets the link.
constexpr float kRowWidth = 880;
constexpr float kRowHeight = 120;
// With the gap of 8 the cells repeat every 124 units. Seven columns take 868, which leaves 56 on
// either side of the 980-wide card.
constexpr float kCell = 116;

// One row: the rank in the left disc, the name, the score, and the prize icon by the rank.
void BuildRow(Node& root) {
    root.MakeRect({kRowWidth, kRowHeight});
    Image& bg = root.Add<Image>(Color::White(), "ui/leaderboard_row.svg");
    bg.raycastTarget = true;  // the rows take the drag of the scroll view
    LeaderboardContent& row = root.Add<LeaderboardContent>();
    row.bgImage = &bg;
    row.rankTxt = &kit::Label(root, "Rank", "--", 46, palette::textDark, {100, 80}, {-374, 0});
    // Places are measured from the middle of the row, which runs from -440 to 440. The name covers
    // -270 to 170 and the score 150 to 350; the 20 they share does little harm because the name is
    // aligned left and the score right.
    row.usernameTxt = &kit::Label(root, "Name", "--", 46, palette::textDark, {440, 80}, {-50, 0},
                                  TextAlign::Left);
    row.scoreTxt = &kit::Label(root, "Score", "--", 46, palette::textDark, {200, 80}, {250, 0},
                               TextAlign::Right);
    // The cup, the coin and the star share one spot at x 396, so no more than one of them should
    // be on at a time. None is switched off here.
    row.paypalIcon = &kit::Picture(root, "PrizeCup", "ui/cup_gold.svg", {84, 84}, {396, 0}).node();
    row.dollarIcon = &kit::Picture(root, "PrizeCoin", "ui/coin.svg", {76, 76}, {396, 0}).node();
    row.levelUpIcon =
        &kit::Picture(root, "LevelUp", "ui/star_filled.svg", {72, 72}, {396, 0}).node();
    // A small seal between the rank and the name: the service replayed this round.
    row.verifiedSeal =
        &kit::Picture(root, "VerifiedSeal", "icons/verified.svg", {46, 46}, {-298, 0}).node();
    // A new row starts without the seal, so it claims nothing until its data has been seen.
    row.verifiedSeal->SetActive(false);
    row.goldenColor = palette::ToColor(palette::gold);
    row.silverColor = palette::ToColor(palette::Rgba{128, 138, 160, 255});
    row.bronzeColor = palette::ToColor(palette::Rgba{184, 110, 56, 255});
    row.lastColor = palette::ToColor(palette::textDark);
    row.color1 = Color::White();
    row.color2 = palette::ToColor(palette::panelWell);
}

// The calendar pointer is left unset, because that panel does not exist yet when this runs.
LeaderboardController& BuildLeaderboardPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "LeaderboardPanel");
    Node& card = kit::Card(root, {980, 1720});
    kit::Ribbon(card, "Leaderboard");
    LeaderboardController& board = root.Add<LeaderboardController>();

    // The viewport is 20 wider than the rows, so the mask leaves 10 free on either side of them.
    Node& viewport = kit::Box(card, "Viewport", {kRowWidth + 20, 1300}, {0, -20});
    // Draws nothing, but gives the viewport a surface of its own for drags that begin between the
    // rows.
    viewport.Add<Image>(Color::Clear());
    viewport.Add<RectMask>();
    Node& rows = viewport.AddChild("Rows");
    rows.MakeRect({kRowWidth, 0});
    // Anchored and pivoted at the top middle, the holder extends downward from the viewport's top
    // edge whatever its height. With a pivot in the middle, a longer list would push its first
    // rows up out of view.
    rows.rect().anchorMin = rows.rect().anchorMax = {0.5f, 1};
    rows.rect().pivot = {0.5f, 1};
    VerticalLayoutGroup& stack = rows.Add<VerticalLayoutGroup>();
    // With rows 120 high and these gaps, n rows need 130n + 10 units: a hundred take 13,010, about
    // ten times the viewport's height.
    stack.spacing = 10;
    stack.paddingTop = 10;
    stack.paddingBottom = 10;
    ScrollView& scroll = viewport.Add<ScrollView>();
    scroll.viewport = &viewport;
    scroll.content = &rows;
    board.contentHolder = &rows;
    board.leaderBoardScrollRect = &scroll;
    // BuildRow is passed along, not called, so the holder is still empty when the panel is
    // finished.
    board.rowTemplate = Prefab{"Row", BuildRow};

    board.emptyTxt = &kit::Label(card, "Empty", LeaderboardController::kNoScoresToday, 60,
                                 palette::textMuted, {800, 100}, {0, 200});
    // The text is already set, so showing it takes no more than switching the node on. It hangs on
    // the card and not in the viewport, so neither the mask nor the scrolling touches it.
    board.emptyTxt->node().SetActive(false);
    board.dayTxt = &kit::Label(card, "Day", LeaderboardController::kTodayText, 56,
                               palette::textMuted, {700, 90}, {0, 700});
    board.calendarBtn = &kit::IconButton(card, "CalendarButton", "ui/button_secondary.svg",
                                         "icons/calendar.svg", "Pick a day", {520, 130}, {0, -760});
    board.closeButton = &online_parts::CloseCorner(card);
    FormKeys& keys = root.Add<FormKeys>();
    keys.close = board.closeButton;
    root.Add<UIAnimation>();
    return board;
}

Calendar& BuildCalendarPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "CalendarPanel");
    Node& card = kit::Card(root, {980, 1180});
    Calendar& calendar = root.Add<Calendar>();
    calendar.white = palette::ToColor(palette::calendarDay);
    calendar.grey = palette::ToColor(palette::calendarOtherMonth);
    calendar.green = palette::ToColor(palette::calendarToday);

    calendar.monthAndYear =
        &kit::Label(card, "MonthAndYear", "", 64, palette::textDark, {600, 100}, {0, 470});
    calendar.preMonthBtn = &kit::RoundButton(card, "PrevMonth", "ui/button_round.svg",
                                             "icons/back.svg", 120, {-380, 470});
    // The node is kept here, not the button, because the arrow is looked up as its child called
    // "Icon". That name has to match what RoundButton creates. The button is then fetched back
    // with Get.
    Node& next = kit::RoundButton(card, "NextMonth", "ui/button_round.svg", "icons/back.svg", 120,
                                  {380, 470})
                     .node();
    next.Find("Icon")->SetLocalScale({-1, 1});  // the back arrow, pointing forward
    calendar.nextMonthBtn = next.Get<Button>();

    // Column 0 is Sunday, so the days have to be filled in with Sunday under Day0.
    static constexpr std::array<const char*, 7> kWeekdays{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    // The middle of the first column: -3 * 124 = -372. Column 3 then lands on 0 and column 6 on
    // 372, which centres the seven.
    const float left = -3 * (kCell + 8);
    for (int d = 0; d < 7; ++d)
        kit::Label(card, std::string("Weekday") + std::to_string(d),
                   kWeekdays[static_cast<size_t>(d)], 40, palette::textMuted, {kCell, 60},
                   {left + d * (kCell + 8), 370});
    Node& weeks = kit::Box(card, "Weeks", {7 * (kCell + 8), 6 * (kCell + 8)}, {0, -20});
    for (int w = 0; w < Calendar::kWeeks; ++w) {
        // 2.5 is the middle of the indices 0 to 5, so the weeks run from 310 down to -310 around
        // the centre. The number is tied to six weeks, like the 6 in the height of the box above.
        Node& week = kit::Box(weeks, "Week" + std::to_string(w), {7 * (kCell + 8), kCell},
                              {0, (2.5f - w) * (kCell + 8)});
        for (int d = 0; d < 7; ++d) {
            Node& cell = kit::Box(week, "Day" + std::to_string(d), {kCell, kCell},
                                  {left + d * (kCell + 8), 0});
            cell.Add<Image>(Color::Clear());  // takes the tap
            cell.Add<Button>();
            // The cell's image, then on it a soft shine and the day's number (its second child).
            Node& face =
                kit::Picture(cell, "Face", "ui/calendar_cell.svg", {kCell, kCell}, {0, 0}).node();
            // A strip 86 by 8 near the cell's top edge, at 58 - 18 = 40. It must be added before
            // the number, which is expected as the second child and has to be drawn over it.
            kit::Picture(face, "Shine", "", {kCell - 30, 8}, {0, kCell / 2 - 18},
                         Color::White().WithAlpha(0.35f));
            kit::Label(face, "Number", "", 50, palette::textDark, {kCell, kCell - 20}, {0, 0});
        }
        // The week nodes are stored without their days, so the order in which the day cells were
        // added is what ties a cell to its weekday.
        calendar.weeks[static_cast<size_t>(w)] = &week;
    }
    calendar.closeButton = &kit::WideButton(card, "CloseButton", "ui/button_primary.svg", "Done",
                                            {400, 130}, {0, -500}, nullptr, 0.42f);
    FormKeys& keys = root.Add<FormKeys>();
    keys.close = calendar.closeButton;
    root.Add<UIAnimation>();
    return calendar;
}

}  // namespace

// Both panels share the caller's canvas. The calendar is built second, so it lies above the
// leaderboard it is opened from.
void BuildLeaderboardScreens(Scene& scene, Node& canvas) {
    scene.BeginAuthoring();
    LeaderboardController& board = BuildLeaderboardPanel(canvas);
    Calendar& calendar = BuildCalendarPanel(canvas);
    board.calendar = &calendar;
    scene.EndAuthoring();
}

}  // namespace dl
