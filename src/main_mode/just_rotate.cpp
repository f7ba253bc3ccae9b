/*
 * Each late update advances three tracked angles along the chosen axis, but passes only the z part
 * to the node.
 */
#include "main_mode/just_rotate.h"

#include "platform/core/node.h"
#include "platform/core/time.h"

namespace dl {

void JustRotate::OnEnable() {
    switch (rotateAxis) {
        case RotateAxis::X:
            rotateDirection = {1, 0, 0};
            break;
        case RotateAxis::Y:
            rotateDirection = {0, 1, 0};
            break;
        case RotateAxis::Z:
            rotateDirection = {0, 0, 1};
            break;
        default:
            break;
    }
    // Starts from the node's present turn, so z continues after a re-enable while x and y restart
    // at 0.
    euler_ = {0, 0, node().localRotation()};
}

void JustRotate::OnLateUpdate() {
    if (!canRotate) return;
    const float step = speed * Time::deltaTime();
    euler_.x += rotateDirection.x * step;
    euler_.y += rotateDirection.y * step;
    euler_.z += rotateDirection.z * step;
    // At speed 10, a 0.02 s frame adds 0.2 degrees.
    node().SetLocalRotation(node().localRotation() + rotateDirection.z * step);
}

}  // namespace dl
