#pragma once
// How a colour looks to the common forms of colour blindness, and how far apart two colours look.

#include <cstdint>

namespace dl {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};

struct Lab {
    double L = 0, a = 0, b = 0;
};

enum class Deficiency { None, Protanopia, Deuteranopia, Tritanopia };

// sRGB colours through the full-severity dichromat matrices of Machado, Oliveira and Fernandes
// (2009), applied in linear light; distances are CIEDE2000 in CIELAB under D65.
class ColourVision {
public:
    static Rgb8 Simulate(Rgb8 colour, Deficiency deficiency);
    static Lab ToLab(Rgb8 colour);
    static double Ciede2000(const Lab& one, const Lab& other);
    static double Distance(Rgb8 one, Rgb8 other, Deficiency deficiency = Deficiency::None);
    // The contrast ratio of white text on this colour (1 to 21).
    static double ContrastWithWhite(Rgb8 colour);
    static const char* Name(Deficiency deficiency);
};

}  // namespace dl
