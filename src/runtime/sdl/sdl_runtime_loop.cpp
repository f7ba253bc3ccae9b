// The desktop's frame loop: it owns the thread and sleeps between frames (the browser build has
// its own, driven by the page).
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/log.h"
#include "runtime/sdl/sdl_runtime.h"

namespace dl {

int64_t SdlRuntime::Run(Scene& scene, int64_t maxFrames, const std::function<bool()>& shouldQuit) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    uint64_t deadline = last;
    int64_t frames = 0;
    int quietFrames = 0;  // frames in a row that painted nothing
    float delta = 1.f / static_cast<float>(std::max(1, Time::targetFrameRate()));
    while (maxFrames < 0 || frames < maxFrames) {
        if (shouldQuit && shouldQuit()) break;
        const int64_t paintedBefore = framesPainted_;
        if (!Frame(scene, delta)) break;
        ++frames;
        if (frames == maxFrames) break;  // the last one: no waiting for a next
        quietFrames = framesPainted_ > paintedBefore ? 0 : quietFrames + 1;

        // Sleep until this frame's slot is over; with vsync the present has mostly waited already.
        // A screen that has stood still for a moment is looked at less often, but any input
        // wakes it at once, and the first frame that paints brings the full rate back.
        const bool idle = quietFrames >= kIdleAfterFrames;
        const double slot = NextFrameIn(quietFrames, Time::targetFrameRate(),
                                        idle ? scene.SecondsToNextTimer() : 0);
        const uint64_t period = static_cast<uint64_t>(frequency * slot);
        // A step that a timer asks for counts from this frame's start, not from the schedule.
        deadline = idle ? std::min(deadline + period, last + period) : deadline + period;
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            const double ms = static_cast<double>(deadline - now) * 1000.0 / frequency;
            // Whole milliseconds, rounded up: a frame never starts before its slot.
            const int wait = static_cast<int>(std::ceil(ms));
            if (idle && waitsForInput_) {
                if (SDL_WaitEventTimeout(nullptr, wait) == 1)
                    deadline = SDL_GetPerformanceCounter();  // woken by input: step now
            } else {
                SDL_Delay(static_cast<Uint32>(wait));
            }
            now = SDL_GetPerformanceCounter();
        } else if (now - deadline > period) {
            deadline = now;  // fell behind: start the schedule again instead of rushing to catch up
        }
        delta = static_cast<float>(
            std::min(kMaxFrameSeconds, static_cast<double>(now - last) / frequency));
        last = now;
    }
    Log::Debug("Ran " + std::to_string(frames) + " frames, painted " +
               std::to_string(framesPainted_));
    return frames;
}

}  // namespace dl
