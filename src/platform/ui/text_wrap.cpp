/*
 * Wraps greedily, one paragraph at a time, joining words until the measured line exceeds the
 * limit.
 */
#include "platform/ui/text_wrap.h"

namespace dl {

std::string WrapText(const std::string& text, float maxWidth,
                     const std::function<float(const std::string&)>& width) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // One paragraph: words added to the line while it fits.
        std::string line;
        size_t at = start;
        while (at < end) {
            size_t space = text.find(' ', at);
            if (space == std::string::npos || space > end) space = end;
            const std::string word = text.substr(at, space - at);
            // An empty line takes its word unmeasured, so an overlong word never leaves a blank
            // line before it. At one unit a character and a limit of 5, "ab cd ef" becomes "ab cd"
            // (exactly 5 still fits), then "ef".
            if (!line.empty() && width(line + " " + word) > maxWidth) {
                out += line + "\n";
                line = word;
            } else {
                line += (line.empty() ? "" : " ") + word;
            }
            at = space + 1;
        }
        out += line;
        if (end == text.size()) break;
        out += "\n";
        start = end + 1;
    }
    return out;
}

}  // namespace dl
