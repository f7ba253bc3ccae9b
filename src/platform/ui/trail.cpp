/*
 * Records a moving node's positions against a private clock and turns neighbouring points into
 * rotated, fading quads. OnLateUpdate advances the clock, drops expired points and adds one when
 * the node has moved far enough; AppendDrawItems only reads that state.
 */
#include "platform/ui/trail.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dl {

void Trail::Clear() {
    points_.clear();
}

void Trail::OnEnable() {
    // Start afresh where the node is now, not where it was when the trail went off.
    Clear();
    points_.push_back({node().position(), clock_});
}

void Trail::OnLateUpdate() {
    clock_ += Time::deltaTime();
    std::erase_if(points_, [this](const Point& p) { return clock_ - p.time > time; });
    const Vec2 here = node().position();
    // Once every point has expired, the current position is recorded even if the node stands
    // still, so the next segment has a start.
    if (points_.empty() || (here - points_.back().position).Length() >= minVertexDistance)
        points_.push_back({here, clock_});
}

void Trail::AppendDrawItems(std::vector<DrawItem>& out, int sortingOrder) const {
    if (points_.empty() || time <= 0) return;
    // The newest end follows the node itself, even between recorded points.
    std::vector<Point> path = points_;
    const Vec2 here = node().position();
    if ((here - path.back().position).Length() > 0) path.push_back({here, clock_});
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1].position, b = path[i].position;
        const Vec2 d = b - a;
        const float length = d.Length();
        if (length <= 0) continue;
        // Age is taken midway between the ends: with time 0.25 and ends 0.1 and 0.15 seconds old,
        // it is 0.125 and the fade 0.5.
        const double age = clock_ - (path[i - 1].time + path[i].time) / 2;
        const float fade = std::clamp(1.f - static_cast<float>(age / time), 0.f, 1.f);
        DrawItem item;
        item.kind = DrawItem::Kind::Quad;
        const float degrees = std::atan2(d.y, d.x) * 180.f / 3.14159265358979f;
        item.world = Affine::Make((a + b) / 2, degrees, {1, 1});
        // Centred on the origin, because the transform puts the origin at the segment's midpoint.
        item.local = {-length / 2, -width / 2, length, width};
        item.color = color.WithAlpha(color.a * fade);
        item.sortingOrder = sortingOrder;
        out.push_back(item);
    }
}

}  // namespace dl
