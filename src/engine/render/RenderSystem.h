#pragma once
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"

namespace ll {

class Camera;
class Light2D;
class OverlayDrawer;

// Draws a scene: the enabled renderers sorted by sorting layer, order, then
// scene order (sorting groups as units), through the main camera; then the
// overlays of OverlaySystem in window pixels; then the queued debug labels.
// Frames without a Renderer skip the sort; Draw() still sorts, so the draw order can be checked.
class RenderSystem : public SceneSystem {
  public:
    static RenderSystem& Of(Scene& scene);
    int order() const override { return 1000; }

    void SetRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }

    void Register(Renderable* r);
    void Unregister(Renderable* r);
    void AddLight(Light2D* l);
    void RemoveLight(Light2D* l);
    Color LightAt(Vec2 world) const;

    // World-space extras drawn after the sorted renderers (physics debug draw).
    std::function<void(Renderer&, const Affine2& worldToScreen)> worldDebugDraw;

    void Render() override;
    void EndOfFrame() override;
    // Sorts and draws now (Render calls it; the app calls it again to capture).
    void Draw();
    // Rasterises now, at the scale the main camera would draw them, the
    // sprites of every sprite renderer below root (enabled or not, the tree
    // active or not: a pool's instance) and `looks`, sprites its renderers
    // may be given later, at root's scale; so their first draw makes no
    // raster. Nothing without a renderer, a camera or the raster cache.
    void Preraster(const Node& root, const std::vector<const Sprite*>& looks = {});
    // The renderers of the last Draw, in the order drawn.
    const std::vector<Renderable*>& drawOrder() const { return drawOrder_; }

  private:
    void Sort();
    Renderer* renderer_ = nullptr;
    std::vector<Renderable*> registry_;
    std::vector<Light2D*> lights_;
    std::vector<Renderable*> drawOrder_;
    bool labelsDrawn_ = false;

    // One level of a renderer's sort key: the outermost sorting group first, the
    // renderer itself last. Comparing keys level by level draws a group as a
    // unit and sorts its members among themselves.
    struct SortLevel {
        int layer;
        int order;
        uint32_t pathLen;  // prefix of the renderer's scene path naming this level's node
    };
    struct Entry {
        Renderable* r;
        uint32_t pathOff, pathLen;  // sibling indices from the top, then the component index
        uint32_t levelOff, levelCount;
    };
    std::vector<Entry> entries_;
    std::vector<SortLevel> levels_;
    std::vector<uint32_t> pathPool_;
    std::vector<uint32_t> walkPath_;
    // The sorting groups open along the walk's current branch.
    struct GroupAt {
        const SortingGroup* g;
        uint32_t pathLen;  // path length of the group's node
    };
    std::vector<GroupAt> walkGroups_;
    std::vector<OverlayDrawer*> overlayList_;  // this frame's overlays in drawing order
};

}  // namespace ll
