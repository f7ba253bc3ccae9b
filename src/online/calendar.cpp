/*
 * Draws one month as a grid of 42 cells and turns a tapped day into a leaderboard query. The first
 * DoShow() builds the cells and joins the events; month steps then repaint the same cells through
 * UpdateCalendar(). A cell's click raises the class-wide actionOnSelectDay with the text it shows,
 * and OnSelectDay() makes a date of it together with currentDate. Colour is state here as well as
 * looks: a cell's dayColor decides whether its number is shown.
 */
#include "online/calendar.h"

#include <charconv>

#include "feedback/ui_animation.h"
#include "online/get_leaderboard.h"
#include "online/leaderboard_controller.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// Exact comparison of floats works because each dayColor is a copy of one of the calendar's
// colours, not a computed value. A grey tint equal to white, green or future would make cells
// outside the month show numbers.
bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string TwoDigits(int n) {
    return std::string(n <= 9 ? "0" : "").append(std::to_string(n));
}

void EnableImages(Node& node, bool on) {
    for (Image* image : node.GetAll<Image>()) image->SetEnabled(on);
    for (const auto& child : node.children()) EnableImages(*child, on);
}

}  // namespace

Image* Calendar::CellImage(Node& cell) {
    return cell.ChildCount() > 0 ? cell.Child(0).Get<Image>() : nullptr;
}

Text* Calendar::CellText(Node& cell) {
    if (cell.ChildCount() == 0 || cell.Child(0).ChildCount() < 2) return nullptr;
    return cell.Child(0).Child(1).Get<Text>();
}

// The click handler holds the node and the calendar rather than this Day, so it reads the text the
// cell shows at the time of the tap, whatever month that is.
Calendar::Day::Day(int day, Color color, Node* cell) : dayNum(day), dayColor(color), obj(cell) {
    if (Calendar* calendar = Calendar::instance; calendar && obj)
        if (Button* button = obj->Get<Button>()) {
            calendar->allButton.push_back(button);
            onClick_ = button->onClick.Join([cell, calendar] {
                const Text* text = CellText(*cell);
                actionOnSelectDay.Invoke(text ? text->text : std::string(), calendar->allButton);
            });
        }
    UpdateColor(color);
    UpdateDay(day);
}

void Calendar::Day::UpdateColor(Color newColor) {
    if (obj) {
        if (Image* image = CellImage(*obj)) image->color = newColor;
        // The number fades with its face: a faded light face alone still reads as a day to tap.
        if (Text* text = CellText(*obj)) text->color.a = newColor.a;
    }
    dayColor = newColor;
}

// newDayNum counts from 0, so 0 is shown as 1. A cell outside the month gets an empty text and
// loses its images, and OnSelectDay() relies on that empty text to ignore it.
void Calendar::Day::UpdateDay(int newDayNum) {
    dayNum = newDayNum;
    const Calendar* calendar = Calendar::instance;
    const bool shown =
        calendar && (Same(dayColor, calendar->white) || Same(dayColor, calendar->green) ||
                     Same(dayColor, calendar->future));
    if (!obj) return;
    if (Text* text = CellText(*obj)) text->text = shown ? std::to_string(dayNum + 1) : "";
    EnableImages(*obj, shown);
}

void Calendar::OnCreate() {
    ScreenBase::OnCreate();
    const LocalDateTime now = LocalCalendar::Now();
    currentDate = {now.year, now.month, now.day};
}

void Calendar::DoShow() {
    if (days.empty()) FirstDisplay();
    if (uiAnim) uiAnim->DoShow();
}

// Runs while there are no days yet, which keeps the month buttons and the select event from being
// joined again at later showings.
void Calendar::FirstDisplay() {
    const LocalDateTime now = LocalCalendar::Now();
    UpdateCalendar(now.year, now.month);
    if (preMonthBtn)
        subscriptions_.push_back(preMonthBtn->onClick.Join([this] { UpdateMonth(-1); }));
    if (nextMonthBtn)
        subscriptions_.push_back(nextMonthBtn->onClick.Join([this] { UpdateMonth(1); }));
    subscriptions_.push_back(
        actionOnSelectDay.Join([this](const std::string& txt, std::vector<Button*>& buttons) {
            OnSelectDay(txt, buttons);
        }));
}

int Calendar::GetMonthStartDay(int year, int month) {
    return LocalCalendar::DayOfWeek(year, month, 1);
}

int Calendar::GetTotalNumberOfDays(int year, int month) {
    return LocalCalendar::DaysInMonth(year, month);
}

