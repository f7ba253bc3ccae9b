/*
 * Checks UrlEscape against a table: letters, digits and -._~ pass through, while other bytes
 * become a percent sign and two hex digits.
 */
#include "platform/services/url_escape.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

TEST(UrlEscapeTest, KeepsUnreservedAndPercentEncodesTheRest) {
    // The percent sign is itself escaped, so "100%" gives "100%25".
    const std::pair<std::string, std::string> cases[] = {
        {"My Subject", "My%20Subject"},
        {"Hello! Orlenta support team.", "Hello%21%20Orlenta%20support%20team."},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"100%", "100%25"},
        {"line\nbreak?#/", "line%0Abreak%3F%23%2F"},
        {"\xC3\xA9\xF0\x9F\x8E\xB2", "%C3%A9%F0%9F%8E%B2"},  // UTF-8 bytes, upper-case hex
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(UrlEscape(text), escaped) << text;
}

}  // namespace
}  // namespace dl
