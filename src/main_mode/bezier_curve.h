#pragma once
// Samples a quadratic curve through three objects' positions: the path of the rocket.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"
#include "platform/core/single_instance.h"

namespace dl {

class Node;

class BezierCurve : public Behaviour, public SingleInstance<BezierCurve> {
public:
    int numPoints = 10;
    std::vector<Vec2> positions = std::vector<Vec2>(50);
    bool check = false;

    // positions[i - 1] = B(i / numPoints) for i = 1..numPoints, on the objects' world positions.
    void DrawQuadraticCurve(const Node& p0, const Node& p1, const Node& p2);
    static Vec2 CaculateQuadraticBezierPoint(float t, Vec2 p0, Vec2 p1, Vec2 p2);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
