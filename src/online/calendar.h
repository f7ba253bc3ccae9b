#pragma once
// The leaderboard's month view: 42 day cells in six week rows, month steps, today marked; a
// tapped day asks for that day's leaderboard.

#include <array>
#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/single_instance.h"
#include "platform/services/local_calendar.h"

namespace dl {

class Button;
class Image;
class Node;
class Text;

class Calendar : public ScreenBase, public SingleInstance<Calendar> {
public:
    static constexpr int kWeeks = 6;
    static constexpr int kCells = 42;

    // One cell: its day of the month minus 1 (outside the month below 0 or past the end), its
    // last colour and its node. The node carries a button; its first child the image, whose
    // second child the day's text.
    struct Day {
        int dayNum = 0;
        Color dayColor;
        Node* obj = nullptr;

        Day(int day, Color dayColor, Node* obj);
        void UpdateColor(Color newColor);
        void UpdateDay(int newDayNum);

    private:
        Subscription onClick_;
    };

    static inline ClassWideEvent<const std::string&, std::vector<Button*>&> actionOnSelectDay;
    static inline ClassWide<std::string> selectedDay;

    std::vector<Day> days;
    std::array<Node*, kWeeks> weeks{};
    Text* monthAndYear = nullptr;
    LocalDateTime currentDate;  // the 1st of the month shown
    Button* preMonthBtn = nullptr;
    Button* nextMonthBtn = nullptr;
    std::vector<Button*> allButton;

    // The Part's colours; the scene may give its own tints.
    Color white{1, 1, 1, 1};
    Color grey{0.5f, 0.5f, 0.5f, 1};
    Color green{0, 1, 0, 1};
    // Days after today: shown dimmed, and not chosen (no day to come has a leaderboard yet).
    Color future{1, 1, 1, 0.35f};

    void UpdateCalendar(int year, int month);
    void UpdateMonth(int dir);
    void OnSelectDay(const std::string& txt, std::vector<Button*>& buttons);
    static int GetMonthStartDay(int year, int month);
    static int GetTotalNumberOfDays(int year, int month);
    // Whether that day of the month shown lies after today.
    bool IsFuture(int day) const;

    // Shows the panel; the grid is built on the first showing.
    void DoShow();

    // A cell's parts, as authored.
    static Image* CellImage(Node& cell);
    static Text* CellText(Node& cell);

protected:
    void OnCreate() override;

private:
    void FirstDisplay();
    std::vector<Subscription> subscriptions_;
};

}  // namespace dl
