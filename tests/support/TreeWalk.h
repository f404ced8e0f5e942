#pragma once
// Looking through a node tree the way a test asks about it: every node
// under a root, the live ones of a name, the components of a type.
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace ll::test {

// `root` and everything under it, active or not, parents before children.
inline std::vector<Node*> Descendants(Node* root) {
    std::vector<Node*> out{root};
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t c = 0; c < out[i]->childCount(); ++c) out.push_back(out[i]->child(c));
    return out;
}
inline std::vector<Node*> Descendants(const Scene& scene) {
    return Descendants(scene.rootNode());
}

// The nodes named `name` under `root` that are active in the hierarchy (for a
// pooled template: the instances out of their pool).
inline std::vector<Node*> LiveNamed(Node* root, std::string_view name) {
    std::vector<Node*> out;
    for (Node* n : Descendants(root))
        if (n->name() == name && n->activeInHierarchy()) out.push_back(n);
    return out;
}
inline int CountLive(const Scene& scene, std::string_view name) {
    return static_cast<int>(LiveNamed(scene.rootNode(), name).size());
}
inline Node* FindLive(const Scene& scene, std::string_view name) {
    std::vector<Node*> live = LiveNamed(scene.rootNode(), name);
    return live.empty() ? nullptr : live.front();
}

// Every component of type T under `root`, inactive nodes included.
template <typename T>
std::vector<T*> ComponentsUnder(const Node* root) {
    std::vector<T*> out;
    root->GetComponentsInChildren<T>(out, true);
    return out;
}

// The T on the first node named `name` under `root` (at any depth), or nullptr.
template <typename T>
T* ComponentNamed(const Node* root, std::string_view name) {
    Node* n = root->FindDeep(name);
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace ll::test
