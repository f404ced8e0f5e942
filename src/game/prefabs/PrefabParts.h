#pragma once
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"

namespace ll {

// A template's root, inactive so its components first wake at spawn, in place.
inline Node* PrefabRoot(Scene& scene, const char* name) {
    Node* root = scene.CreateNode(name);
    root->SetActive(false);
    return root;
}

// A child node drawing one sprite on a sorting layer and order.
inline SpriteRenderer* PrefabArt(Scene& scene, Node* parent, const char* name, const char* sprite,
                                 const char* layer, int order, Vec2 pos = {}) {
    Node* n = scene.CreateNode(name, parent);
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>(sprite);
    r->SetSortingLayer(layer);
    r->sortingOrder = order;
    return r;
}

struct AnimatorController;

// The controller `name` from the animation folder animDir (its clips and
// controllers read once per folder for the process: controllers are shared and
// read-only); null with an error line naming `kind` when it is missing.
std::shared_ptr<const AnimatorController> PrefabController(const std::string& animDir,
                                                           const std::string& name, const char* kind);

}  // namespace ll
