#pragma once
// Delayed and repeating calls in real time (they ignore the time scale). Each is bound
// to an owner: an owner that is gone never gets its callback.
//
// Game code makes them through its behaviour, Behaviour::Delay / Repeat, so they are owned by
// that behaviour and die with it; it never passes a watch of its own nor checks in the callback
// whether something still exists. A single step later is a Delay; several timed steps are one
// routine (platform/core/routine.h).

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/lifetime.h"

namespace dl {

using DelayedCallId = uint64_t;

class DelayedCalls {
public:
    DelayedCallId After(LifetimeWatch owner, float seconds, std::function<void()> callback);
    DelayedCallId Every(LifetimeWatch owner, float firstDelay, float interval,
                        std::function<void()> callback);
    void Cancel(DelayedCallId id);
    void Clear();
    bool Pending(DelayedCallId id) const;
    size_t Count() const;
    // Real seconds until the next call falls due (0 if one is due now); infinity if none waits.
    double SecondsToNext() const;

    // Advances by real seconds and runs the calls that are due, in the order they fall due.
    void Step(double realSeconds);

private:
    struct Call {
        DelayedCallId id;
        LifetimeWatch owner;
        double dueAt;
        double interval;  // 0: once
        std::function<void()> callback;
        bool cancelled = false;
        int64_t bornStep = 0;  // calls made during a step wait for the next one
    };
    std::vector<Call> calls_;
    double now_ = 0;
    DelayedCallId lastId_ = 0;
    int64_t step_ = 0;
};

}  // namespace dl
