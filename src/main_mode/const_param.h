#pragma once
// Names of the local-store keys that several screens share.

#include "feedback/sound_keys.h"

namespace dl {

class ConstParam {
public:
    static constexpr const char* Coins = "Coins";
    static constexpr const char* BestScore = "BestScore";
    static constexpr const char* Audio = sound_keys::Audio;
    static constexpr const char* Policy = "Policy";
    static constexpr const char* Rate = "Rate";
};

}  // namespace dl
