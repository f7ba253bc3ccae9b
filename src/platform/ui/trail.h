#pragma once
// A fading ribbon behind a moving node: while active it records the node's world positions
// of the last `time` seconds and draws the path as quads of `width` world units that fade
// from `color` at the node to transparent at the oldest point. Turning it off clears it.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"

namespace dl {

class Trail : public Behaviour, public Drawable {
public:
    float time = 0.25f;  // seconds a point stays (scaled time)
    float width = 0.1f;  // world units
    Color color = Color::White();
    float minVertexDistance = 0.02f;  // world units the node must move before a new point

    void Clear();
    size_t pointCount() const { return points_.size(); }
    void AppendDrawItems(std::vector<DrawItem>& out, int sortingOrder) const override;

protected:
    void OnEnable() override;
    void OnDisable() override { Clear(); }
    void OnLateUpdate() override;

private:
    struct Point {
        Vec2 position;
        double time;
    };
    std::vector<Point> points_;
    double clock_ = 0;
};

}  // namespace dl
