#pragma once
// Easing curves by their standard names. Every curve maps 0 to 0 and 1 to 1 exactly.

namespace dl {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InBack, OutBack, InOutSine };

// The curve tweens use when none is named.
constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace dl
