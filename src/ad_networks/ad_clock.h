#pragma once
// The clock the ad networks wait on: real-time delayed calls of the running scene, so a test
// that steps the scene steps the networks too.

#include <functional>

#include "platform/core/lifetime.h"

namespace dl {

class AdClock {
public:
    // Runs callback after `seconds` of real time unless its owner is gone first. False (with a
    // warning) when no scene is running: the callback is dropped.
    static bool After(LifetimeWatch owner, float seconds, std::function<void()> callback);
};

}  // namespace dl
