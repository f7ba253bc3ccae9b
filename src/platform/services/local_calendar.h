#pragma once
// Local date and time, Gregorian month arithmetic and month names in the user's locale.

#include <optional>
#include <string>
#include <string_view>

namespace dl {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Named LocalCalendar so the game's leaderboard calendar screen can be `Calendar`.
class LocalCalendar {
public:
    // The local time now, or the fixed time a test set.
    static LocalDateTime Now();
    static void SetFixedNow(std::optional<LocalDateTime> now);  // nullopt returns to the clock

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);         // 0 for a month outside 1 to 12
    static int DayOfWeek(int year, int month, int day);  // 0 = Sunday ... 6 = Saturday
    // Moves (year, month) by a number of months, across year boundaries.
    static void AddMonths(int& year, int& month, int months);

    // Full month name (1 to 12) in the locale of the environment (LC_ALL, LC_TIME, LANG), UTF-8;
    // English "January" to "December" when the locale is unknown or not UTF-8.
    static std::string MonthName(int month);
    static std::string EnglishMonthName(int month);

    // "yyyy-MM-dd", e.g. "2026-03-05".
    static std::string FormatDate(int year, int month, int day);
    // Pattern with yyyy, MM, dd, HH, mm, ss; other characters are copied.
    static std::string Format(const LocalDateTime& time, std::string_view pattern);
};

}  // namespace dl
