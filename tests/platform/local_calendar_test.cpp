/*
 * Checks the static date helpers of LocalCalendar against fixed tables, the C library's own
 * calendar and locales compiled on the spot. The arithmetic tests need no set-up, and the day
 * count also bounds the loop that compares weekdays. The clock test goes through a fixed time held
 * in LocalCalendar itself, which has to be released again before the real clock can be read. The
 * month name tests steer the result through environment variables, so each set of expectations
 * sits in the scope of its ScopedEnv objects.
 */
#include "platform/services/local_calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/service_test_dir.h"

namespace dl {
namespace {

TEST(LocalCalendarTest, DaysInMonthFollowsTheGregorianRules) {
    struct Case {
        int year, month, days;
    };
    // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 and
    // 2100 do not. Months 0 and 13 give 0 days, so a loop up to that count does not run.
    const Case cases[] = {{2026, 1, 31}, {2026, 2, 28},  {2024, 2, 29},  {2000, 2, 29},
                          {1900, 2, 28}, {2100, 2, 28},  {2026, 4, 30},  {2026, 6, 30},
                          {2026, 9, 30}, {2026, 11, 30}, {2026, 12, 31}, {2026, 0, 0},
                          {2026, 13, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LocalCalendar::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(LocalCalendarTest, DayOfWeekMatchesTheSystemCalendar) {
    EXPECT_EQ(LocalCalendar::DayOfWeek(2026, 3, 5), 4);  // a Thursday
    EXPECT_EQ(LocalCalendar::DayOfWeek(2000, 1, 1), 6);  // a Saturday
    EXPECT_EQ(LocalCalendar::DayOfWeek(2026, 2, 1), 0);  // a Sunday
    for (int year : {1999, 2024, 2025, 2100}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= LocalCalendar::DaysInMonth(year, month); ++day) {
                std::tm tm{};
                // std::tm counts years from 1900 and months from 0, so February 2024 is stored as
                // 124 and 1.
                tm.tm_year = year - 1900;
                tm.tm_mon = month - 1;
                tm.tm_mday = day;
                tm.tm_hour = 12;
                // timegm reads the fields as UTC, so the machine's time zone and daylight saving
                // cannot shift the weekday.
                timegm(&tm);  // fills tm_wday
                // The loops visit 1461 days; an ASSERT ends the test at the first wrong one
                // instead of listing them all.
                ASSERT_EQ(LocalCalendar::DayOfWeek(year, month, day), tm.tm_wday)
                    << LocalCalendar::FormatDate(year, month, day);
            }
        }
    }
}

TEST(LocalCalendarTest, AddMonthsCrossesYears) {
    struct Case {
        int year, month, delta, wantYear, wantMonth;
    };
    // With months counted from 0, March 2026 is 2026 * 12 + 2 = 24314. Taking off 15 leaves 24299,
    // which is 2024 * 12 + 11, December 2024. The negative deltas matter because plain integer
    // division rounds towards zero.
    const Case cases[] = {{2026, 1, -1, 2025, 12},
                          {2025, 12, 1, 2026, 1},
                          {2026, 3, 0, 2026, 3},
                          {2026, 3, -15, 2024, 12},
                          {2026, 11, 26, 2029, 1}};
    for (const auto& c : cases) {
        // AddMonths changes its arguments in place, so it works on copies and the case stays
        // intact for the failure messages.
        int year = c.year, month = c.month;
        LocalCalendar::AddMonths(year, month, c.delta);
        EXPECT_EQ(year, c.wantYear) << c.year << "-" << c.month << " + " << c.delta;
        EXPECT_EQ(month, c.wantMonth) << c.year << "-" << c.month << " + " << c.delta;
    }
}

TEST(LocalCalendarTest, FormatsDatesWithLeadingZeros) {
    EXPECT_EQ(LocalCalendar::FormatDate(2026, 3, 5), "2026-03-05");
    EXPECT_EQ(LocalCalendar::FormatDate(2026, 12, 31), "2026-12-31");
    const LocalDateTime t{2026, 3, 5, 7, 8, 9};
    // Case matters in the pattern: MM is the month (03) and mm the minute (08).
    EXPECT_EQ(LocalCalendar::Format(t, "yyyy-MM-dd HH:mm:ss"), "2026-03-05 07:08:09");
    EXPECT_EQ(LocalCalendar::Format(t, "dd/MM/yyyy"), "05/03/2026");
}

TEST(LocalCalendarTest, NowCanBeFixedForTests) {
    LocalCalendar::SetFixedNow(LocalDateTime{2026, 2, 28, 23, 59, 58});
    const LocalDateTime fixed = LocalCalendar::Now();
    EXPECT_EQ(LocalCalendar::Format(fixed, "yyyy-MM-dd HH:mm:ss"), "2026-02-28 23:59:58");
    // An empty optional puts Now back on the system clock; otherwise the checks below would still
    // see February 2026.
    LocalCalendar::SetFixedNow(std::nullopt);

    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = LocalCalendar::Now();
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.day, LocalCalendar::DaysInMonth(now.year, now.month));
}

TEST(LocalCalendarTest, MonthNamesFallBackToEnglish) {
    const char* english[] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
    for (const char* locale : {"C", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        // LC_ALL takes precedence over the other locale variables, so the user's own LANG has no
        // say here.
        ScopedEnv all("LC_ALL", locale);
        for (int month = 1; month <= 12; ++month)
            EXPECT_EQ(LocalCalendar::MonthName(month), english[month - 1]) << locale;
    }
    // Months outside 1 to 12 give an empty name.
    EXPECT_EQ(LocalCalendar::MonthName(0), "");
    EXPECT_EQ(LocalCalendar::MonthName(13), "");
}

// A locale compiled for this test alone, so it does not depend on which locales the machine has.
TEST(LocalCalendarTest, MonthNamesFollowTheUsersLocale) {
    ServiceTestDir dir;
    // An output path with a folder: a bare name would go into the system's locale archive.
    const std::string utf8 =
        "localedef -i de_DE -f UTF-8 '" + dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
    const std::string latin1 =
        "localedef -i de_DE -f ISO-8859-1 '" + dir.File("de_DE.ISO-8859-1") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(utf8.c_str()), 0)
        << "localedef (Debian package locales) could not build de_DE";
    ASSERT_EQ(std::system(latin1.c_str()), 0) << "localedef could not build de_DE.ISO-8859-1";
    // LOCPATH makes glibc look for compiled locales in this folder.
    ScopedEnv locpath("LOCPATH", dir.Path().c_str());
    {
        ScopedEnv all("LC_ALL", nullptr);
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        // C3 A4 is the UTF-8 encoding of the a with umlaut.
        EXPECT_EQ(LocalCalendar::MonthName(3), "M\xC3\xA4rz");
        EXPECT_EQ(LocalCalendar::MonthName(12), "Dezember");
    }
    {
        ScopedEnv all("LC_ALL", "de_DE.ISO-8859-1");  // "März" cannot be shown in UTF-8 text as is
        // The fallback is decided month by month: the Latin-1 name of March holds a byte that is
        // not valid UTF-8 there, while "Dezember" is plain ASCII and stays German.
        EXPECT_EQ(LocalCalendar::MonthName(3), "March");
        EXPECT_EQ(LocalCalendar::MonthName(12), "Dezember");
    }
}

}  // namespace
}  // namespace dl
