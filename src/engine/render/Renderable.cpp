/*
 * Resolves sorting layer names to list positions and ties a renderer's enabled state to its
 * registration with the scene's RenderSystem. Renderers and sorting groups cache their index with
 * the generation it was found under, so a sort costs a string search only after a change.
 * Replacing the list raises the generation, and renaming a layer zeroes the cached one; both make
 * the next read search again.
 */
#include "engine/render/Renderable.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace ll {
namespace {
struct LayerTable {
    std::vector<std::string> names{"Background", "Default", "Foreground", "Effects", "WorldUI"};
    std::vector<std::string> reported;
    // Starts at 1 so that a cached generation of 0 does not match and forces a search.
    size_t generation = 1;
};
LayerTable& Layers() {
    static LayerTable t;
    return t;
}

int Resolve(const std::string& name, int& index, size_t& generation) {
    LayerTable& t = Layers();
    if (generation != t.generation) {
        generation = t.generation;
        index = SortingLayers::IndexOf(name);
    }
    return index;
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() {
    return Layers().names;
}

void SortingLayers::Set(std::vector<std::string> names) {
    LayerTable& t = Layers();
    t.names = std::move(names);
    // A name unknown to the new list is logged once more, even if it was reported under the old
    // one.
    t.reported.clear();
    ++t.generation;
}

int SortingLayers::IndexOf(std::string_view name) {
    LayerTable& t = Layers();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i);
    if (std::find(t.reported.begin(), t.reported.end(), name) == t.reported.end()) {
        t.reported.emplace_back(name);
        Log::Warning("Render: unknown sorting layer '{}', drawn as Default", name);
    }
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == "Default") return static_cast<int>(i);
    // Reached when the list has no "Default" either: index 0, the furthest back.
    return 0;
}

Color DrawContext::LightAt(Vec2 world) const {
    return system.LightAt(world);
}

int Renderable::sortingLayerIndex() const {
    return Resolve(layerName_, layerIndex_, layerGeneration_);
}

void Renderable::SetSortingLayer(std::string name) {
    layerName_ = std::move(name);
    layerGeneration_ = 0;
}

void Renderable::OnEnable() {
    RenderSystem::Of(scene()).Register(this);
    OnRendererEnable();
}

void Renderable::OnDisable() {
    // Without a render system there is nothing to leave, but the subclass hook still runs.
    if (auto* s = scene().GetSystem<RenderSystem>()) s->Unregister(this);
    OnRendererDisable();
}

int SortingGroup::sortingLayerIndex() const {
    return Resolve(layerName_, layerIndex_, layerGeneration_);
}

void SortingGroup::SetSortingLayer(std::string name) {
    layerName_ = std::move(name);
    layerGeneration_ = 0;
}

}  // namespace ll
