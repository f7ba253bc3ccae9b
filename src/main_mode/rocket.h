#pragma once
// The cannon's rocket: flies along its path point by point and announces its arrival.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class Rocket : public Behaviour {
public:
    static constexpr float kFlightSpeed = 250;  // world units per second

    bool isMoving = false;
    std::vector<Vec2> movementPath = std::vector<Vec2>(25);  // world positions
    int posIndex = 0;
    float speed = 50;  // not read by the flight

protected:
    void OnUpdate() override;
};

}  // namespace dl
