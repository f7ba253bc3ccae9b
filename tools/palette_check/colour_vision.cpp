/*
 * Decodes 8-bit sRGB colours to linear light and takes them from there either to the colour a
 * dichromat sees or to CIELAB, where two colours can be compared. Distance chains the parts: both
 * colours go through Simulate, then ToLab, then Ciede2000, so the simulated colours are rounded to
 * 8 bits before they are measured. The functions work from their arguments and constant tables
 * alone, so they can be called in any order.
 */
#include "palette_check/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace dl {

namespace {

constexpr double kPi = 3.14159265358979323846;

double ToLinear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t ToChannel(double linear) {
    // The matrices have negative entries, so a result can leave 0 to 1: pure red under kProtanopia
    // gives -0.003882 for blue. Without the clamp such a value would not fit the unsigned channel.
    const double l = std::clamp(linear, 0.0, 1.0);
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(c * 255));
}

using Matrix = double[3][3];

// Severity 1.0 of each form.
constexpr Matrix kProtanopia = {{0.152286, 1.052583, -0.204868},
                                {0.114503, 0.786281, 0.099216},
                                {-0.003882, -0.048116, 1.051998}};
constexpr Matrix kDeuteranopia = {{0.367322, 0.860646, -0.227968},
                                  {0.280085, 0.672501, 0.047413},
                                  {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritanopia = {{1.255528, -0.076749, -0.178779},
                                {-0.078411, 0.930809, 0.147602},
                                {0.004733, 0.691367, 0.303900}};

// The two branches meet at e, where both give 6/29. The straight part has a finite slope near
// zero, and t = 0 gives 16/116, which makes L exactly 0 for black in ToLab.
double LabF(double t) {
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
}

double Degrees(double radians) {
    return radians * 180 / kPi;
}

double Radians(double degrees) {
    return degrees * kPi / 180;
}

}  // namespace

Rgb8 ColourVision::Simulate(Rgb8 colour, Deficiency deficiency) {
    const Matrix* m = nullptr;
    switch (deficiency) {
        case Deficiency::Protanopia:
            m = &kProtanopia;
            break;
        case Deficiency::Deuteranopia:
            m = &kDeuteranopia;
            break;
        case Deficiency::Tritanopia:
            m = &kTritanopia;
            break;
        // Returns the input untouched, so m points at a matrix for the other three values.
        case Deficiency::None:
            return colour;
    }
    const double in[3] = {ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
    double out[3];
    // Each matrix row sums to 1 within rounding, so greys and white keep their colour and only the
    // differences between channels are remixed.
    for (int row = 0; row < 3; ++row)
        out[row] = (*m)[row][0] * in[0] + (*m)[row][1] * in[1] + (*m)[row][2] * in[2];
    return {ToChannel(out[0]), ToChannel(out[1]), ToChannel(out[2])};
}

Lab ColourVision::ToLab(Rgb8 colour) {
    const double r = ToLinear(colour.r), g = ToLinear(colour.g), b = ToLinear(colour.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Dividing by the white point brings white to about 1 on all three axes, hence L near 100 and
    // a and b near 0.
    const double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ColourVision::Ciede2000(const Lab& one, const Lab& other) {
    const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(other.a, other.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // g stretches the a axis for dull colours: it is 0.5 at zero chroma and falls towards 0 as the
    // mean chroma grows well past 25.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a, a2 = (1 + g) * other.a;
    const double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, other.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = Degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(one.b, a1), h2 = hue(other.b, a2);

    const double dL = other.L - one.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20. A grey has
    // no hue, so dh stays 0.
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2));

    const double lMean = (one.L + other.L) / 2;
    const double cMean = (cp1 + cp2) / 2;
    // When one colour is grey its hue is 0, so the plain sum is already the other colour's hue and
    // must not be halved.
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        // Hues more than 180 apart are averaged across the 0 mark: 350 and 10 give (360 - 360) / 2
        // = 0, not 180.
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) +
                     0.24 * std::cos(Radians(2 * hMean)) + 0.32 * std::cos(Radians(3 * hMean + 6)) -
                     0.20 * std::cos(Radians(4 * hMean - 63));
    // A bell curve that peaks at 30 degrees for hue 275. Through rt it ties the chroma and hue
    // terms together for strong blues and fades out for other hues.
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cMeanP7 = std::pow(cMean, 7);
    const double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7)));
    const double lShift = std::pow(lMean - 50, 2);
    const double sl = 1 + 0.015 * lShift / std::sqrt(20 + lShift);
    const double sc = 1 + 0.045 * cMean;
    const double sh = 1 + 0.015 * cMean * t;
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double ColourVision::Distance(Rgb8 one, Rgb8 other, Deficiency deficiency) {
    return Ciede2000(ToLab(Simulate(one, deficiency)), ToLab(Simulate(other, deficiency)));
}

double ColourVision::ContrastWithWhite(Rgb8 colour) {
    const double y =
        0.2126 * ToLinear(colour.r) + 0.7152 * ToLinear(colour.g) + 0.0722 * ToLinear(colour.b);
    // Black has y = 0 and gives 1.05 / 0.05 = 21; white has y = 1 and gives 1.
    return 1.05 / (y + 0.05);
}

const char* ColourVision::Name(Deficiency deficiency) {
    switch (deficiency) {
        case Deficiency::Protanopia:
            return "protanopia";
        case Deficiency::Deuteranopia:
            return "deuteranopia";
        case Deficiency::Tritanopia:
            return "tritanopia";
        case Deficiency::None:
            break;
    }
    return "normal vision";
}

}  // namespace dl
