// Lines broken at spaces to a width, the text's own breaks kept.
#include "platform/ui/text_wrap.h"

#include <gtest/gtest.h>

namespace dl {
namespace {

TEST(TextWrapTest, BreaksAtSpacesToTheWidthAndKeepsItsOwnBreaks) {
    // One unit a character.
    auto width = [](const std::string& s) { return static_cast<float>(s.size()); };
    struct Case {
        const char* text;
        float maxWidth;
        const char* wrapped;
    };
    for (const Case& c : {
             Case{"short", 20, "short"},
             Case{"one two three four", 9, "one two\nthree\nfour"},
             Case{"one two three", 7, "one two\nthree"},             // a line exactly as wide fits
             Case{"a unbreakable word", 5, "a\nunbreakable\nword"},  // too wide, on its own
             Case{"first line\nsecond one here", 10, "first line\nsecond one\nhere"},
             Case{"", 5, ""},
         }) {
        EXPECT_EQ(WrapText(c.text, c.maxWidth, width), c.wrapped) << c.text;
    }
}

}  // namespace
}  // namespace dl
