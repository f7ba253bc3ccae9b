/*
 * Moves the rocket towards its current path point each frame and, once the last is reached, has
 * the board remove the target and returns the node to the pool.
 */
#include "main_mode/rocket.h"

#include <cmath>

#include "main_mode/game_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace dl {

void Rocket::OnUpdate() {
    if (!isMoving) return;
    if (posIndex < static_cast<int>(movementPath.size())) {
        const Vec2 from = node().position();
        const Vec2 to = movementPath[static_cast<size_t>(posIndex)];
        const Vec2 delta = to - from;
        const float distance = delta.Length();
        const float step = kFlightSpeed * Time::deltaTime();
        // With no distance there is no direction, so the old angle stays; flying straight up gives
        // 90 - 90 = 0.
        if (distance > 0)
            node().SetLocalRotation(std::atan2(delta.y, delta.x) * 180.f / 3.14159265f - 90.f);
        node().SetPosition(distance <= step ? to : from + delta * (step / distance));
        // Movement left over at a point is dropped, so a frame passes at most one point.
        if (distance <= step) ++posIndex;
    }
    if (posIndex < static_cast<int>(movementPath.size())) return;
    isMoving = false;
    // The board the rocket flies over takes its target away.
    if (GameController* board = node().GetInParent<GameController>())
        board->powerUps().OnCannoDone();
    scene().pool().Return(node());
}

}  // namespace dl
