#pragma once

#include <cctype>
#include <string>

namespace dl {

// A readable case text ("coin-reward wait x pause, restart") as a test name's last part
// ("CoinRewardWait_PauseRestart"): words joined in capitals, " x " between two halves.
inline std::string CaseName(const std::string& text) {
    std::string name;
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (text.compare(i, 3, " x ") == 0) {
            name += '_';
            i += 2;
            wordStart = true;
        } else if (std::isalnum(c)) {
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

}  // namespace dl
