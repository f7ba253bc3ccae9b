#include "platform/ui/text_metrics.h"

namespace dl {

namespace {

// Every character a little over half the font size: close to the game's font for digits and
// lower-case letters.
class EstimatedMetrics : public TextMetrics {
public:
    float Width(const std::string& text, float fontSize) const override {
        float characters = 0;
        for (const unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        return characters * fontSize * 0.56f;
    }
};

const TextMetrics* current = nullptr;

}  // namespace

TextMetrics::~TextMetrics() {
    if (current == this) current = nullptr;
}

const TextMetrics& TextMetrics::Current() {
    static EstimatedMetrics estimate;
    return current ? *current : estimate;
}

void TextMetrics::SetCurrent(const TextMetrics* metrics) {
    current = metrics;
}

}  // namespace dl
