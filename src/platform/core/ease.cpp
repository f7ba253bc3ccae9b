/*
 * Maps progress t to an eased value through one closed formula per curve, without state.
 */
#include "platform/core/ease.h"

#include <cmath>

namespace dl {

namespace {
constexpr float kBack = 1.70158f;  // the usual overshoot of the back curves
constexpr float kPi = 3.14159265358979f;
}  // namespace

float Evaluate(Ease ease, float t) {
    // Outside 0..1 the result is pinned, and the exact ends do not depend on rounding in the
    // formulas below.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InBack:
            // Dips below zero first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

}  // namespace dl
