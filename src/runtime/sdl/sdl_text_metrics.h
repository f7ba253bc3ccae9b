#pragma once
// Text widths from the font the SDL renderer draws with, so a field's caret sits on its text.

#include "platform/ui/text_metrics.h"

namespace dl {

class SdlTextCache;

class SdlTextMetrics : public TextMetrics {
public:
    explicit SdlTextMetrics(SdlTextCache& texts) : texts_(texts) {}
    // Measured at the font size as a pixel size: widths scale with the size.
    float Width(const std::string& text, float fontSize) const override;

private:
    SdlTextCache& texts_;
};

}  // namespace dl
