#include "platform/core/class_wide.h"

#include <map>
#include <vector>

namespace dl {

namespace {

// Function-local, so registrations from static members of any translation unit find it built.
std::map<int, std::function<void()>>& Registry() {
    static std::map<int, std::function<void()>> registry;
    return registry;
}

}  // namespace

void ClassWideState::ResetAll() {
    // A reset may create or drop state of its own; run over a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& [id, reset] : Registry()) ids.push_back(id);
    for (int id : ids) {
        auto it = Registry().find(id);
        if (it != Registry().end()) it->second();
    }
}

int ClassWideState::Register(std::function<void()> reset) {
    static int lastId = 0;
    Registry().emplace(++lastId, std::move(reset));
    return lastId;
}

void ClassWideState::Unregister(int id) {
    Registry().erase(id);
}

}  // namespace dl
