#pragma once
// A pointer to a component that reads as null once the component has been destroyed.

#include "platform/core/lifetime.h"

namespace dl {

template <typename T>
class LiveRef {
public:
    LiveRef() = default;
    LiveRef(T* target) { Set(target); }  // NOLINT: assigning a pointer is the point
    LiveRef& operator=(T* target) {
        Set(target);
        return *this;
    }

    T* get() const { return watch_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    void Set(T* target) {
        target_ = target;
        watch_ = target ? target->Watch() : LifetimeWatch{};
    }
    T* target_ = nullptr;
    LifetimeWatch watch_;
};

}  // namespace dl
