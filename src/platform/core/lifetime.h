#pragma once
// A token that watchers can observe to learn whether its owner still exists.

#include <memory>

namespace dl {

using LifetimeWatch = std::weak_ptr<const char>;

class Lifetime {
public:
    LifetimeWatch Watch() const { return token_; }
    // Ends the lifetime early, e.g. when an object is marked for destruction.
    void End() { token_.reset(); }
    bool Alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

}  // namespace dl
