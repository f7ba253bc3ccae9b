#pragma once
// How wide a line of text is drawn: the runtime that draws text knows; until it says, an
// estimate from the font size.

#include <string>

namespace dl {

class TextMetrics {
public:
    virtual ~TextMetrics();  // a destroyed current one stops being current
    // Width of one line of UTF-8 text at a font size, in the same units as the size.
    virtual float Width(const std::string& text, float fontSize) const = 0;

    static const TextMetrics& Current();
    static void SetCurrent(const TextMetrics* metrics);  // nullptr: the estimate
};

}  // namespace dl
