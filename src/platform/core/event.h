#pragma once
// Multicast event. Handlers run in subscription order; subscribing or
// unsubscribing while the event is being raised is safe: a handler removed
// during a call is not called afterwards, one added during a call waits for
// the next raise.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dl {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler handler) {
        const Id id = ++lastId_;
        entries_->push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Unsubscribe(Id id) {
        for (auto& e : *entries_)
            if (e.id == id) e.handler.reset();
        Compact();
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

}  // namespace dl
