#pragma once
// Doublane's colours: every tint, text colour and block colour the authored scene uses.

#include <array>
#include <cstdint>

#include "platform/core/geometry.h"

namespace dl::palette {

// One 8-bit RGBA colour as the art is designed; ToColor turns it into the engine's colour.
struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Color ToColor(Rgba c) {
    return Color::Rgba(c.r, c.g, c.b, c.a);
}

// Backdrops (the gradients baked into backgrounds/*.svg, for plain fills and letterbox bars).
inline constexpr Rgba backgroundTop{44, 42, 122, 255};
inline constexpr Rgba backgroundMid{31, 33, 96, 255};
inline constexpr Rgba backgroundBottom{19, 23, 64, 255};
inline constexpr Rgba menuBackgroundTop{58, 44, 142, 255};
inline constexpr Rgba boardWell{23, 27, 80, 255};
inline constexpr Rgba boardEdge{85, 96, 208, 255};

// Lane tints for ui/lane_column.svg (a white sprite): normal and during the start blink.
inline constexpr Rgba laneDefault{52, 60, 138, 255};
inline constexpr Rgba laneHighlight{98, 112, 230, 255};

// Panels (ui/panel.svg carries these itself; plain rects and rows use them).
inline constexpr Rgba panel{244, 242, 254, 255};
inline constexpr Rgba panelWell{220, 216, 245, 255};
inline constexpr Rgba panelEdge{169, 162, 222, 255};
inline constexpr Rgba dimCover{12, 15, 46, 200};

// Buttons: face colour and the darker bottom edge, matching ui/button_*.svg. The tints are for
// ui/button_plain.svg and ui/button_round_plain.svg.
inline constexpr Rgba buttonPrimary{38, 179, 93, 255};
inline constexpr Rgba buttonPrimaryEdge{26, 127, 68, 255};
inline constexpr Rgba buttonSecondary{44, 120, 234, 255};
inline constexpr Rgba buttonSecondaryEdge{30, 79, 166, 255};
inline constexpr Rgba buttonDanger{232, 55, 74, 255};
inline constexpr Rgba buttonDangerEdge{166, 31, 47, 255};
inline constexpr Rgba buttonActive{255, 255, 255, 255};
inline constexpr Rgba buttonInactive{143, 146, 180, 255};

// Texts.
inline constexpr Rgba textLight{255, 255, 255, 255};
inline constexpr Rgba textDark{42, 39, 102, 255};
inline constexpr Rgba textMuted{124, 120, 174, 255};
inline constexpr Rgba textOnGold{122, 67, 0, 255};
inline constexpr Rgba textOutline{20, 22, 63, 170};
inline constexpr Rgba textScoreNotice{255, 243, 184, 255};

// Alerts and rewards.
inline constexpr Rgba warningRed{255, 59, 78, 255};
inline constexpr Rgba coinLight{255, 228, 122, 255};
inline constexpr Rgba coin{255, 194, 46, 255};
inline constexpr Rgba coinDark{217, 138, 0, 255};
inline constexpr Rgba gold{255, 176, 0, 255};

// Tints painted on stars, the policy confirm face and similar on/off images.
inline constexpr Rgba tintOn{255, 255, 255, 255};
inline constexpr Rgba tintOff{108, 111, 147, 255};

// Calendar day tints for ui/calendar_cell.svg.
inline constexpr Rgba calendarDay{255, 255, 255, 255};
inline constexpr Rgba calendarOtherMonth{158, 161, 200, 255};
inline constexpr Rgba calendarToday{159, 208, 255, 255};

// Confetti and merge-spark tints for the white particle sprites.
inline constexpr std::array<Rgba, 6> confetti{
    Rgba{255, 92, 108, 255}, Rgba{255, 194, 46, 255},  Rgba{76, 217, 138, 255},
    Rgba{58, 168, 255, 255}, Rgba{154, 107, 255, 255}, Rgba{255, 138, 208, 255},
};

// Main-mode block colours, indexed by log2(value): entry 1 is for 2, entry 10 for 1024.
// Hues walk round the wheel, light and dark in turn so that neighbours stand apart, and every
// entry keeps white numbers legible. Past 4096 the walk repeats in deeper, then brighter tones.
inline constexpr std::array<Rgba, 32> blockColors{
    Rgba{138, 146, 178, 255},  // unused
    Rgba{254, 81, 80, 255},    // 2
    Rgba{195, 91, 0, 255},     // 4
    Rgba{195, 139, 0, 255},    // 8
    Rgba{44, 150, 0, 255},     // 16
    Rgba{0, 177, 129, 255},    // 32
    Rgba{0, 143, 144, 255},    // 64
    Rgba{0, 165, 217, 255},    // 128
    Rgba{35, 117, 247, 255},   // 256
    Rgba{142, 130, 255, 255},  // 512
    Rgba{163, 77, 216, 255},   // 1024
    Rgba{224, 89, 201, 255},   // 2048
    Rgba{215, 46, 120, 255},   // 4096
    Rgba{178, 51, 0, 255},     // 8192
    Rgba{181, 94, 0, 255},     // 16K
    Rgba{184, 143, 0, 255},    // 32K
    Rgba{0, 161, 81, 255},     // 65K
    Rgba{0, 119, 101, 255},    // 131K
    Rgba{0, 152, 166, 255},    // 262K
    Rgba{0, 108, 165, 255},    // 524K
    Rgba{95, 118, 252, 255},   // 1048K
    Rgba{118, 63, 200, 255},   // 2097K
    Rgba{187, 82, 204, 255},   // 4194K
    Rgba{175, 26, 124, 255},   // 8388K
    Rgba{228, 64, 101, 255},   // 16777K
    Rgba{241, 94, 0, 255},     // 33554K
    Rgba{163, 100, 0, 255},    // 67108K
    Rgba{170, 147, 0, 255},    // 134217K
    Rgba{0, 139, 86, 255},     // 268435K
    Rgba{0, 171, 154, 255},    // 536870K
    Rgba{0, 131, 151, 255},    // 1073741K
    Rgba{0, 152, 251, 255},    // 2147483K
};

// Advance-mode block colours by block ID, matching blocks/adv_block_NN.svg.
inline constexpr std::array<Rgba, 20> advanceBlockColors{
    Rgba{138, 146, 178, 255},  // ID 0 (not dealt in play)
    Rgba{232, 72, 92, 255},    // ID 1
    Rgba{240, 138, 36, 255},   // ID 2
    Rgba{233, 184, 36, 255},   // ID 3
    Rgba{148, 193, 58, 255},   // ID 4
    Rgba{46, 158, 79, 255},    // ID 5
    Rgba{26, 173, 160, 255},   // ID 6
    Rgba{44, 139, 214, 255},   // ID 7
    Rgba{62, 88, 214, 255},    // ID 8
    Rgba{122, 76, 212, 255},   // ID 9
    Rgba{176, 76, 200, 255},   // ID 10
    Rgba{224, 82, 159, 255},   // ID 11
    Rgba{163, 48, 74, 255},    // ID 12
    Rgba{138, 90, 42, 255},    // ID 13
    Rgba{94, 106, 124, 255},   // ID 14
    Rgba{27, 107, 103, 255},   // ID 15
    Rgba{184, 134, 11, 255},   // ID 16
    Rgba{194, 58, 43, 255},    // ID 17
    Rgba{43, 60, 140, 255},    // ID 18
    Rgba{230, 184, 0, 255},    // ID 19
};

}  // namespace dl::palette
