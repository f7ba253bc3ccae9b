/*
 * Evaluates a quadratic Bezier curve and stores evenly spaced values of t in `positions`.
 */
#include "main_mode/bezier_curve.h"

#include "platform/core/node.h"

namespace dl {

void BezierCurve::OnCreate() {}

void BezierCurve::OnDestroy() {}

Vec2 BezierCurve::CaculateQuadraticBezierPoint(float t, Vec2 p0, Vec2 p1, Vec2 p2) {
    // The weights sum to 1: t = 0.5 gives 0.25, 0.5 and 0.25.
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

void BezierCurve::DrawQuadraticCurve(const Node& p0, const Node& p1, const Node& p2) {
    if (numPoints < 1) return;
    // Grows but does not shrink, so entries from numPoints onwards are not part of the curve.
    if (positions.size() < static_cast<size_t>(numPoints))
        positions.resize(static_cast<size_t>(numPoints));
    const Vec2 a = p0.position(), b = p1.position(), c = p2.position();
    // Starting at 1 leaves out p0 itself; with 10 points t runs from 0.1 to 1, ending on p2.
    for (int i = 1; i <= numPoints; ++i)
        positions[static_cast<size_t>(i - 1)] = CaculateQuadraticBezierPoint(
            static_cast<float>(i) / static_cast<float>(numPoints), a, b, c);
}

}  // namespace dl
