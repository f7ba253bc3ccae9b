#pragma once
// Timed routines: C++20 coroutines that wait for scaled seconds, the next frame or the end
// of the frame. A routine is started by a behaviour, runs at once up to its first wait, and
// is resumed by the scene at the points of the frame that its wait names.
//
// The one way to write a multi-step effect (several timed steps, a wait for a panel, a step
// that depends on the one before): one routine, started with Behaviour::StartRoutine on the
// behaviour that owns the effect. It stops when that behaviour's node is deactivated or
// destroyed, so no step checks whether its owner is still there:
//
//     Routine Board::Sweep() {
//         tweens.Scale(fx, 1, 0.25f);
//         co_await WaitSeconds{0.25f};
//         ClearLane();
//     }
//     round.StartRoutine(Sweep());   // a restart destroys the round and the sweep with it
//
// Something that belongs to a part of the game with its own life (a round, say) is owned by a
// behaviour that stands for that part, on its own node.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/lifetime.h"

namespace dl {

using RoutineId = uint64_t;

enum class RoutineWait { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double remaining = 0;
        int64_t frameRequested = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Awaitables: co_await WaitSeconds{0.15f}; co_await NextFrame{}; co_await EndOfFrame{};
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

// The scheduler the scene steps; routines are owned by a lifetime (their behaviour).
class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;
    ~Routines();

    RoutineId Start(LifetimeWatch owner, const void* ownerKey, Routine routine);
    void Stop(RoutineId id);
    void StopOwner(const void* ownerKey);
    void Clear();
    size_t Count() const;
    bool Running(RoutineId id) const;
    // Real seconds until the next routine waiting for seconds is due, at this time scale
    // (0 if one is due now); infinity if none waits for the clock. A routine waiting for a
    // frame is not counted: it is resumed on whichever frame comes.
    double SecondsToNext(float timeScale) const;

    // After the updates: routines waiting for seconds or the next frame.
    void ResumeAfterUpdate(double scaledDelta, double realDelta);
    // After drawing: routines waiting for the end of the frame.
    void ResumeEndOfFrame();

private:
    struct Entry {
        RoutineId id;
        LifetimeWatch owner;
        const void* ownerKey;
        Routine::Handle handle;
        bool stopped = false;
    };
    void Resume(size_t index);
    void Compact();

    std::vector<Entry> entries_;
    RoutineId lastId_ = 0;
    int depth_ = 0;
};

}  // namespace dl
