#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dl {

// The shapes that names, addresses, passwords, ids, dates and numbers must have to be stored.
class FieldRules {
public:
    static constexpr size_t kMaxUsername = 32;
    static constexpr size_t kMinUsername = 3;
    static constexpr size_t kMaxEmail = 254;
    static constexpr size_t kMinPassword = 6;
    static constexpr size_t kMaxPassword = 128;
    static constexpr std::int64_t kMaxScore = 2'000'000'000;
    static constexpr std::int64_t kMaxItem = 1'000'000'000;

    // Empty or only white space.
    static bool IsBlank(const std::string& text);
    static std::string Lower(const std::string& text);
    // A readable reason when the user name cannot be used, nothing when it can.
    static std::optional<std::string> UsernameProblem(const std::string& name);
    static bool IsEmail(const std::string& email);
    // Names or addresses holding a word that the game reads as a refusal in the login answer.
    static bool HoldsAnswerWord(const std::string& text);
    // Decimal digits only, no sign, at most `max`.
    static std::optional<std::int64_t> ParseCount(const std::string& text, std::int64_t max);
    // A real calendar day written yyyy-MM-dd.
    static bool IsDate(const std::string& text);
    static bool IsCode(const std::string& text);
};

}  // namespace dl
