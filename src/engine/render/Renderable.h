#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace ll {

class RenderSystem;

// Named world sorting layers, drawn in list order (first is furthest back).
class SortingLayers {
  public:
    static const std::vector<std::string>& Names();
    // Replaces the list (the game may add its own); renderers keep their names.
    static void Set(std::vector<std::string> names);
    // Index of a name; an unknown name is logged once and sorts as "Default".
    static int IndexOf(std::string_view name);
};

// What a renderer needs to draw itself.
struct DrawContext {
    Renderer& renderer;
    Affine2 worldToScreen;  // world units to window pixels
    float pixelsPerUnit = 100;
    const RenderSystem& system;
    // Scene light at a world point (white without lights).
    Color LightAt(Vec2 world) const;
};

// Base of everything drawn in the world: a sorting layer and order and the
// registration with the scene's render system while enabled.
// Kind bits (Component::kindBits) of the render layer's components.
constexpr uint8_t KIND_RENDERABLE = 1;
constexpr uint8_t KIND_SORTING_GROUP = 2;

class Renderable : public Component {
  public:
    Renderable() { AddKindBits(KIND_RENDERABLE); }
    int sortingOrder = 0;
    // Unlit renderers ignore the scene light (UI-like world marks, glows).
    bool unlit = false;

    const std::string& sortingLayerName() const { return layerName_; }
    int sortingLayerIndex() const;
    void SetSortingLayer(std::string name);

    // Nothing to draw right now (no sprite, no particles); skipped before sorting.
    virtual bool HasContent() const { return true; }
    virtual void Draw(DrawContext& ctx) = 0;

    void OnEnable() final;
    void OnDisable() final;

  protected:
    // Hooks for subclasses, since OnEnable/OnDisable keep the registration.
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}
    Color Lit(const DrawContext& ctx, Color c, Vec2 world) const {
        return unlit ? c : c * ctx.LightAt(world);
    }

  private:
    friend class RenderSystem;
    std::string layerName_ = "Default";
    mutable int layerIndex_ = -1;
    mutable size_t layerGeneration_ = 0;
    int registryIndex_ = -1;
};

// Draws the renderers of its subtree as one unit at its own layer and order;
// inside the group they sort among themselves.
class SortingGroup : public Component {
  public:
    SortingGroup() { AddKindBits(KIND_SORTING_GROUP); }
    int sortingOrder = 0;
    const std::string& sortingLayerName() const { return layerName_; }
    int sortingLayerIndex() const;
    void SetSortingLayer(std::string name);

  private:
    std::string layerName_ = "Default";
    mutable int layerIndex_ = -1;
    mutable size_t layerGeneration_ = 0;
};

}  // namespace ll
