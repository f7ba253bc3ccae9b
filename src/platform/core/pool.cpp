/*
 * Keeps returned instances in one free list per template name, parked under an inactive holder
 * node, and hands them out again before building new ones. A tag component added on first creation
 * tells Return which list an instance belongs to.
 */
#include "platform/core/pool.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

namespace {
// Remembers which template an instance was made from.
class PooledInstance : public Component {
public:
    explicit PooledInstance(std::string name) : prefabName(std::move(name)) {}
    std::string prefabName;
};
}  // namespace

// Made on first use and again if the old holder was destroyed. Being inactive, it keeps whatever
// is parked below it inactive too.
Node& Pool::Holder() {
    if (!holder_ || holder_->destroyed()) {
        holder_ = &scene_.CreateNode("Pool");
        holder_->SetActive(false);
    }
    return *holder_;
}

Node& Pool::Take(const Prefab& prefab, Node& parent, Vec2 worldPosition) {
    auto& list = free_[prefab.name];
    std::erase_if(list, [](Node* n) { return n->destroyed(); });
    Node* n = nullptr;
    if (!list.empty()) {
        // The instance returned last is reused first.
        n = list.back();
        list.pop_back();
        n->SetParent(parent, false);
    } else {
        n = &scene_.Instantiate(prefab, parent, false);
        n->Add<PooledInstance>(prefab.name);
    }
    n->SetActive(false);
    n->SetPosition(worldPosition);
    n->SetActive(true);
    return *n;
}

// A node that did not come from Take has no tag and is ignored. Deactivation comes before the
// move, so OnDisable still runs under the old parent.
void Pool::Return(Node& instance) {
    auto* tag = instance.Get<PooledInstance>();
    if (!tag || instance.destroyed()) return;
    auto& list = free_[tag->prefabName];
    if (std::find(list.begin(), list.end(), &instance) != list.end()) return;  // returned twice
    instance.SetActive(false);
    instance.SetParent(Holder(), false);
    list.push_back(&instance);
}

size_t Pool::Available(const std::string& prefabName) const {
    auto it = free_.find(prefabName);
    return it == free_.end() ? 0 : it->second.size();
}

}  // namespace dl