void Calendar::UpdateCalendar(int year, int month) {
    // Set before the cells are painted, since IsFuture() measures its day against currentDate.
    currentDate = {year, month, 1};
    if (monthAndYear)
        monthAndYear->text = LocalCalendar::MonthName(month) + " " + std::to_string(year);
    // s is the column of the 1st and n the length of the month, so cell p holds day p - s + 1.
    // With s = 3 and n = 30, cell 3 is the 1st, cell 32 the 30th, and cells 0 to 2 and 33 to 41
    // are grey. Even a 31-day month starting in the last column ends at cell 36, within the 42.
    const int s = GetMonthStartDay(year, month);
    const int n = GetTotalNumberOfDays(year, month);
    const bool first = days.empty();
    if (first) days.reserve(kCells);  // the cells' click handlers find their Day by node
    for (int week = 0; week < kWeeks; ++week)
        for (int weekday = 0; weekday < 7; ++weekday) {
            const int p = 7 * week + weekday;
            const Color color = p < s || p - s >= n ? grey : IsFuture(p - s + 1) ? future : white;
            if (first) {
                // A missing row or cell still adds a Day, with a null node, so that position p in
                // days keeps matching cell p of the grid.
                Node* row = weeks[static_cast<size_t>(week)];
                Node* cell = row && row->ChildCount() > static_cast<size_t>(weekday)
                                 ? &row->Child(static_cast<size_t>(weekday))
                                 : nullptr;
                days.emplace_back(p - s, color, cell);
            } else if (static_cast<size_t>(p) < days.size()) {
                // Colour comes first because UpdateDay() reads dayColor. The other way round, a
                // cell would be shown or blanked by its colour in the month before.
                days[static_cast<size_t>(p)].UpdateColor(color);
                days[static_cast<size_t>(p)].UpdateDay(p - s);
            }
        }
    const LocalDateTime now = LocalCalendar::Now();
    if (year == now.year && month == now.month) {
        // On the 10th with s = 3 this is cell 12, whose dayNum is 9. Only the colour changes, as
        // the number was already written while the cell was white.
        const size_t today = static_cast<size_t>(now.day + s - 1);
        if (today < days.size()) days[today].UpdateColor(green);
    }
    // No month after this one to go to.
    if (nextMonthBtn) {
        // Months are compared as one running number: December 2023 is 24288 and January 2024 is
        // 24289, so the step across the year's end is allowed and the current month stops it.
        nextMonthBtn->interactable = year * 12 + month < now.year * 12 + now.month;
        if (Image* face = nextMonthBtn->node().Get<Image>())
            face->color = nextMonthBtn->interactable ? Color::White() : future;
    }
}

bool Calendar::IsFuture(int day) const {
    const LocalDateTime now = LocalCalendar::Now();
    // The factor 32 is larger than any day of the month, so the 31st of one month still sorts
    // before the 1st of the next.
    const int shown = (currentDate.year * 12 + currentDate.month) * 32 + day;
    return shown > (now.year * 12 + now.month) * 32 + now.day;
}

void Calendar::UpdateMonth(int dir) {
    int year = currentDate.year, month = currentDate.month;
    // Just the sign of dir counts: a negative value goes back one month, anything else goes
    // forward one.
    LocalCalendar::AddMonths(year, month, dir < 0 ? -1 : 1);
    UpdateCalendar(year, month);
}

void Calendar::OnSelectDay(const std::string& txt, std::vector<Button*>& buttons) {
    if (txt.empty()) return;
    int day = 0;
    // The whole text has to be a number. A label with anything after the digits is dropped before
    // selectedDay changes.
    const auto [end, ec] = std::from_chars(txt.data(), txt.data() + txt.size(), day);
    if (ec != std::errc() || end != txt.data() + txt.size()) return;
    if (IsFuture(day)) return;
    // Padded to the "yyyy-MM-dd" form that the query expects: day 5 of March 2024 becomes
    // "2024-03-05".
    selectedDay = std::to_string(currentDate.year) + "-" + TwoDigits(currentDate.month) + "-" +
                  TwoDigits(day);
    // Repaints by the text each cell shows, which clears the previous pick. Only the image
    // changes; dayColor stays as it was, and the next UpdateCalendar() paints over the pick.
    for (Button* button : buttons) {
        if (!button) continue;
        Node& cell = button->node();
        const Text* text = CellText(cell);
        const std::string shown = text ? text->text : std::string();
        int number = 0;
        std::from_chars(shown.data(), shown.data() + shown.size(), number);
        if (Image* image = CellImage(cell))
            image->color = shown == txt       ? green
                           : shown.empty()    ? grey
                           : IsFuture(number) ? future
                                              : white;
    }
    // Through the leaderboard screen when there is one, so its overlay covers the wait and a
    // failure is told.
    if (LeaderboardController* board = LeaderboardController::instance)
        board->ShowDay(selectedDay);
    else if (GetLeaderboard* query = GetLeaderboard::intance)
        query->GetLeaderBoard(selectedDay);
}

}  // namespace dl
