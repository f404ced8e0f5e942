#pragma once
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

}  // namespace ll
