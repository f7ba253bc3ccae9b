#pragma once
// Object pool: takes instances of templates (reused when one was returned) and keeps the
// returned ones disabled for reuse.

#include <map>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/prefab.h"

namespace dl {

class Node;
class Scene;

class Pool {
public:
    explicit Pool(Scene& scene) : scene_(scene) {}

    // An instance of the template under parent at a world position, active. Its enable
    // handlers run after it has been placed.
    Node& Take(const Prefab& prefab, Node& parent, Vec2 worldPosition);
    // Deactivates the instance and keeps it for the next Take of its template.
    void Return(Node& instance);
    size_t Available(const std::string& prefabName) const;
    void Clear() { free_.clear(); }

private:
    Node& Holder();
    Scene& scene_;
    Node* holder_ = nullptr;
    std::map<std::string, std::vector<Node*>> free_;
};

}  // namespace dl
