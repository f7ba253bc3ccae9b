/*
 * Reads the local clock, does Gregorian date arithmetic and turns dates into text. The arithmetic
 * works on plain integers and needs neither the clock nor a time zone. Now() is the one reader of
 * the shared fixed time, so setting that changes no other result. Month names come from the
 * environment's locale, with the English table as the fallback.
 */
#include "platform/services/local_calendar.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace dl {

namespace {

std::optional<LocalDateTime> fixedNow;

const std::array<const char*, 12> kEnglishMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsAscii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    return true;
}

std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

}  // namespace

LocalDateTime LocalCalendar::Now() {
    if (fixedNow) return *fixedNow;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void LocalCalendar::SetFixedNow(std::optional<LocalDateTime> now) {
    fixedNow = now;
}

bool LocalCalendar::IsLeapYear(int year) {
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int LocalCalendar::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

int LocalCalendar::DayOfWeek(int year, int month, int day) {
    // Sakamoto's method for the proleptic Gregorian calendar.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day affects only dates from March
    // on.
    if (month < 3) year -= 1;
    // For 2026-03-05 the sum is 2026 + 506 - 20 + 5 + 2 + 5 = 2524, and 2524 % 7 = 4, a Thursday.
    const int result =
        (year + year / 4 - year / 100 + year / 400 + kOffsets[(month + 11) % 12] + day) % 7;
    // In C++ the remainder of a negative sum is zero or negative; this brings it back to 0 to 6.
    return result < 0 ? result + 7 : result;
}

void LocalCalendar::AddMonths(int& year, int& month, int months) {
    // Months are counted from year 0, so January 2026 less one month is 24312 - 1 = 24311, which
    // splits into year 2025 and month 12.
    int index = year * 12 + (month - 1) + months;
    // Integer division truncates toward zero, so a negative index is rounded down by hand: -1
    // gives year -1, month 12.
    year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    month = index - year * 12 + 1;
}

std::string LocalCalendar::EnglishMonthName(int month) {
    if (month < 1 || month > 12) return "";
    return kEnglishMonths[month - 1];
}

std::string LocalCalendar::MonthName(int month) {
    if (month < 1 || month > 12) return "";
    // A locale object of its own, so the process-wide locale (and number formatting) is untouched.
    locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return EnglishMonthName(month);
    std::string name;
    const char* codeset = nl_langinfo_l(CODESET, locale);
    // The stand-alone form ("Mai", not a genitive) suits a title such as "May 2026".
#ifdef ALTMON_1
    const char* text = nl_langinfo_l(static_cast<nl_item>(ALTMON_1 + month - 1), locale);
#else
    const char* text = nl_langinfo_l(static_cast<nl_item>(MON_1 + month - 1), locale);
#endif
    const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0);
    // A name in another codeset is accepted only if it is pure ASCII, whose bytes are the same in
    // UTF-8. It is copied here because text may not be used after freelocale().
    if (text && *text && (utf8 || IsAscii(text))) name = text;
    freelocale(locale);
    return name.empty() ? EnglishMonthName(month) : name;
}

std::string LocalCalendar::FormatDate(int year, int month, int day) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string LocalCalendar::Format(const LocalDateTime& time, std::string_view pattern) {
    std::string out;
    size_t i = 0;
    // Tokens are case-sensitive: MM is the month, mm the minute. substr shortens at the end of the
    // pattern, so a partial token there simply fails to match.
    auto starts = [&](std::string_view token) { return pattern.substr(i, token.size()) == token; };
    while (i < pattern.size()) {
        if (starts("yyyy")) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%04d", time.year);
            out += buffer;
            i += 4;
        } else if (starts("MM")) {
            out += TwoDigits(time.month), i += 2;
        } else if (starts("dd")) {
            out += TwoDigits(time.day), i += 2;
        } else if (starts("HH")) {
            out += TwoDigits(time.hour), i += 2;
        } else if (starts("mm")) {
            out += TwoDigits(time.minute), i += 2;
        } else if (starts("ss")) {
            out += TwoDigits(time.second), i += 2;
        } else {
            // Leftover letters of a longer run land here too: "MMM" in March gives "03M".
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace dl
