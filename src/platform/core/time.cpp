/*
 * Advances the real and the scaled clock together, one frame per call.
 */
#include "platform/core/time.h"

namespace dl {

// The target frame rate survives a reset.
void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
}

void Time::BeginFrame(float realDelta) {
    unscaledDeltaTime_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    unscaledTime_ += realDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace dl
