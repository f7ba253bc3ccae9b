/*
 * Checks text by scanning it byte by byte, with no state kept between calls. Letters and digits
 * are matched by ASCII range, so the locale plays no part in what counts as one. UsernameProblem
 * calls HoldsAnswerWord, which lowers its text first to search without regard to case.
 */
#include "field_rules.h"

#include <cctype>
#include <cstring>

namespace dl {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool FieldRules::IsBlank(const std::string& text) {
    for (char c : text) {
        // The cast is needed because isspace is undefined for a negative char, which a byte above
        // 127 can be.
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string FieldRules::Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::optional<std::string> FieldRules::UsernameProblem(const std::string& name) {
    if (name.size() < kMinUsername || name.size() > kMaxUsername) {
        return "The username must have 3 to 32 characters";
    }
    for (char c : name) {
        if (!IsAsciiAlnum(c) && c != '_' && c != '.' && c != '-') {
            return "The username may hold only letters, digits, dots, dashes and underscores";
        }
    }
    if (HoldsAnswerWord(name)) return "This username is not allowed, please choose another";
    return std::nullopt;
}

bool FieldRules::IsEmail(const std::string& email) {
    if (email.size() > kMaxEmail) return false;
    size_t at = email.find('@');
    // The index of the first '@' is also the length of the part before it, so this bounds that
    // part to 1 to 64 bytes.
    if (at == std::string::npos || at == 0 || at > 64 ||
        email.find('@', at + 1) != std::string::npos) {
        return false;
    }
    static const char* kLocalExtras = ".!#$%&*+/=?^_`{|}~-";
    for (size_t i = 0; i < at; ++i) {
        char c = email[i];
        if (!IsAsciiAlnum(c) && !std::strchr(kLocalExtras, c)) return false;
    }
    if (email[0] == '.' || email[at - 1] == '.') return false;
    std::string domain = email.substr(at + 1);
    if (domain.find('.') == std::string::npos) return false;
    size_t start = 0;
    // The bound includes domain.size() so that a trailing dot is caught: for "b.com." start
    // reaches 6, the label is empty and the address is refused. Without such a dot, start ends one
    // past the size and the loop stops.
    while (start <= domain.size()) {
        size_t end = domain.find('.', start);
        if (end == std::string::npos) end = domain.size();
        std::string label = domain.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (char c : label) {
            if (!IsAsciiAlnum(c) && c != '-') return false;
        }
        start = end + 1;
    }
    return true;
}

bool FieldRules::HoldsAnswerWord(const std::string& text) {
    std::string lower = Lower(text);
    for (const char* word : {"blank", "invalid", "failure", "don't"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

std::optional<std::int64_t> FieldRules::ParseCount(const std::string& text, std::int64_t max) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so the sum below cannot overflow
    // before it is compared with max. Leading zeros count towards the eighteen.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

bool FieldRules::IsDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // With these positions known to be digits, the std::stoi calls below cannot throw.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!IsDigit(text[i])) return false;
    }
    int year = std::stoi(text.substr(0, 4));
    int month = std::stoi(text.substr(5, 2));
    int day = std::stoi(text.substr(8, 2));
    if (year < 1970 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // For 2024-02 this gives 28 + 1 = 29. For 2100-02 it gives 28, since 2100 divides by 100 but
    // not by 400.
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

bool FieldRules::IsCode(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

}  // namespace dl
