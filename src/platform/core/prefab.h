#pragma once
// A template of nodes: a named function that builds one instance under a fresh root node.
// The scene instantiates it; the pool reuses its instances.

#include <functional>
#include <string>

namespace dl {

class Node;

struct Prefab {
    std::string name;
    std::function<void(Node& root)> build;
};

}  // namespace dl
