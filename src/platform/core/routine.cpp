/*
 * Schedules coroutines by what their promises say they wait for. Each awaitable writes its wait
 * into the promise, and the two resume passes scan the entries and continue those that are due.
 * Stopping a routine just marks its entry; Compact destroys the coroutine later, when no routine
 * is running. That lets a routine stop itself or its owner, or start others, from inside its own
 * body.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <limits>

#include "platform/core/time.h"

namespace dl {

namespace {
// Absorbs rounding, which would otherwise cost an extra frame. A wait of 0.1f is stored as about
// 0.1000000015, so ten steps of 0.01 leave about 1.5e-9 rather than zero.
constexpr double kEpsilon = 1e-7;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::NextFrame;
    h.promise().frameRequested = Time::frameCount();
}

// Waits count from the frame after the one they start in.
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Seconds;
    h.promise().remaining = seconds;
    h.promise().frameRequested = Time::frameCount();
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::SecondsRealtime;
    h.promise().remaining = seconds;
    h.promise().frameRequested = Time::frameCount();
}

Routines::~Routines() {
    Clear();
    Compact();
}

// Takes the coroutine over from the Routine. An empty one yields 0, which is no valid id since ids
// start at 1. The entry is stored before the first run, so a StopOwner made during that run finds
// it.
RoutineId Routines::Start(LifetimeWatch owner, const void* ownerKey, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const RoutineId id = ++lastId_;
    entries_.push_back({id, std::move(owner), ownerKey, h});
    // Run at once up to the first wait, like a plain call.
    Resume(entries_.size() - 1);
    return id;
}

void Routines::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
    Compact();
}

void Routines::StopOwner(const void* ownerKey) {
    for (auto& e : entries_)
        if (e.ownerKey == ownerKey) e.stopped = true;
    Compact();
}

void Routines::Clear() {
    for (auto& e : entries_) e.stopped = true;
    Compact();
}

size_t Routines::Count() const {
    size_t n = 0;
    for (const auto& e : entries_) n += (!e.stopped && !e.handle.done()) ? 1 : 0;
    return n;
}

bool Routines::Running(RoutineId id) const {
    for (const auto& e : entries_)
        if (e.id == id) return !e.stopped && !e.handle.done() && !e.owner.expired();
    return false;
}

// Scaled waits are converted to real time: 1 second left at scale 0.5 is 2 real seconds. At scale
// 0 they cannot come due and are left out.
double Routines::SecondsToNext(float timeScale) const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (e.stopped || e.handle.done() || e.owner.expired()) continue;
        const auto& p = e.handle.promise();
        if (p.wait == RoutineWait::SecondsRealtime)
            next = std::min(next, p.remaining);
        else if (p.wait == RoutineWait::Seconds && timeScale > 0)
            next = std::min(next, p.remaining / timeScale);
    }
    return std::max(0.0, next);
}

void Routines::Resume(size_t index) {
    Entry& e = entries_[index];
    if (e.stopped || e.owner.expired()) {
        e.stopped = true;
        return;
    }
    Routine::Handle h = e.handle;
    // Cleared first because the coroutine sets its next wait while it runs. The depth count around
    // the resume keeps Compact from destroying a coroutine that is still executing.
    h.promise().wait = RoutineWait::None;
    ++depth_;
    h.resume();
    --depth_;
    // entries_ may have grown during the resume; look the entry up again by handle.
    if (h.done())
        for (auto& x : entries_)
            if (x.handle == h) x.stopped = true;
}

void Routines::ResumeAfterUpdate(double scaledDelta, double realDelta) {
    // Routines started during the pass lie beyond this count and are not visited. Entries cannot
    // vanish meanwhile, as Compact does nothing while a routine runs.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped) continue;
        if (e.owner.expired()) {
            e.stopped = true;
            continue;
        }
        auto& p = e.handle.promise();
        bool due = false;
        // A wait begun in this frame is not charged with this frame's delta. With deltas of 0.05,
        // WaitSeconds{0.1f} begun in frame 5 drops to 0.05 in frame 6 and is due in frame 7.
        if (p.frameRequested == Time::frameCount() && p.wait != RoutineWait::EndOfFrame) continue;
        switch (p.wait) {
            case RoutineWait::Seconds:
                p.remaining -= scaledDelta;
                due = p.remaining <= kEpsilon;
                break;
            case RoutineWait::SecondsRealtime:
                p.remaining -= realDelta;
                due = p.remaining <= kEpsilon;
                break;
            case RoutineWait::NextFrame:
                due = Time::frameCount() > p.frameRequested;
                break;
            default:
                break;
        }
        if (due) Resume(i);
    }
    Compact();
}

// A routine that waits for the end of the frame again while being resumed has already been passed,
// so it continues in the next frame.
void Routines::ResumeEndOfFrame() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.stopped && e.handle.promise().wait == RoutineWait::EndOfFrame) Resume(i);
    }
    Compact();
}

// With depth_ above zero the marked entries stay until a later call made outside any routine.
void Routines::Compact() {
    if (depth_ > 0) return;
    for (auto& e : entries_)
        if (e.stopped && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace dl
