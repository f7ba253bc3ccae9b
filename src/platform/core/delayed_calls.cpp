/*
 * Holds callbacks against a clock that moves only in Step, which runs them in order of due time.
 * After and Every append entries to calls_, Cancel and Clear merely flag them, and Step drops
 * flagged and ownerless entries once its loop ends.
 */
#include "platform/core/delayed_calls.h"

#include <algorithm>
#include <limits>

namespace dl {

namespace {
// Floating steps of 1/60 s must reach round delays such as 0.15 s on time.
constexpr double kEpsilon = 1e-7;
}  // namespace

DelayedCallId DelayedCalls::After(LifetimeWatch owner, float seconds,
                                  std::function<void()> callback) {
    return Every(std::move(owner), seconds, 0, std::move(callback));
}

DelayedCallId DelayedCalls::Every(LifetimeWatch owner, float firstDelay, float interval,
                                  std::function<void()> callback) {
    const DelayedCallId id = ++lastId_;
    calls_.push_back({id, std::move(owner), now_ + std::max(0.f, firstDelay),
                      std::max(0.f, interval), std::move(callback), false, step_});
    return id;
}

void DelayedCalls::Cancel(DelayedCallId id) {
    for (auto& c : calls_)
        if (c.id == id) c.cancelled = true;
}

void DelayedCalls::Clear() {
    for (auto& c : calls_) c.cancelled = true;
}

bool DelayedCalls::Pending(DelayedCallId id) const {
    for (const auto& c : calls_)
        if (c.id == id && !c.cancelled && !c.owner.expired()) return true;
    return false;
}

size_t DelayedCalls::Count() const {
    size_t n = 0;
    for (const auto& c : calls_) n += (!c.cancelled && !c.owner.expired()) ? 1 : 0;
    return n;
}

double DelayedCalls::SecondsToNext() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& c : calls_)
        if (!c.cancelled && !c.owner.expired()) next = std::min(next, c.dueAt - now_);
    return std::max(0.0, next);
}

void DelayedCalls::Step(double realSeconds) {
    now_ += realSeconds;
    ++step_;
    // Run due calls one at a time, earliest first; a callback may add or cancel calls.
    for (;;) {
        Call* next = nullptr;
        for (auto& c : calls_) {
            // A call made between steps is eligible once Step has raised the counter. Without this
            // test, a callback that schedules itself again with zero delay would keep the loop
            // running forever.
            if (c.cancelled || c.owner.expired() || c.bornStep >= step_) continue;
            if (c.dueAt <= now_ + kEpsilon && (!next || c.dueAt < next->dueAt)) next = &c;
        }
        if (!next) break;
        // Copied because the callback may add a call and reallocate calls_, which would destroy
        // the function while it runs.
        std::function<void()> callback = next->callback;
        if (next->interval > 0) {
            // Counting from the due time, not from now_, keeps the beat and catches up: with a 0.1
            // s interval, one 0.35 s step runs the call three times.
            next->dueAt += next->interval;
        } else {
            next->cancelled = true;
        }
        callback();
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || c.owner.expired(); });
}

}  // namespace dl
