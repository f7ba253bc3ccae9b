#pragma once
// Class-wide (static) state that registers its own reset, so a scene teardown clears all of it
// and the next scene starts from the initial values, however many classes have such state.
//
//     static inline ClassWide<bool> isGamePause{false};   // a value, back to false on reset
//     static inline ClassWideEvent<> actionOnGameOver;    // an event, handlers dropped on reset
//     static inline ClassWideReset extra{[] { ... }};      // anything else
//
// ClassWideState::ResetAll() runs every registered reset (the app's teardown and the tests'
// fixtures call it once).

#include <functional>
#include <utility>

namespace dl {

class ClassWideState {
public:
    static void ResetAll();

private:
    friend class ClassWideReset;
    static int Register(std::function<void()> reset);
    static void Unregister(int id);
};

// Runs its function on every ClassWideState::ResetAll while it lives.
class ClassWideReset {
public:
    explicit ClassWideReset(std::function<void()> reset)
        : id_(ClassWideState::Register(std::move(reset))) {}
    ~ClassWideReset() { ClassWideState::Unregister(id_); }
    ClassWideReset(const ClassWideReset&) = delete;
    ClassWideReset& operator=(const ClassWideReset&) = delete;

private:
    int id_;
};

// A class-wide value that returns to its initial value on reset. Reads convert to the value;
// assignment sets it.
template <typename T>
class ClassWide {
public:
    ClassWide() : ClassWide(T{}) {}
    explicit ClassWide(T initial)
        : value_(initial), initial_(std::move(initial)), reset_([this] { value_ = initial_; }) {}
    ClassWide(const ClassWide&) = delete;
    ClassWide& operator=(const ClassWide&) = delete;

    ClassWide& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    T& get() { return value_; }
    T& operator->() { return value_; }  // for pointers and pointer-like members

private:
    T value_;
    T initial_;
    ClassWideReset reset_;
};

}  // namespace dl
