#pragma once
// Breaks a text into lines that fit a width: at spaces, keeping the text's own line breaks.

#include <functional>
#include <string>

namespace dl {

// The text with '\n' put in place of the spaces where a line would grow wider than maxWidth, as
// measured by width (one line of text in, its width out). A word wider than maxWidth keeps a
// line of its own.
std::string WrapText(const std::string& text, float maxWidth,
                     const std::function<float(const std::string&)>& width);

}  // namespace dl
