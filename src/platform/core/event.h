#pragma once
// Multicast event. Handlers run in subscription order; joining or leaving while the event is
// being raised is safe: a handler removed during a call is not called afterwards, one added
// during a call waits for the next raise.
//
// The one way to join: keep the Subscription that Join returns as a member of the component
// that listens. It leaves the event when it is destroyed (with its component) or reset, so no
// component unsubscribes by hand:
//
//     Subscription onGameOver_ = GameManager::actionOnGameOver.Join([this] { Show(); });
//
// Wiring that the scene's builder makes between two authored parts is kept by the listening
// node: `panel.Keep(button.onClick.Join(...))` (platform/core/node.h). There is no other way to
// join: no ids kept by hand, no join that never leaves.
//
// ClassWideEvent is the event for class-wide (static) members: a scene teardown clears it.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/class_wide.h"

namespace dl {

// A move-only membership in one event; leaving happens when it is destroyed or reset.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> leave) : leave_(std::move(leave)) {}
    Subscription(Subscription&& o) noexcept : leave_(std::exchange(o.leave_, {})) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            leave_ = std::exchange(o.leave_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (leave_) std::exchange(leave_, {})();
    }
    bool Joined() const { return static_cast<bool>(leave_); }

private:
    std::function<void()> leave_;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Joins the event for as long as the returned subscription lives. The subscription may
    // outlive the event: leaving a destroyed event does nothing.
    [[nodiscard]] Subscription Join(Handler handler) {
        const Id id = Subscribe(std::move(handler));
        std::weak_ptr<std::vector<Entry>> entries = entries_;
        return Subscription([entries, id] {
            if (auto list = entries.lock())
                for (auto& e : *list)
                    if (e.id == id) e.handler.reset();
        });
    }

    void Clear() {
        for (auto& e : *entries_) e.handler.reset();
        Compact();
    }
    bool HasSubscribers() const {
        for (const auto& e : *entries_)
            if (e.handler) return true;
        return false;
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : *entries_) n += e.handler ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++depth_;
        // Snapshot the ids so handlers added during the call wait for the next raise.
        const size_t count = entries_->size();
        for (size_t i = 0; i < count && i < entries_->size(); ++i) {
            std::shared_ptr<Handler> h = (*entries_)[i].handler;
            if (h) (*h)(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    Id Subscribe(Handler handler) {
        const Id id = ++lastId_;
        entries_->push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(*entries_, [](const Entry& e) { return !e.handler; });
    }

    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    Id lastId_ = 0;
    int depth_ = 0;
};

// An event that is class-wide state: every handler is dropped when a scene is torn down.
template <typename... Args>
class ClassWideEvent : public Event<Args...> {
public:
    ClassWideEvent() : reset_([this] { this->Clear(); }) {}

private:
    ClassWideReset reset_;
};

}  // namespace dl
