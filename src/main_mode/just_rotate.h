#pragma once
// Keeps a decoration spinning about one of its local axes.

#include "main_mode/rotate_axis.h"
#include "platform/core/behaviour.h"

namespace dl {

// Three-axis Euler angles; the board is flat, so only the z turn shows on screen.
class JustRotate : public Behaviour {
public:
    struct Vec3 {
        float x = 0, y = 0, z = 0;
        bool operator==(const Vec3&) const = default;
    };

    RotateAxis rotateAxis = RotateAxis::Z;
    bool canRotate = true;
    float speed = 10;        // degrees per second
    Vec3 rotateDirection{};  // unit vector of the axis, set when enabled

    const Vec3& eulerAngles() const { return euler_; }

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    Vec3 euler_{};
};

}  // namespace dl
